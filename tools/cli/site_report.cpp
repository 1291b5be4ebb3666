/*
 * Shows a many-panel upload. On a terminal SiteProgress rewrites one line per panel in place with
 * cursor codes. Otherwise it prints a line only when a panel's try, status or slot count moves on
 * from the last state it saw. SummaryTable and SummaryJson turn the final states into an aligned
 * table or a JSON array. Names and states are matched by index, so states must be at least as long
 * as names.
 */
#include "site_report.h"

#include <unistd.h>

#include <QList>
#include <algorithm>
#include <array>

#include "cli_common.h"
#include "json_writer.h"
#include "slot_progress.h"
#include "terminal_width.h"

namespace qf40::cli {
namespace {

using protocol::UploadStatus;

constexpr int kSiteBarWidth = 20;
constexpr int kSiteLineEverySlots = 16;

QString FirstLine(std::string_view text) {
  const QString whole = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // Text before the first newline, or the whole text when there is none.
  return whole.section(QLatin1Char('\n'), 0, 0);
}

QString StatusLine(const PanelState& state) {
  // An unopened port or a lost device is described by OutcomeText, not by the upload status.
  if (state.openFailure || state.report.deviceLost) return OutcomeText(state);
  return FirstLine(protocol::StatusText(state.report.status));
}

QString Padded(const QString& text, int width) {
  // Pads by terminal columns, not characters, so wide characters line up; text already wider than
  // width is left unpadded.
  return text + QString(std::max(0, width - TerminalWidth(text)), QLatin1Char(' '));
}

QString Seconds(const PanelState& state) {
  // Milliseconds to seconds with one decimal: 1234 ms gives "1.2".
  return QString::number(static_cast<double>(state.elapsed.count()) / 1000.0, 'f', 1);
}

const char* ResultWord(const PanelState& state) {
  if (state.openFailure) return "not-opened";
  switch (state.report.status) {
    case UploadStatus::Succeeded:
      return "succeeded";
    case UploadStatus::Stopped:
      return "stopped";
    default:
      return "failed";
  }
}

}  // namespace

QString OutcomeText(const PanelState& state) {
  if (state.openFailure) {
    return QStringLiteral("無法開啟 COM 連接埠 (%1)")
        .arg(QString::fromStdString(state.openFailure->reason));
  }
  // The device column names the device; the panel was not silent, its port went away.
  if (state.report.deviceLost) return FirstLine(protocol::kDeviceLostText);
  return FirstLine(protocol::StatusText(state.report.status));
}

SiteProgress::SiteProgress(std::FILE* stream, std::vector<PanelName> names)
    : stream_(stream),
      terminal_(::isatty(::fileno(stream)) == 1),
      names_(std::move(names)),
      shown_(names_.size()) {}

void SiteProgress::Show(const std::vector<PanelEvent>& events,
                        const std::vector<PanelState>& states) {
  if (events.empty()) return;
  if (terminal_) {
    Redraw(states);
  } else {
    for (const PanelEvent& event : events) PrintChange(event);
  }
  std::fflush(stream_);
}

void SiteProgress::Redraw(const std::vector<PanelState>& states) {
  int deviceWidth = 0;
  int fileWidth = 0;
  for (const PanelName& name : names_) {
    deviceWidth = std::max(deviceWidth, TerminalWidth(name.device));
    fileWidth = std::max(fileWidth, TerminalWidth(name.file));
  }
  QString text;
  // Each drawn line ends with a newline, so moving up one line per panel returns to the first; the
  // first draw has nothing to overwrite.
  if (drawn_) text += QStringLiteral("\x1b[%1A").arg(names_.size());  // back to the first line
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const PanelState& state = states[i];
    const int acknowledged = state.report.slotsAcknowledged;
    // Clearing the line before writing keeps a shorter status from leaving old characters behind.
    text += QStringLiteral("\r\x1b[K%1  %2  %3 %4  %5\n")
                .arg(Padded(names_[i].device, deviceWidth), Padded(names_[i].file, fileWidth),
                     SlotBar(acknowledged, kSiteBarWidth), SlotCount(acknowledged, 2),
                     StatusLine(state));
  }
  drawn_ = true;
  WriteText(stream_, text);
}

void SiteProgress::PrintChange(const PanelEvent& event) {
  PanelState& before = shown_[event.panel];
  const PanelState& now = event.state;
  const QString device = names_[event.panel].device + QStringLiteral(": ");
  // A new try clears the remembered report, so its status and slot count are compared against an
  // empty report.
  if (now.tries > 1 && now.tries != before.tries) {
    WriteText(stream_, device + QStringLiteral("try %1\n").arg(now.tries));
    before.report = {};
  }
  if (now.report.status != before.report.status || now.openFailure != before.openFailure) {
    WriteText(stream_, device + StatusLine(now) + QLatin1Char('\n'));
  }
  const int acknowledged = now.report.slotsAcknowledged;
  // Slot counts print only at nonzero multiples of kSiteLineEverySlots, e.g. at 16 and 32 but not
  // 17.
  if (acknowledged != before.report.slotsAcknowledged && acknowledged % kSiteLineEverySlots == 0 &&
      acknowledged > 0) {
    WriteText(stream_, device + SlotsAcknowledged(acknowledged) + QLatin1Char('\n'));
  }
  // Remembered whether or not anything printed, so each change is compared with the state seen
  // last.
  before = now;
}

QString SummaryTable(const std::vector<PanelName>& names, const std::vector<PanelState>& states) {
  const QString headers[] = {QStringLiteral("device"), QStringLiteral("file"),
                             QStringLiteral("slots"),  QStringLiteral("seconds"),
                             QStringLiteral("tries"),  QStringLiteral("outcome")};
  std::vector<std::array<QString, 6>> rows;
  // The header row goes through the width pass too, so a column is never narrower than its
  // heading.
  rows.push_back({headers[0], headers[1], headers[2], headers[3], headers[4], headers[5]});
  for (std::size_t i = 0; i < names.size(); ++i) {
    rows.push_back({names[i].device, names[i].file, SlotCount(states[i].report.slotsAcknowledged),
                    Seconds(states[i]), QString::number(states[i].tries), OutcomeText(states[i])});
  }
  std::array<int, 6> widths{};
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      widths[c] = std::max(widths[c], TerminalWidth(row[c]));
    }
  }
  QString table;
  for (const auto& row : rows) {
    // Every column but the last gets its widest cell plus two spaces; the last is not padded.
    for (std::size_t c = 0; c + 1 < row.size(); ++c) table += Padded(row[c], widths[c] + 2);
    table += row.back() + QLatin1Char('\n');
  }
  return table;
}

std::string SummaryJson(const std::vector<PanelName>& names,
                        const std::vector<PanelState>& states) {
  json::Writer writer;
  writer.BeginArray();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const PanelState& state = states[i];
    writer.BeginObject();
    writer.String("device", names[i].device.toStdString());
    writer.String("file", names[i].file.toStdString());
    writer.String("result", ResultWord(state));
    // For a port that opened, outcome is the status's whole text, not only its first line as in
    // the table.
    writer.String("outcome", state.openFailure
                                 ? OutcomeText(state).toStdString()
                                 : std::string(protocol::StatusText(state.report.status)));
    writer.Number("slots", state.report.slotsAcknowledged);
    writer.Number("milliseconds", state.elapsed.count());
    writer.Number("tries", state.tries);
    if (state.deviceLost) writer.String("note", "the device went away");
    writer.EndObject();
  }
  writer.EndArray();
  return writer.Finish();
}

}  // namespace qf40::cli
