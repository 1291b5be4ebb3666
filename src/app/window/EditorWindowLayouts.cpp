// Panel layouts: applying one, the keypad-picture clicks, new projects and conversions.
#include <QLabel>
#include <QLineEdit>

#include "app/texts/FieldText.h"
#include "app/window/EditorWindow.h"
#include "app/texts/MessageTexts.h"
#include "app/artwork/Artwork.h"

void EditorWindow::ApplyLayout(int layout) {
  ShowLayout(layout, session_.ApplyLayout(layout, PrepareLineSettings()));
}

// The picture, key colours and marker of a layout the document has just applied.
void EditorWindow::ShowLayout(int layout, bool keyPrepared) {
  ShowLayoutPicture(layout);
  UpdateProjectItems();
  ShowSelection(Qt::LeftButton, keyPrepared);
  nameCells_[0]->setFocus();
  ShowKey();
}

void EditorWindow::ShowLayoutPicture(int layout) {
  for (QLabel* picture : keypadPictures_) picture->hide();
  keyCellColours_.fill(WindowColour());

  keypadPictures_[layout]->show();
  keyPositions_ = qf40::PositionsOf(layout);
  selectionMarker_->resize(keyPositions_.keyWidth, keyPositions_.keyHeight);
  selectionMarker_->setPixmap(
      artwork::SelectionMarker(keyPositions_.keyWidth, keyPositions_.keyHeight));

  for (int key = 0; key < keyPositions_.keyCount; ++key) keyCellColours_[key] = kSkyBlue;
  shownLayout_ = layout;
}

void EditorWindow::M305PictureMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                  int y) {
  PictureMouseDown(qf40::PanelModel::M305, button, shift, x, y);
}

void EditorWindow::M705PictureMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                  int y) {
  PictureMouseDown(qf40::PanelModel::M705, button, shift, x, y);
}

void EditorWindow::PictureMouseDown(qf40::PanelModel model, Qt::MouseButton button,
                              Qt::KeyboardModifiers shift, int x, int y) {
  if (const auto key = qf40::HitTest(keyPositions_, model, x, y)) {
    SelectKey(nameCells_[*key], button, shift, x, y);
  }
}

void EditorWindow::NewProject(int layout) {
  if (!PrepareNewProject()) return;
  ApplyLayout(layout);
  FocusFirstCell();
}

void EditorWindow::ConvertProject(int layout) {
  if (!SettleKeyEdit()) return;
  bool prepared = false;
  const qf40::LayoutInfo& target = qf40::Layout(layout);
  RecordEdit(app::text::kConvertStep.arg(app::FromUtf8(qf40::ModelName(target.model)),
                                         app::FromUtf8(target.caption)),
             [&] { prepared = session_.Convert(layout, PrepareLineSettings()); });
  ShowLayout(layout, prepared);
  NoteKeysOutside(layout);
}

void EditorWindow::N1x21Click() {
  NewProject(0);
}
void EditorWindow::N1x31Click() {
  NewProject(1);
}
void EditorWindow::N2x31Click() {
  NewProject(2);
}
void EditorWindow::N2x41Click() {
  NewProject(3);
}
void EditorWindow::N3x31Click() {
  NewProject(4);
}
void EditorWindow::N3x41Click() {
  NewProject(5);
}
void EditorWindow::N1x13Click() {
  NewProject(6);
}
void EditorWindow::N1x23Click() {
  NewProject(7);
}
void EditorWindow::N1x33Click() {
  NewProject(8);
}
void EditorWindow::N2x23Click() {
  NewProject(9);
}
void EditorWindow::N2x33Click() {
  NewProject(10);
}
void EditorWindow::N2x43Click() {
  NewProject(11);
}
void EditorWindow::N3x33Click() {
  NewProject(12);
}
void EditorWindow::N3x43Click() {
  NewProject(13);
}

void EditorWindow::N1x22Click() {
  ConvertProject(0);
}
void EditorWindow::N1x32Click() {
  ConvertProject(1);
}
void EditorWindow::N2x32Click() {
  ConvertProject(2);
}
void EditorWindow::N2x42Click() {
  ConvertProject(3);
}
void EditorWindow::N3x32Click() {
  ConvertProject(4);
}
void EditorWindow::N3x42Click() {
  ConvertProject(5);
}
void EditorWindow::N1x14Click() {
  ConvertProject(6);
}
void EditorWindow::N1x24Click() {
  ConvertProject(7);
}
void EditorWindow::N1x34Click() {
  ConvertProject(8);
}
void EditorWindow::N2x24Click() {
  ConvertProject(9);
}
void EditorWindow::N2x34Click() {
  ConvertProject(10);
}
void EditorWindow::N2x44Click() {
  ConvertProject(11);
}
void EditorWindow::N3x34Click() {
  ConvertProject(12);
}
void EditorWindow::N3x44Click() {
  ConvertProject(13);
}
