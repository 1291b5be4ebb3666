// The menu bar's menus and items, each caption written once in its final text, and what they offer.
#include "app/window/EditorActions.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/ObjectNames.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/MenuBuilding.h"

namespace names = app::object_names;

namespace app {

namespace {

// The object names of the layout items per layout 0..13, M305 first: one under "開新檔案", one
// under "轉換為...".
struct LayoutItem {
  // Object name of this layout's item under the new-project submenu, as Latin-1 text.
  const char* newName;
  // Object name of the same layout's checkable item under the convert submenu.
  const char* convertName;
};

// Indexed by layout number: AddLayoutItems reads kLayoutItems[layout], so entry order must follow
// qf40::Layout's numbering.
constexpr std::array<LayoutItem, qf40::kLayoutCount> kLayoutItems = {{
    {"N1x21", "N1x22"},
    {"N1x31", "N1x32"},
    {"N2x31", "N2x32"},
    {"N2x41", "N2x42"},
    {"N3x31", "N3x32"},
    {"N3x41", "N3x42"},
    {"N1x13", "N1x14"},
    {"N1x23", "N1x24"},
    {"N1x33", "N1x34"},
    {"N2x23", "N2x24"},
    {"N2x33", "N2x34"},
    {"N2x43", "N2x44"},
    {"N3x33", "N3x34"},
    {"N3x43", "N3x44"},
}};

}  // namespace

// The window is the QObject parent, so the window deletes this object. window_ is a reference to
// that owner. Only the menu bar is built here; the window calls the other Build steps afterwards.
EditorActions::EditorActions(QMainWindow* window) : QObject(window), window_(*window) {
  BuildMenuBar();
}

// Adds File, Settings, Upload, Test, Mode, Keyboard and Version to the bar in that order.
// BuildEditMenu later slips Edit in before Settings. Test, Mode and Keyboard start hidden until
// ShowServiceItems.
void EditorActions::BuildMenuBar() {
  QMenuBar* bar = window_.menuBar();
  bar->setObjectName(QString(names::kMenuBar));

  fileMenu_ = menu_building::AddMenu(bar, names::kFileMenu, QStringLiteral("檔案(&F)"));
  newProjectMenu_ =
      menu_building::AddSubmenu(fileMenu_, names::kNewProjectMenu, QStringLiteral("開新檔案(&N)"));
  // false: these items emit NewProjectChosen and cannot be ticked.
  AddLayoutItems(newProjectMenu_, false);
  QAction* open =
      menu_building::AddItem(fileMenu_, names::kOpenItem, QStringLiteral("開啟舊檔(&O)"), this,
                             &EditorActions::OpenChosen);
  open->setShortcut(QKeySequence::Open);
  saveItem_ = menu_building::AddItem(fileMenu_, names::kSaveItem, QStringLiteral("儲存檔案(&S)"),
                                     this, &EditorActions::SaveChosen);
  saveItem_->setShortcut(QKeySequence::Save);

  settingsMenu_ = menu_building::AddMenu(bar, names::kSettingsMenu, QStringLiteral("設定(&S)"));
  // How the menu is used decides where the port pop-up opens.
  settingsMenu_->installEventFilter(this);
  menu_building::AddItem(settingsMenu_, names::kPortMenuItem, QStringLiteral("&COM"), this,
                         &EditorActions::PortMenuChosen);
  QMenu* convert = menu_building::AddSubmenu(settingsMenu_, names::kConvertMenu,
                                             QStringLiteral("轉換為...(&T)"));
  // true: these items are checkable and are stored in convertItems_, which TickLayout walks.
  AddLayoutItems(convert, true);
  // The tick is worked out when the menu opens, from the project itself.
  connect(convert, &QMenu::aboutToShow, this, &EditorActions::ConvertMenuOpening);

  // Upload is an action placed straight on the bar rather than in a menu, so choosing it fires at
  // once.
  uploadItem_ = menu_building::AddItem(bar, names::kUploadItem, QStringLiteral("載入(&L)"), this,
                                       &EditorActions::UploadChosen);

  testItem_ = menu_building::AddItem(bar, names::kTestItem, QStringLiteral("Test"), this,
                                     &EditorActions::TestChosen);
  testItem_->setVisible(false);

  modeMenu_ = menu_building::AddMenu(bar, names::kModeMenu, QStringLiteral("模式"));
  // Hiding the menu's action hides its title on the bar. The menu and its items are still built.
  modeMenu_->menuAction()->setVisible(false);
  hexModeItem_ =
      menu_building::AddItem(modeMenu_, names::kHexModeItem, QStringLiteral("16?制"), this,
                             [this] { emit DisplayModeChosen(qf40::DisplayMode::Hex); });
  hexModeItem_->setCheckable(true);
  // Hex is ticked at start. The two items share no action group, so triggering one flips only its
  // own tick; TickDisplayMode sets both.
  hexModeItem_->setChecked(true);
  asciiModeItem_ =
      menu_building::AddItem(modeMenu_, names::kAsciiModeItem, QStringLiteral("ASCII"), this,
                             [this] { emit DisplayModeChosen(qf40::DisplayMode::Ascii); });
  asciiModeItem_->setCheckable(true);

  keyboardItem_ = menu_building::AddItem(bar, names::kKeyboardItem, QStringLiteral("??"), this,
                                         &EditorActions::KeyboardChosen);
  keyboardItem_->setVisible(false);

  menu_building::AddItem(bar, names::kVersionItem, QStringLiteral("版本(&V)"), this,
                         &EditorActions::VersionChosen);
}

// The layout items of each model under a "M305" / "M705" submenu.
void EditorActions::AddLayoutItems(QMenu* parentMenu, bool convert) {
  // The suffix keeps submenu names apart: the model name plus "1" under New, plus "2" under
  // Convert.
  const QString submenuSuffix = convert ? QStringLiteral("2") : QStringLiteral("1");
  for (qf40::PanelModel model : {qf40::PanelModel::M305, qf40::PanelModel::M705}) {
    const QString modelName = app::FromUtf8(qf40::ModelName(model));
    QMenu* submenu = menu_building::AddSubmenu(parentMenu, modelName + submenuSuffix, modelName);
    for (int layout = 0; layout < qf40::kLayoutCount; ++layout) {
      // Only layouts of this model are added, but the global layout index is kept. The lambda
      // captures that index and emits it.
      if (qf40::Layout(layout).model != model) continue;
      const LayoutItem& itemNames = kLayoutItems[layout];
      const char* name = convert ? itemNames.convertName : itemNames.newName;
      QAction* item = menu_building::AddItem(submenu, QString::fromLatin1(name),
                                             app::FromUtf8(qf40::Layout(layout).caption), this,
                                             [this, layout, convert] {
                                               if (convert) {
                                                 emit ConvertChosen(layout);
                                               } else {
                                                 emit NewProjectChosen(layout);
                                               }
                                             });
      // Only convert items can show the tick of the current layout.
      item->setCheckable(convert);
      if (convert) convertItems_[layout] = item;
    }
  }
}

// Needs BuildMenuBar first, since it appends to fileMenu_ after Open and Save. It also sets
// saveAsItem_, which ShowProjectState uses.
void EditorActions::BuildFileItems() {
  saveAsItem_ = menu_building::AddItem(fileMenu_, names::kSaveAsItem, app::text::kSaveAsItem, this,
                                       &EditorActions::SaveAsChosen);
  saveAsItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

  fileMenu_->addSeparator();
  recentFilesMenu_ =
      menu_building::AddSubmenu(fileMenu_, names::kRecentFilesMenu, app::text::kRecentFilesMenu);

  fileMenu_->addSeparator();
  exitItem_ = menu_building::AddItem(fileMenu_, names::kExitItem, app::text::kExitItem, this,
                                     &EditorActions::ExitChosen);
  exitItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  // Ctrl+N has no item of its own: the New submenu holds a choice per layout.
  auto* newLast = new QAction(this);
  // This action sits in no menu. Adding it to the window makes Ctrl+N work while the window is
  // active.
  newLast->setObjectName(QString(names::kNewLastLayoutShortcut));
  newLast->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  connect(newLast, &QAction::triggered, this, &EditorActions::NewWithLastLayoutChosen);
  window_.addAction(newLast);
}

// Needs BuildFileItems first, since each insert goes before exitItem_. The menu's tail becomes
// Export, Print, separator, then the separator and Exit added earlier.
void EditorActions::BuildSheetItems() {
  // Parented to fileMenu_, so the menu owns both new actions.
  auto* exportSheet = new QAction(QStringLiteral("匯出按鍵表 (PDF)..."), fileMenu_);
  exportSheet->setObjectName(QString(names::kExportSheetItem));
  connect(exportSheet, &QAction::triggered, this, &EditorActions::ExportSheetChosen);
  auto* print = new QAction(QStringLiteral("列印..."), fileMenu_);
  print->setObjectName(QString(names::kPrintSheetItem));
  print->setShortcut(QKeySequence::Print);
  connect(print, &QAction::triggered, this, &EditorActions::PrintSheetChosen);
  fileMenu_->insertAction(exitItem_, exportSheet);
  fileMenu_->insertAction(exitItem_, print);
  fileMenu_->insertSeparator(exitItem_);
}

// Screen point of the bottom-left corner of the "設定" title on the bar, mapped from bar to global
// coordinates.
QPoint EditorActions::SettingsMenuPlace() const {
  const QMenuBar* bar = window_.menuBar();
  return bar->mapToGlobal(bar->actionGeometry(settingsMenu_->menuAction()).bottomLeft());
}

// Pops up only the new-project submenu under the File title, without opening File itself. Its
// first entry, the first model's submenu, is highlighted so arrow keys work at once.
void EditorActions::OpenNewProjectMenu() {
  const QMenuBar* bar = window_.menuBar();
  const QRect title = bar->actionGeometry(fileMenu_->menuAction());
  newProjectMenu_->popup(bar->mapToGlobal(title.bottomLeft()));
  if (!newProjectMenu_->actions().isEmpty()) {
    newProjectMenu_->setActiveAction(newProjectMenu_->actions().first());
  }
}

void EditorActions::EnableUpload(bool enabled) {
  uploadItem_->setEnabled(enabled);
}

// Before a layout there is no project to save or to upload.
void EditorActions::ShowProjectState(bool canSave, bool canUpload) {
  // Save and Save As are enabled together; saveAsItem_ is set only by BuildFileItems.
  EnableUpload(canUpload);
  saveItem_->setEnabled(canSave);
  saveAsItem_->setEnabled(canSave);
}

// An empty optional never equals an int, so nullopt unticks every item. For example, layout 3
// ticks only convertItems_[3].
void EditorActions::TickLayout(std::optional<int> layout) {
  for (int item = 0; item < qf40::kLayoutCount; ++item) {
    convertItems_[item]->setChecked(layout == item);
  }
}

void EditorActions::TickDisplayMode(qf40::DisplayMode mode) {
  hexModeItem_->setChecked(mode == qf40::DisplayMode::Hex);
  asciiModeItem_->setChecked(mode == qf40::DisplayMode::Ascii);
}

// Shows Test, the Mode title, Keyboard and the pop-up's line-settings item. That last entry is set
// only by BuildKeyPopup.
void EditorActions::ShowServiceItems() {
  const auto lineSettings = static_cast<std::size_t>(KeyCommand::LineSettings);
  for (QAction* item :
       {testItem_, modeMenu_->menuAction(), keyboardItem_, keyPopupItems_[lineSettings]}) {
    item->setVisible(true);
  }
}

// A key press on the settings menu reports keyboard use; a mouse release reports mouse use. The
// event is then passed on through the base filter, so the menu still handles it.
bool EditorActions::eventFilter(QObject* watched, QEvent* event) {
  if (watched == settingsMenu_) {
    if (event->type() == QEvent::KeyPress) emit SettingsMenuUsed(true);
    if (event->type() == QEvent::MouseButtonRelease) emit SettingsMenuUsed(false);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace app
