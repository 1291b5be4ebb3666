// Key records, the settings block and layouts as JSON values for qf40-cli dump.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <optional>

#include "model/project_file.h"

namespace qf40::cli {

// One slot with every field decoded; slot 63 also as the panel header it is.
QJsonObject SlotJson(const KeyTable& table, int slot);

// The seven settings by name, the four list indexes with their captions; null when not read.
QJsonValue SettingsJson(const std::optional<ProjectSettings>& settings);

// {"number", "model", "keyCount", "name"} of a recognised layout; null for none.
QJsonValue LayoutJson(std::optional<int> layout);

}  // namespace qf40::cli
