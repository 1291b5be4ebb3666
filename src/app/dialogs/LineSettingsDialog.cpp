#include "app/dialogs/LineSettingsDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <span>

#include "app/dialogs/DialogFrame.h"
#include "app/texts/FieldText.h"
#include "model/list_items.h"

namespace {

constexpr int kRowHeight = 30;

QComboBox* MakeRow(QWidget* parent, int row, const QString& label, const QString& listName,
                   std::span<const char* const> items) {
  auto* caption = new QLabel(label, parent);
  caption->setObjectName(QStringLiteral("Label%1").arg(row + 1));
  caption->setGeometry(16, 16 + row * kRowHeight, 40, 21);
  auto* list = new QComboBox(parent);
  list->setObjectName(listName);
  list->setGeometry(64, 14 + row * kRowHeight, 121, 21);
  for (const char* item : items) list->addItem(app::FromUtf8(item));
  list->setCurrentIndex(-1);
  return list;
}

}  // namespace

LineSettingsDialog::LineSettingsDialog(const QString& objectName, QWidget* parent) : QDialog(parent) {
  app::SetUpDialogFrame(*this, objectName, QStringLiteral("鮑率設定"), QSize(205, 172));

  lists_[0] =
      MakeRow(this, 0, QStringLiteral("鮑率"), QStringLiteral("ComboBox1"), qf40::kBaudItems);
  lists_[1] =
      MakeRow(this, 1, QStringLiteral("檢查"), QStringLiteral("ComboBox2"), qf40::kParityItems);
  lists_[2] =
      MakeRow(this, 2, QStringLiteral("資料"), QStringLiteral("ComboBox3"), qf40::kDataBitItems);
  lists_[3] =
      MakeRow(this, 3, QStringLiteral("停止"), QStringLiteral("ComboBox4"), qf40::kStopBitItems);

  store_ = new QPushButton(QStringLiteral("儲存"), this);
  store_->setObjectName(QStringLiteral("Button1"));
  store_->setGeometry(24, 136, 75, 25);
  cancel_ = new QPushButton(QStringLiteral("取消"), this);
  cancel_->setObjectName(QStringLiteral("Button2"));
  cancel_->setGeometry(110, 136, 75, 25);
  store_->setDefault(true);
}

void LineSettingsDialog::ShowModal() {
  if (QWidget* owner = parentWidget()) {
    const QRect frame = owner->window()->frameGeometry();
    move(frame.center() - rect().center());
  }
  setWindowModality(Qt::ApplicationModal);
  FormActivate();
  show();
  raise();
  activateWindow();
}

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
