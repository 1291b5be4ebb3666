// The main menu, the key and port pop-up menus, and the captions set at start-up.
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/texts/FieldText.h"
#include "app/window/EditorWindow.h"
#include "model/layouts.h"

namespace {

using Handler = void (EditorWindow::*)();

struct LayoutItem {
  const char* newName;
  Handler newHandler;
  const char* convertName;
  Handler convertHandler;
};

// Menu items per layout 0..13, M305 first.
const std::array<LayoutItem, qf40::kLayoutCount> kLayoutItems = {{
    {"N1x21", &EditorWindow::N1x21Click, "N1x22", &EditorWindow::N1x22Click},
    {"N1x31", &EditorWindow::N1x31Click, "N1x32", &EditorWindow::N1x32Click},
    {"N2x31", &EditorWindow::N2x31Click, "N2x32", &EditorWindow::N2x32Click},
    {"N2x41", &EditorWindow::N2x41Click, "N2x42", &EditorWindow::N2x42Click},
    {"N3x31", &EditorWindow::N3x31Click, "N3x32", &EditorWindow::N3x32Click},
    {"N3x41", &EditorWindow::N3x41Click, "N3x42", &EditorWindow::N3x42Click},
    {"N1x13", &EditorWindow::N1x13Click, "N1x14", &EditorWindow::N1x14Click},
    {"N1x23", &EditorWindow::N1x23Click, "N1x24", &EditorWindow::N1x24Click},
    {"N1x33", &EditorWindow::N1x33Click, "N1x34", &EditorWindow::N1x34Click},
    {"N2x23", &EditorWindow::N2x23Click, "N2x24", &EditorWindow::N2x24Click},
    {"N2x33", &EditorWindow::N2x33Click, "N2x34", &EditorWindow::N2x34Click},
    {"N2x43", &EditorWindow::N2x43Click, "N2x44", &EditorWindow::N2x44Click},
    {"N3x33", &EditorWindow::N3x33Click, "N3x34", &EditorWindow::N3x34Click},
    {"N3x43", &EditorWindow::N3x43Click, "N3x44", &EditorWindow::N3x44Click},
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

QAction* AddItem(QWidget* menu, EditorWindow* form, const QString& name, const QString& caption,
                 Handler handler) {
  auto* action = new QAction(caption, menu);
  action->setObjectName(name);
  menu->addAction(action);
  QObject::connect(action, &QAction::triggered, form, handler);
  return action;
}

// The layout items of one model under a "M305" / "M705" submenu.
void AddLayoutItems(EditorWindow* form, QMenu* parentMenu, const QString& submenuSuffix, bool convert) {
  for (qf40::PanelModel model : {qf40::PanelModel::M305, qf40::PanelModel::M705}) {
    const QString modelName = app::FromUtf8(qf40::ModelName(model));
    QMenu* submenu = AddSubmenu(parentMenu, modelName + submenuSuffix, modelName);
    for (int layout = 0; layout < qf40::kLayoutCount; ++layout) {
      if (qf40::Layout(layout).model != model) continue;
      const LayoutItem& item = kLayoutItems[layout];
      QAction* action = AddItem(submenu, form, convert ? item.convertName : item.newName,
                                app::FromUtf8(qf40::Layout(layout).caption),
                                convert ? item.convertHandler : item.newHandler);
      action->setCheckable(convert);
    }
  }
}

}  // namespace

void EditorWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));

  QMenu* file = AddMenu(bar, QStringLiteral("File1"), QStringLiteral("檔案"));
  QMenu* newFile = AddSubmenu(file, QStringLiteral("New1"), QStringLiteral("開新檔案"));
  AddLayoutItems(this, newFile, QStringLiteral("1"), false);
  AddItem(file, this, QStringLiteral("N6"), QStringLiteral("開啟舊檔"), &EditorWindow::N6Click);
  AddItem(file, this, QStringLiteral("N7"), QStringLiteral("儲存檔案"), &EditorWindow::N7Click);

  QMenu* settings = AddMenu(bar, QStringLiteral("Setup1"), QStringLiteral("設定"));
  AddItem(settings, this, QStringLiteral("COM1"), QStringLiteral("COM"), &EditorWindow::COM1Click);
  QMenu* convert = AddSubmenu(settings, QStringLiteral("Convert1"), QStringLiteral("轉換為..."));
  AddLayoutItems(this, convert, QStringLiteral("2"), true);
  // The tick is worked out when the menu opens, from the project itself.
  connect(convert, &QMenu::aboutToShow, this, &EditorWindow::TickLayoutInHand);

  uploadItem_ = AddItem(bar, this, QStringLiteral("N3"), QStringLiteral("載入"), &EditorWindow::N3Click);

  QAction* test =
      AddItem(bar, this, QStringLiteral("N9"), QStringLiteral("Test"), &EditorWindow::N9Click);
  test->setVisible(false);

  QMenu* mode = AddMenu(bar, QStringLiteral("N10"), QStringLiteral("模式"));
  mode->menuAction()->setVisible(false);
  hexModeItem_ =
      AddItem(mode, this, QStringLiteral("N161"), QStringLiteral("16?制"), &EditorWindow::N161Click);
  hexModeItem_->setCheckable(true);
  hexModeItem_->setChecked(true);
  asciiModeItem_ =
      AddItem(mode, this, QStringLiteral("ASCII1"), QStringLiteral("ASCII"), &EditorWindow::ASCII1Click);
  asciiModeItem_->setCheckable(true);

  QAction* keyboard =
      AddItem(bar, this, QStringLiteral("N11"), QStringLiteral("??"), &EditorWindow::N11Click);
  keyboard->setVisible(false);

  AddItem(bar, this, QStringLiteral("V1"), QStringLiteral("版本"), &EditorWindow::V1Click);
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
  keyPopup_->setObjectName(QStringLiteral("PopupMenu1"));
  keyPopupItems_[0] =
      AddItem(keyPopup_, this, QStringLiteral("N4"), QStringLiteral("清除資料"), &EditorWindow::N4Click);
  keyPopupItems_[1] =
      AddItem(keyPopup_, this, QStringLiteral("N8"), QStringLiteral("改變鮑率"), &EditorWindow::N8Click);
  keyPopupItems_[1]->setVisible(false);
  keyPopupItems_[2] = AddItem(keyPopup_, this, QStringLiteral("N12"), QStringLiteral("改變名稱"),
                              &EditorWindow::N12Click);
  keyPopupItems_[3] =
      AddItem(keyPopup_, this, QStringLiteral("N15"), QStringLiteral("複製"), &EditorWindow::N15Click);
  keyPopupItems_[4] =
      AddItem(keyPopup_, this, QStringLiteral("N16"), QStringLiteral("貼上"), &EditorWindow::N16Click);

  portPopup_ = new QMenu(this);
  portPopup_->setObjectName(QStringLiteral("PopupMenu2"));
  const std::array<Handler, 8> portHandlers = {
      &EditorWindow::COM11Click, &EditorWindow::COM21Click, &EditorWindow::COM31Click, &EditorWindow::COM41Click,
      &EditorWindow::COM51Click, &EditorWindow::COM61Click, &EditorWindow::COM71Click, &EditorWindow::COM81Click};
  for (int port = 1; port <= 8; ++port) {
    QAction* item =
        AddItem(portPopup_, this, QStringLiteral("COM%1").arg(port) + QStringLiteral("1"),
                QStringLiteral("COM%1").arg(port), portHandlers[port - 1]);
    item->setCheckable(true);
    portItems_[port - 1] = item;
  }
  portItems_[0]->setChecked(true);
  closePortItem_ =
      AddItem(portPopup_, this, QStringLiteral("N14"), QStringLiteral("Close"), &EditorWindow::N14Click);
  closePortItem_->setCheckable(true);
  // Any other serial device, beside the described items.
  portPopup_->addSeparator();
  otherPortItem_ = AddItem(portPopup_, this, QStringLiteral("OtherPort1"),
                           QStringLiteral("其他連接埠..."), &EditorWindow::OtherPortClick);
  otherPortItem_->setCheckable(true);

  for (QMenu* popup : {keyPopup_, portPopup_}) popup->setFont(font());
}

void EditorWindow::SetRunTimeCaptions() {
  auto caption = [this](const char* name, const QString& text) {
    if (auto* menu = findChild<QMenu*>(QString::fromLatin1(name))) {
      menu->setTitle(text);
    } else if (auto* action = findChild<QAction*>(QString::fromLatin1(name))) {
      action->setText(text);
    } else if (auto* label = findChild<QLabel*>(QString::fromLatin1(name))) {
      label->setText(text);
      label->adjustSize();
    } else if (auto* button = findChild<QPushButton*>(QString::fromLatin1(name))) {
      button->setText(text);
    }
  };
  caption("File1", QStringLiteral("檔案(&F)"));
  caption("New1", QStringLiteral("開新檔案(&N)"));
  for (int layout = 0; layout < qf40::kLayoutCount; ++layout) {
    caption(kLayoutItems[layout].newName, app::FromUtf8(qf40::Layout(layout).caption));
    caption(kLayoutItems[layout].convertName, app::FromUtf8(qf40::Layout(layout).caption));
  }
  caption("N6", QStringLiteral("開啟舊檔(&O)"));
  caption("N7", QStringLiteral("儲存檔案(&S)"));
  findChild<QAction*>(QStringLiteral("N6"))->setShortcut(QKeySequence::Open);
  findChild<QAction*>(QStringLiteral("N7"))->setShortcut(QKeySequence::Save);
  caption("Setup1", QStringLiteral("設定(&S)"));
  caption("COM1", QStringLiteral("&COM"));
  caption("Convert1", QStringLiteral("轉換為...(&T)"));
  caption("N3", QStringLiteral("載入(&L)"));
  caption("V1", QStringLiteral("版本(&V)"));

  caption("KeyAreaCaption", QStringLiteral("按鍵區"));
  caption("LinkAreaCaption", QStringLiteral("連結區"));
  caption("TransmissionCaption", QStringLiteral("傳輸設定"));
  caption("BaudCaption", QStringLiteral("鮑率"));
  caption("ParityCaption", QStringLiteral("檢查"));
  caption("DataBitsCaption", QStringLiteral("資料"));
  caption("StopBitsCaption", QStringLiteral("停止"));
  caption("RelayCaption", QStringLiteral("繼電器設定"));
  caption("LockTimeCaption", QStringLiteral("鎖定時間"));
  caption("ScheduleCaption", QStringLiteral("排程設定"));
  caption("DelayCaption", QStringLiteral("延遲執行"));
  caption("ScheduleTimeCaption", QStringLiteral("時間"));
  caption("ScheduleLinkCaption", QStringLiteral("連結"));
  caption("DelayTimeCaption", QStringLiteral("時間"));
  caption("DelayLinkCaption", QStringLiteral("連結"));
  caption("LinkColumnCaption", QStringLiteral("連結"));
  caption("Button1", QStringLiteral("儲存"));
  caption("Button2", QStringLiteral("清除"));

  caption("N4", QStringLiteral("清除資料"));
  caption("N8", QStringLiteral("改變鮑率"));
  caption("N12", QStringLiteral("改變名稱"));
  caption("N15", QStringLiteral("複製"));
  caption("N16", QStringLiteral("貼上"));
}
