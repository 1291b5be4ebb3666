// EditorActions: the window's menus, pop-up key menu and shortcuts; reports what the user chose.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <optional>

#include "model/cell_text.h"
#include "model/layouts.h"

class QAction;
class QEvent;
class QMainWindow;
class QMenu;

namespace app {

// What the key pop-up and the key items of "編輯" do to the key shown.
enum class KeyCommand { Clear, LineSettings, Rename, Copy, Paste };

class EditorActions : public QObject {
  Q_OBJECT

 public:
  // Builds the menu bar of `window`, which owns this part.
  explicit EditorActions(QMainWindow* window);

  // A key not in use has no name, data or line settings to change.
  static bool NeedsKeyInUse(KeyCommand command);

  // The later build steps, in the window's build order: each adds its items beside the earlier.
  void BuildEditMenu();
  void BuildFileItems();
  void BuildSheetItems();
  void BuildKeyPopup();
  void BuildKeyWalkItems();
  void BuildKeyItems();

  // "最近開啟的檔案": filled by the project commands as it opens.
  QMenu* RecentFilesMenu() const { return recentFilesMenu_; }
  // Under the title of "設定", where the port pop-up opens when chosen from the keyboard.
  QPoint SettingsMenuPlace() const;
  // The layouts of "開新檔案" under "檔案", for a choice before any layout is in hand.
  void OpenNewProjectMenu();

  // What the items offer, from what the window holds.
  void EnableUpload(bool enabled);
  void ShowProjectState(bool canSave, bool canUpload);
  void EnableKeyItems(bool keyShown, bool keyInUse);
  void TickLayout(std::optional<int> layout);
  void TickDisplayMode(qf40::DisplayMode mode);
  void ShowServiceItems();
  // `step`: the name of the step the item takes back (or forward); empty for none.
  void ShowUndoStep(const QString& step);
  void ShowRedoStep(const QString& step);
  void EnableUndo(bool enabled);
  void EnableRedo(bool enabled);

  // The key pop-up at `at`; its items that change the key only for a key in use.
  void PopUpKeyMenu(const QPoint& at, bool keyInUse);
  // An open key pop-up moves to `at`; a closed one stays closed.
  void MoveOpenKeyMenu(const QPoint& at);

 signals:
  void NewProjectChosen(int layout);
  void NewWithLastLayoutChosen();
  void OpenChosen();
  void SaveChosen();
  void SaveAsChosen();
  void ExportSheetChosen();
  void PrintSheetChosen();
  void ExitChosen();
  void UndoChosen();
  void RedoChosen();
  void NeighbourKeyChosen(int step);
  // From the key pop-up, which opens on a key only.
  void KeyPopupChosen(app::KeyCommand command);
  // From "編輯", whose items may be stale: the window checks the key first.
  void KeyItemChosen(app::KeyCommand command);
  void StoreKeyChosen();
  void EditMenuOpening();
  void PortMenuChosen();
  // How "設定" was last used: from the keyboard, or with the mouse.
  void SettingsMenuUsed(bool byKeyboard);
  void ConvertChosen(int layout);
  void ConvertMenuOpening();
  void UploadChosen();
  void TestChosen();
  void DisplayModeChosen(qf40::DisplayMode mode);
  void KeyboardChosen();
  void VersionChosen();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenuBar();
  void AddLayoutItems(QMenu* parentMenu, bool convert);

  QMainWindow& window_;
  QMenu* fileMenu_ = nullptr;        // File1
  QMenu* newProjectMenu_ = nullptr;  // New1, the layouts under "開新檔案"
  QAction* saveItem_ = nullptr;      // N7
  QAction* saveAsItem_ = nullptr;
  QMenu* recentFilesMenu_ = nullptr;
  QAction* exitItem_ = nullptr;
  QMenu* editMenu_ = nullptr;  // "編輯", beside the described menus
  QAction* undoItem_ = nullptr;
  QAction* redoItem_ = nullptr;
  QAction* renameKeyItem_ = nullptr;
  QAction* copyKeyItem_ = nullptr;
  QAction* pasteKeyItem_ = nullptr;
  QAction* clearKeyItem_ = nullptr;
  QMenu* settingsMenu_ = nullptr;  // Setup1
  std::array<QAction*, qf40::kLayoutCount> convertItems_{};
  QAction* uploadItem_ = nullptr;     // N3
  QAction* testItem_ = nullptr;       // N9, service view only
  QMenu* modeMenu_ = nullptr;         // N10, service view only
  QAction* hexModeItem_ = nullptr;    // N161
  QAction* asciiModeItem_ = nullptr;  // ASCII1
  QAction* keyboardItem_ = nullptr;   // N11, service view only
  QMenu* keyPopup_ = nullptr;         // PopupMenu1
  // N4, N8, N12, N15, N16, in KeyCommand order.
  std::array<QAction*, 5> keyPopupItems_{};
};

}  // namespace app
