// RecoveryKeeper: keeps this editor's recovery copy on disk, written off the window thread.
#include "app/window/RecoveryKeeper.h"

#include <QDir>
#include <QMetaObject>
#include <QStandardPaths>
#include <algorithm>
#include <utility>

namespace app {

namespace {

using SteadyClock = qf40::RecoverySchedule::Clock;

}  // namespace

RecoveryKeeper::RecoveryKeeper(MakeCopy makeCopy, Say say, QObject* parent)
    : QObject(parent), makeCopy_(std::move(makeCopy)), say_(std::move(say)) {
  // Single-shot: each Arm sets the next deadline anew rather than ticking on its own.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::Due);
  // One at a time and in the order asked.
  worker_.setMaxThreadCount(1);
}

// Queued writes and removals finish first; the copy is then removed only when nothing is left
// unsaved.
RecoveryKeeper::~RecoveryKeeper() {
  worker_.waitForDone();
  if (folder_ && !unsaved_) folder_->Remove();
}

// XDG_STATE_HOME wins when set; otherwise the folder lies under the application's local data
// location.
QString RecoveryKeeper::DefaultFolder() {
  const QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (!state.isEmpty()) return QDir(state).filePath(QStringLiteral("qf40-editor/recovery"));
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
      .filePath(QStringLiteral("recovery"));
}

// On failure `folder_` stays empty and the reason from RecoveryFolder::Open is returned.
std::optional<std::string> RecoveryKeeper::Open(const QString& folder) {
  std::string reason;
  folder_ = qf40::RecoveryFolder::Open(QFile::encodeName(folder).toStdString(), reason);
  if (!folder_) return reason;
  return std::nullopt;
}

// An unsaved change stamps the wall-clock time the copy carries and the steady time the schedule
// counts from. NothingUnsaved is sent only on the step from unsaved to saved.
void RecoveryKeeper::WorkChanged(bool unsaved) {
  if (!folder_) return;
  if (unsaved) {
    lastChange_ = std::chrono::system_clock::now();
    schedule_.Edited(SteadyClock::now());
  } else if (unsaved_) {
    schedule_.NothingUnsaved();
  }
  unsaved_ = unsaved;
  Arm();
}

void RecoveryKeeper::CopyTakenOver() {
  if (!folder_) return;
  schedule_.CopyTakenOver();
  unsaved_ = true;
  Arm();
}

void RecoveryKeeper::Arm() {
  const std::optional<SteadyClock::time_point> deadline = schedule_.NextDeadline();
  if (!deadline) {
    timer_.stop();
    return;
  }
  // A deadline already passed gives a negative wait, which is clamped to 0 so the timer fires at
  // once.
  const auto wait =
      std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - SteadyClock::now());
  timer_.start(std::max(wait, std::chrono::milliseconds(0)));
}

void RecoveryKeeper::Due() {
  switch (schedule_.WhatIsDue(SteadyClock::now())) {
    case qf40::RecoverySchedule::Due::Nothing:
      break;
    // The copy is made here on the window thread, written on the worker, and the outcome is posted
    // back with its ticket through a queued call, so the schedule is touched only on the window
    // thread.
    case qf40::RecoverySchedule::Due::Write: {
      const qf40::RecoverySchedule::Ticket ticket = schedule_.StartWrite();
      qf40::RecoveryCopy copy = makeCopy_(lastChange_);
      worker_.start([this, ticket, copy = std::move(copy)] {
        std::optional<std::string> failure = folder_->Write(copy);
        QMetaObject::invokeMethod(
            this, [this, ticket, failure = std::move(failure)] { WriteDone(ticket, failure); },
            Qt::QueuedConnection);
      });
      return;
    }
    case qf40::RecoverySchedule::Due::Remove:
      schedule_.StartRemove();
      worker_.start([this] {
        folder_->Remove();
        QMetaObject::invokeMethod(
            this,
            [this] {
              schedule_.Removed();
              Arm();
            },
            Qt::QueuedConnection);
      });
      return;
  }
  // With nothing due, the timer is set again for the next deadline.
  Arm();
}

void RecoveryKeeper::WriteDone(qf40::RecoverySchedule::Ticket ticket,
                               const std::optional<std::string>& failure) {
  if (!failure) {
    schedule_.Written(ticket);
  } else if (schedule_.WriteFailed(SteadyClock::now()) && say_) {
    say_(QStringLiteral("無法寫入復原副本:%1").arg(QString::fromLocal8Bit(failure->c_str())));
  }
  Arm();
}

}  // namespace app
