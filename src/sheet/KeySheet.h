// The key sheet's content: what a printed record of a project says, worked out from the project
// document alone, before any page is laid out.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

#include "model/project_document.h"
#include "model/project_file.h"

namespace sheet {

enum class Paper { A4, Letter };

// Letter where the locale's country prints on it (North America and a few others), else A4.
Paper PaperForLocale(const QLocale& locale);

struct SheetOptions {
  QString fileName;             // as shown in the header; empty for a project never saved
  QDate made;                   // the date printed on the sheet
  bool unsavedChanges = false;  // the window holds changes the file does not
  bool allKeys = false;         // a row for every key, not only the keys in use
  Paper paper = Paper::A4;
};

struct HeaderLine {
  QString label;
  QString value;
};

// One key's row. Texts may hold line breaks; a cell with nothing to say is empty.
struct KeyRow {
  int number = 0;  // 1..63
  bool inUse = false;
  QString name;
  QString tx;     // hex bytes, then the printable characters on a line of their own
  QString reply;  // the expected reply rows with their links, "RX / UP" when ticked
  QString relay;
  QString sendMode;
  QString schedule;
  QString delay;
  QString lineSettings;  // only where the key's own settings differ from the project's
};

struct KeypadKey {
  bool inUse = false;
  QString name;
};

struct KeySheet {
  std::vector<HeaderLine> header;
  QString notice;                 // "未儲存的變更" when the sheet is not of the file as saved
  std::optional<int> layout;      // the keypad the header names, when it is one of the 14
  std::vector<KeypadKey> keypad;  // the layout's keys, key 1 first
  std::vector<KeyRow> rows;
  Paper paper = Paper::A4;
  QString fileName;  // for the running title of later pages
};

KeySheet MakeKeySheet(const qf40::ProjectDocument& document, const qf40::ProjectSettings& settings,
                      const SheetOptions& options);

// "M305 2 x 3": the model and the keypad's columns and rows.
QString PanelName(int layout);

}  // namespace sheet
