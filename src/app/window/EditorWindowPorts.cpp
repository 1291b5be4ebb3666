// The upload the window offers through its port, and the status line with the port's label.
#include <QFile>
#include <QLabel>
#include <QStatusBar>

#include "app/ObjectNames.h"
#include "app/desktop/EditorSettings.h"
#include "app/dialogs/UploadDialog.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeyFieldsView.h"
#include "app/window/PortCommands.h"
#include "model/upload_values.h"
#include "serial/serial_port.h"

namespace names = app::object_names;

namespace app {

void EditorWindow::SetUploadDialog(app::UploadDialog* dialog) {
  uploadDialog_ = dialog;
}

qf40::protocol::SlotFrameValues EditorWindow::UploadFrameValues() const {
  const std::array<std::int32_t, 3> values = fields_->GlobalValues();
  return qf40::UploadFrameValues(session_.Document(), {values[0], values[1], values[2]});
}

void EditorWindow::BuildStatusLine() {
  QStatusBar* line = statusBar();
  line->setObjectName(QString(names::kStatusLine));
  line->setSizeGripEnabled(false);
  // A long text is cut, never allowed to widen the fixed window; its tool tip holds it whole.
  auto place = [line](QWidget* label, int stretch) {
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(label, stretch);
  };
  place(ports_->StatusLabel(), 3);
  noteStatus_ = new QLabel(line);
  noteStatus_->setObjectName(QString(names::kNoteStatus));
  place(noteStatus_, 2);
  noteStatus_->setText(settings_.Note());
  noteStatus_->setToolTip(settings_.Note());
  noteStatus_->setVisible(!settings_.Note().isEmpty());
  settings_.OnWriteFailure([this](const QString& note) {
    noteStatus_->setText(note);
    noteStatus_->setToolTip(note);
    noteStatus_->show();
  });
}

void EditorWindow::NotePortOpen(bool open) {
  if (open) {
    session_.PortChosen();
  } else {
    session_.PortClosed();
  }
  ShowUploadItem();
}

void EditorWindow::ShowPortMenu() {
  ports_->ShowPortMenu();
}

bool EditorWindow::ReopenPort(const qf40::LineSettings& settings) {
  return ports_->ReopenPort(settings);
}

void EditorWindow::AdoptPanelHeader(const qf40::KeyRecord& header) {
  RecordEdit(app::text::kPanelHeaderStep, [this, &header] { session_.AdoptPanelHeader(header); });
}

QString EditorWindow::UploadDevice() const {
  return QFile::decodeName(port_.DevicePath().c_str());
}

void EditorWindow::ShowUploadDialog() {
  // The panel gets what the fields show: typed cells are stored or dropped first.
  if (uploadDialog_ == nullptr || !SettleKeyEdit() || !session_.UploadEnabled()) return;
  uploadDialog_->ShowModal();
}

}  // namespace app
