// A Dialogs seam that answers from a script and records every call; a call the script did not
// expect fails the running test instead of blocking on a modal box.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QThread>
#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include "app/dialogs/Dialogs.h"

class ScriptedDialogs final : public app::Dialogs {
 public:
  enum class Kind { Message, Question, Choice, Open, Save };

  struct Call {
    Kind kind;
    QString title;
    QString text;
    Icon icon = Icon::None;
    QString detail;
    QString initial;               // the file name a file dialog was preset with
    bool closedByProgram = false;  // a held question the program closed
  };

  // Script: the next calls, in order.
  void ExpectMessage() { script_.push_back({Kind::Message, false, std::nullopt, {}}); }
  void AnswerQuestion(bool yes) { script_.push_back({Kind::Question, yes, std::nullopt, {}}); }
  // The next question stays open, with events running as under a modal box, until the program
  // closes it (then it answers No) or `patience` passes (then it fails the test and answers Yes).
  void HoldQuestion(std::chrono::milliseconds patience) {
    Scripted held{Kind::Question, true, std::nullopt, {}};
    held.holdFor = patience;
    script_.push_back(held);
  }
  // Yes, No or Cancel to a question that offers all three.
  void AnswerChoice(app::Dialogs::Answer answer) {
    script_.push_back({Kind::Choice, false, std::nullopt, answer});
  }
  void ChooseOpen(std::optional<QString> path) {
    script_.push_back({Kind::Open, false, std::move(path), {}});
  }
  void ChooseSave(std::optional<QString> path) {
    script_.push_back({Kind::Save, false, std::move(path), {}});
  }

  const std::vector<Call>& calls() const { return calls_; }
  bool ScriptUsed() const { return script_.empty(); }
  void Reset() {
    calls_.clear();
    script_.clear();
  }

  void Message(QWidget*, const QString& title, const QString& text, Icon icon,
               const QString& detail = {}) override {
    calls_.push_back({Kind::Message, title, text, icon, detail, {}});
    Next(Kind::Message);
  }

  bool Question(QWidget*, const QString& title, const QString& text) override {
    calls_.push_back({Kind::Question, title, text, Icon::None, {}, {}});
    const Scripted answer = Next(Kind::Question);
    if (answer.holdFor.count() == 0) return answer.yes;
    const std::size_t call = calls_.size() - 1;
    questionOpen_ = true;
    const QDeadlineTimer deadline(answer.holdFor);
    while (questionOpen_ && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(2);
    }
    calls_[call].closedByProgram = !questionOpen_;
    if (!questionOpen_) return false;
    questionOpen_ = false;
    ADD_FAILURE() << "the question \"" << text.toStdString() << "\" stayed open";
    return answer.yes;
  }

  void CloseQuestion(QWidget*) override { questionOpen_ = false; }

  app::Dialogs::Answer QuestionWithCancel(QWidget*, const QString& title,
                                          const QString& text) override {
    calls_.push_back({Kind::Choice, title, text, Icon::None, {}, {}});
    return Next(Kind::Choice).choice;
  }

  // Recorded as a Choice; `detail` holds the button captions, joined by "|".
  app::Dialogs::Answer Choice(QWidget*, const QString& title, const QString& text,
                              const QString& yes, const QString& no) override {
    calls_.push_back({Kind::Choice, title, text, Icon::None, yes + QLatin1Char('|') + no, {}});
    return Next(Kind::Choice).choice;
  }

  // Recorded as a Choice; `detail` holds the three captions, joined by "|".
  app::Dialogs::Answer ThreeWayChoice(QWidget*, const QString& title, const QString& text,
                                      const QString& yes, const QString& no,
                                      const QString& cancel) override {
    calls_.push_back({Kind::Choice,
                      title,
                      text,
                      Icon::None,
                      yes + QLatin1Char('|') + no + QLatin1Char('|') + cancel,
                      {}});
    return Next(Kind::Choice).choice;
  }

  std::optional<QString> OpenFileName(QWidget*, const QString& initial) override {
    calls_.push_back({Kind::Open, {}, {}, Icon::None, {}, initial});
    return Next(Kind::Open).path;
  }

  std::optional<QString> SaveFileName(QWidget*, const QString& initial) override {
    calls_.push_back({Kind::Save, {}, {}, Icon::None, {}, initial});
    return Next(Kind::Save).path;
  }

 private:
  struct Scripted {
    Kind kind;
    bool yes;
    std::optional<QString> path;
    app::Dialogs::Answer choice = app::Dialogs::Answer::Cancel;
    std::chrono::milliseconds holdFor{0};
  };

  static const char* Name(Kind kind) {
    switch (kind) {
      case Kind::Message:
        return "message box";
      case Kind::Question:
        return "question";
      case Kind::Choice:
        return "yes/no/cancel question";
      case Kind::Open:
        return "open dialog";
      case Kind::Save:
        return "save dialog";
    }
    return "?";
  }

  Scripted Next(Kind kind) {
    const Call& call = calls_.back();
    if (script_.empty()) {
      ADD_FAILURE() << "unexpected " << Name(kind) << ": title \"" << call.title.toStdString()
                    << "\", text \"" << call.text.toStdString() << "\"";
      return {kind, false, std::nullopt, app::Dialogs::Answer::Cancel};
    }
    Scripted answer = script_.front();
    script_.pop_front();
    if (answer.kind != kind) {
      ADD_FAILURE() << "expected a " << Name(answer.kind) << " but got a " << Name(kind)
                    << ": title \"" << call.title.toStdString() << "\", text \""
                    << call.text.toStdString() << "\"";
      return {kind, false, std::nullopt, app::Dialogs::Answer::Cancel};
    }
    return answer;
  }

  std::vector<Call> calls_;
  std::deque<Scripted> script_;
  bool questionOpen_ = false;
};
