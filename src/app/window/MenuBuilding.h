// Menus and items with their object names, as the editor's menus are built.
#pragma once

#include <QAction>
#include <QLatin1StringView>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QString>

namespace app::menu_building {

// A menu's own item in the menu above it is "<name>Item".
inline void NameMenu(QMenu* menu, const QString& name) {
  menu->setObjectName(name);
  menu->menuAction()->setObjectName(name + QStringLiteral("Item"));
}

inline QMenu* AddMenu(QMenuBar* bar, const QString& name, const QString& caption) {
  QMenu* menu = bar->addMenu(caption);
  NameMenu(menu, name);
  return menu;
}

inline QMenu* AddSubmenu(QMenu* menu, const QString& name, const QString& caption) {
  QMenu* submenu = menu->addMenu(caption);
  NameMenu(submenu, name);
  return submenu;
}

// An item of `menu` (or of the menu bar) whose choice runs `handler` in `context`.
template <typename Context, typename Handler>
QAction* AddItem(QWidget* menu, const QString& name, const QString& caption, const Context* context,
                 Handler handler) {
  auto* action = new QAction(caption, menu);
  action->setObjectName(name);
  menu->addAction(action);
  QObject::connect(action, &QAction::triggered, context, handler);
  return action;
}

}  // namespace app::menu_building
