// The meanings of a record's fields, the settings block and layouts, for qf40-cli dump. The
// fields themselves are written as export writes them (WriteSlotFields).
#pragma once

#include <optional>

#include "json_writer.h"
#include "model/project_file.h"

namespace qf40::cli {

// "decoded": what the slot's coded bytes select, by field name; slot 63 also as the panel
// header it is.
void WriteSlotMeanings(json::Writer& out, ConstRecordView record, int slot);

// The seven settings by name, the four list indexes with their captions; null when not read.
void WriteSettings(json::Writer& out, const std::optional<ProjectSettings>& settings);

// {"number", "model", "keyCount", "name"} of a recognised layout; null for none.
void WriteLayout(json::Writer& out, std::string_view name, std::optional<int> layout);

}  // namespace qf40::cli
