// What a many-panel upload shows: progress per panel while it runs (redrawn in place on a
// terminal, one line per change otherwise) and the summary at the end, as a table or JSON.
#pragma once

#include <QString>
#include <cstdio>
#include <vector>

#include "link/site_upload.h"

namespace qf40::cli {

struct PanelName {
  QString device;
  QString file;
};

// The outcome of a finished panel as the summary says it: its status text (first line), or why
// its port could not be opened.
QString OutcomeText(const PanelState& state);

class SiteProgress {
 public:
  // Writes to `stream`; redraws in place when it is a terminal.
  SiteProgress(std::FILE* stream, std::vector<PanelName> names);

  void Show(const std::vector<PanelEvent>& events, const std::vector<PanelState>& states);

 private:
  void Redraw(const std::vector<PanelState>& states);
  void PrintChange(const PanelEvent& event);

  std::FILE* stream_;
  bool terminal_;
  std::vector<PanelName> names_;
  std::vector<PanelState> shown_;
  bool drawn_ = false;
};

// The table: device, file, slots, seconds, tries, outcome.
QString SummaryTable(const std::vector<PanelName>& names, const std::vector<PanelState>& states);

// One object per panel, for scripts.
std::string SummaryJson(const std::vector<PanelName>& names, const std::vector<PanelState>& states);

}  // namespace qf40::cli
