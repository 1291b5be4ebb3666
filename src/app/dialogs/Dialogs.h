// The seam through which every message box, question and file dialog goes, so tests can answer.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace app {

class Dialogs {
 public:
  enum class Icon { None, Information, Warning, Error };

  virtual ~Dialogs() = default;

  // A box with an OK button. An empty title leaves the platform's default caption.
  virtual void Message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                       const QString& detail = {}) = 0;

  // A Yes/No question; true only for Yes.
  virtual bool Question(QWidget* parent, const QString& title, const QString& text) = 0;
  // Closes a Yes/No question open over `parent`, as if answered No: what it asked is no longer
  // true. Nothing happens when none is open (answers that never stay open need not override it).
  virtual void CloseQuestion(QWidget* /*parent*/) {}

  // A Yes/No/Cancel question; closing the box is Cancel.
  enum class Answer { Yes, No, Cancel };
  virtual Answer QuestionWithCancel(QWidget* parent, const QString& title, const QString& text) = 0;

  // A question with buttons of its own captions and "取消": Yes for `yes`, No for `no` (left out
  // when empty); closing the box is Cancel, and so is a seam that shows no such box.
  virtual Answer Choice(QWidget* /*parent*/, const QString& /*title*/, const QString& /*text*/,
                        const QString& /*yes*/, const QString& /*no*/) {
    return Answer::Cancel;
  }

  // A question with three buttons of its own captions: Yes for `yes` (the default, on Enter), No
  // for `no`, Cancel for `cancel` and for closing the box.
  virtual Answer ThreeWayChoice(QWidget* /*parent*/, const QString& /*title*/,
                                const QString& /*text*/, const QString& /*yes*/,
                                const QString& /*no*/, const QString& /*cancel*/) {
    return Answer::Cancel;
  }

  // Full path chosen, or empty when cancelled. Filter "QFE File (*.qfe)"; a name typed
  // without extension gets ".qfe".
  virtual std::optional<QString> OpenFileName(QWidget* parent, const QString& initial) = 0;
  virtual std::optional<QString> SaveFileName(QWidget* parent, const QString& initial) = 0;
  // The same for the key sheet: filter "PDF (*.pdf)", ".pdf" added. Stand-ins answer it as the
  // project's save dialog.
  virtual std::optional<QString> SavePdfFileName(QWidget* parent, const QString& initial) {
    return SaveFileName(parent, initial);
  }
};

// The real dialogs: QMessageBox and QFileDialog.
class QtDialogs final : public Dialogs {
 public:
  void Message(QWidget* parent, const QString& title, const QString& text, Icon icon,
               const QString& detail = {}) override;
  bool Question(QWidget* parent, const QString& title, const QString& text) override;
  void CloseQuestion(QWidget* parent) override;
  Answer QuestionWithCancel(QWidget* parent, const QString& title, const QString& text) override;
  Answer Choice(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                const QString& no) override;
  Answer ThreeWayChoice(QWidget* parent, const QString& title, const QString& text,
                        const QString& yes, const QString& no, const QString& cancel) override;
  std::optional<QString> OpenFileName(QWidget* parent, const QString& initial) override;
  std::optional<QString> SaveFileName(QWidget* parent, const QString& initial) override;
  std::optional<QString> SavePdfFileName(QWidget* parent, const QString& initial) override;
};

}  // namespace app
