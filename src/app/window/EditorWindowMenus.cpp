// The main menu and the key pop-up menu, each caption written once in its final text.
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/ObjectNames.h"
#include "app/texts/FieldText.h"
#include "app/window/EditorWindow.h"
#include "model/layouts.h"

namespace names = app::object_names;

namespace app {

namespace {

// The object names of the layout items per layout 0..13, M305 first: one under "開新檔案", one
// under "轉換為...".
struct LayoutItem {
  const char* newName;
  const char* convertName;
};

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

QMenu* AddMenu(QMenuBar* bar, const QString& name, const QString& caption) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(name);
  menu->menuAction()->setObjectName(name + QStringLiteral("Item"));
  return menu;
}

QMenu* AddSubmenu(QMenu* menu, const QString& name, const QString& caption) {
  QMenu* submenu = menu->addMenu(caption);
  submenu->setObjectName(name);
  submenu->menuAction()->setObjectName(name + QStringLiteral("Item"));
  return submenu;
}

template <typename Handler>
QAction* AddItem(QWidget* menu, EditorWindow* form, const QString& name, const QString& caption,
                 Handler handler) {
  auto* action = new QAction(caption, menu);
  action->setObjectName(name);
  menu->addAction(action);
  QObject::connect(action, &QAction::triggered, form, handler);
  return action;
}

// The layout items of one model under a "M305" / "M705" submenu.
void AddLayoutItems(EditorWindow* form, QMenu* parentMenu, const QString& submenuSuffix,
                    bool convert) {
  for (qf40::PanelModel model : {qf40::PanelModel::M305, qf40::PanelModel::M705}) {
    const QString modelName = app::FromUtf8(qf40::ModelName(model));
    QMenu* submenu = AddSubmenu(parentMenu, modelName + submenuSuffix, modelName);
    for (int layout = 0; layout < qf40::kLayoutCount; ++layout) {
      if (qf40::Layout(layout).model != model) continue;
      const LayoutItem& item = kLayoutItems[layout];
      QAction* action =
          AddItem(submenu, form, convert ? item.convertName : item.newName,
                  app::FromUtf8(qf40::Layout(layout).caption), [form, layout, convert] {
                    if (convert) {
                      form->ConvertProject(layout);
                    } else {
                      form->NewProject(layout);
                    }
                  });
      action->setCheckable(convert);
    }
  }
}

}  // namespace

void EditorWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QString(names::kMenuBar));

  fileMenu_ = AddMenu(bar, QString(names::kFileMenu), QStringLiteral("檔案(&F)"));
  newProjectMenu_ =
      AddSubmenu(fileMenu_, QString(names::kNewProjectMenu), QStringLiteral("開新檔案(&N)"));
  AddLayoutItems(this, newProjectMenu_, QStringLiteral("1"), false);
  QAction* open = AddItem(fileMenu_, this, QString(names::kOpenItem),
                          QStringLiteral("開啟舊檔(&O)"), &EditorWindow::OpenProject);
  open->setShortcut(QKeySequence::Open);
  saveItem_ = AddItem(fileMenu_, this, QString(names::kSaveItem), QStringLiteral("儲存檔案(&S)"),
                      &EditorWindow::SaveProject);
  saveItem_->setShortcut(QKeySequence::Save);

  QMenu* settings = AddMenu(bar, QString(names::kSettingsMenu), QStringLiteral("設定(&S)"));
  settingsMenu_ = settings;
  AddItem(settings, this, QString(names::kPortMenuItem), QStringLiteral("&COM"),
          &EditorWindow::ShowPortMenu);
  QMenu* convert =
      AddSubmenu(settings, QString(names::kConvertMenu), QStringLiteral("轉換為...(&T)"));
  AddLayoutItems(this, convert, QStringLiteral("2"), true);
  // The tick is worked out when the menu opens, from the project itself.
  connect(convert, &QMenu::aboutToShow, this, &EditorWindow::TickLayoutInHand);

  uploadItem_ = AddItem(bar, this, QString(names::kUploadItem), QStringLiteral("載入(&L)"),
                        &EditorWindow::ShowUploadDialog);

  testItem_ = AddItem(bar, this, QString(names::kTestItem), QStringLiteral("Test"),
                      &EditorWindow::ShowTestDialog);
  testItem_->setVisible(false);

  QMenu* mode = AddMenu(bar, QString(names::kModeMenu), QStringLiteral("模式"));
  modeMenu_ = mode;
  mode->menuAction()->setVisible(false);
  hexModeItem_ = AddItem(mode, this, QString(names::kHexModeItem), QStringLiteral("16?制"),
                         [this] { SwitchDisplayMode(qf40::DisplayMode::Hex); });
  hexModeItem_->setCheckable(true);
  hexModeItem_->setChecked(true);
  asciiModeItem_ = AddItem(mode, this, QString(names::kAsciiModeItem), QStringLiteral("ASCII"),
                           [this] { SwitchDisplayMode(qf40::DisplayMode::Ascii); });
  asciiModeItem_->setCheckable(true);

  keyboardItem_ = AddItem(bar, this, QString(names::kKeyboardItem), QStringLiteral("??"),
                          &EditorWindow::ShowKeyboard);
  keyboardItem_->setVisible(false);

  AddItem(bar, this, QString(names::kVersionItem), QStringLiteral("版本(&V)"),
          &EditorWindow::ShowVersion);
}

void EditorWindow::TickLayoutInHand() {
  const auto inHand = qf40::RecognizeLayout(session_.Table().record(qf40::kHeaderSlot));
  for (int layout = 0; layout < qf40::kLayoutCount; ++layout) {
    auto* item = findChild<QAction*>(QString::fromLatin1(kLayoutItems[layout].convertName));
    item->setChecked(inHand == layout);
  }
}

void EditorWindow::BuildPopupMenus() {
  keyPopup_ = new QMenu(this);
  keyPopup_->setObjectName(QString(names::kKeyPopup));
  keyPopupItems_[0] = AddItem(keyPopup_, this, QString(names::kClearKeyPopupItem),
                              QStringLiteral("清除資料"), &EditorWindow::ClearKeyFromMenu);
  keyPopupItems_[1] = AddItem(keyPopup_, this, QString(names::kKeyLineSettingsItem),
                              QStringLiteral("改變鮑率"), &EditorWindow::ShowKeyLineSettings);
  keyPopupItems_[1]->setVisible(false);
  keyPopupItems_[2] = AddItem(keyPopup_, this, QString(names::kRenamePopupItem),
                              QStringLiteral("改變名稱"), &EditorWindow::StartRename);
  keyPopupItems_[3] = AddItem(keyPopup_, this, QString(names::kCopyPopupItem),
                              QStringLiteral("複製"), &EditorWindow::CopyKey);
  keyPopupItems_[4] = AddItem(keyPopup_, this, QString(names::kPastePopupItem),
                              QStringLiteral("貼上"), &EditorWindow::PasteKey);

  keyPopup_->setFont(font());
}

}  // namespace app
