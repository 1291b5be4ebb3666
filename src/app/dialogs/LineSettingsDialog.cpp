// The four lists and two buttons the line-settings dialogs share.
#include "app/dialogs/LineSettingsDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <span>

#include "app/ObjectNames.h"
#include "app/dialogs/DialogFrame.h"
#include "app/dialogs/DialogWidgets.h"
#include "app/texts/FieldText.h"
#include "model/list_items.h"

namespace {

// Rows are 30 pixels apart: row 2's caption sits at y = 16 + 2 * 30 = 76 and its list at 74, two
// pixels higher, so each caption lines up with the text inside its list.
constexpr int kRowHeight = 30;

namespace line_names = app::object_names::line_settings;

// Row 0..3 captioned "Label<row + 1>", its list "ComboBox<row + 1>".
QComboBox* MakeRow(QWidget* parent, int row, const QString& label,
                   std::span<const char* const> items) {
  // Object names count from 1, so row 0 gets the prefix followed by "1" and row 3 the prefix
  // followed by "4".
  const QString number = QString::number(row + 1);
  auto* caption = new QLabel(label, parent);
  caption->setObjectName(QString(line_names::kCaptionPrefix) + number);
  caption->setGeometry(16, 16 + row * kRowHeight, 40, 21);
  auto* list = new QComboBox(parent);
  list->setObjectName(QString(line_names::kListPrefix) + number);
  list->setGeometry(64, 14 + row * kRowHeight, 121, 21);
  for (const char* item : items) list->addItem(app::FromUtf8(item));
  // Every row starts with no selection; a list nobody sets stays at -1, and Lists() passes that -1
  // on.
  list->setCurrentIndex(-1);
  return list;
}

}  // namespace

namespace app {

LineSettingsDialog::LineSettingsDialog(const QString& objectName, QWidget* parent)
    : QDialog(parent) {
  app::SetUpDialogFrame(*this, objectName, QStringLiteral("鮑率設定"), QSize(205, 172));

  // The order here is the order of lists_: Lists(), SetLists() and BaudList() address baud,
  // parity, data bits and stop bits by index 0 to 3.
  lists_[0] = MakeRow(this, 0, QStringLiteral("鮑率"), qf40::kBaudItems);
  lists_[1] = MakeRow(this, 1, QStringLiteral("檢查"), qf40::kParityItems);
  lists_[2] = MakeRow(this, 2, QStringLiteral("資料"), qf40::kDataBitItems);
  lists_[3] = MakeRow(this, 3, QStringLiteral("停止"), qf40::kStopBitItems);

  store_ = app::MakeButton(this, line_names::kStoreButton, QStringLiteral("儲存"),
                           QRect(24, 136, 75, 25));
  cancel_ = app::MakeButton(this, line_names::kCancelButton, QStringLiteral("取消"),
                            QRect(110, 136, 75, 25));
  // As the default button, Store is pressed by Enter.
  store_->setDefault(true);
}

void LineSettingsDialog::ShowModal() {
  // Runs before every showing, so a subclass can refill the lists from the current state instead
  // of keeping what the previous showing left.
  PrepareToShow();
  app::ShowModal(*this, app::Placement::OverOwner);
}

// Each field is the row's current index, or -1 when nothing is chosen, so the position of an item
// in its item table is the value the qf40 functions read.
qf40::LineSettingsLists LineSettingsDialog::Lists() const {
  return {.baud = lists_[0]->currentIndex(),
          .parity = lists_[1]->currentIndex(),
          .dataBits = lists_[2]->currentIndex(),
          .stopBits = lists_[3]->currentIndex()};
}

void LineSettingsDialog::SetLists(const qf40::LineSettingsLists& lists) {
  lists_[0]->setCurrentIndex(lists.baud);
  lists_[1]->setCurrentIndex(lists.parity);
  lists_[2]->setCurrentIndex(lists.dataBits);
  lists_[3]->setCurrentIndex(lists.stopBits);
}

}  // namespace app
