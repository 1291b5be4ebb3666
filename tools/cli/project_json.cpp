/*
 * Converts a ProjectFile to and from its JSON export, and compares two projects field by field.
 * Export and diff walk the same tables: kSettingFields, and RecordFieldsOf for each slot, with
 * field bytes read through GatherField. Import parses the text, then Reader checks each field
 * against those tables and collects every problem with its line. Bytes are written back through
 * ScatterField only for fields that passed, and a project is returned only when no problem at all
 * was found. Key names appear as code page 950 text, with the raw bytes added when the text alone
 * would not rebuild them.
 */
#include "project_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "hex_bytes.h"
#include "json_reader.h"
#include "json_writer.h"
#include "model/header_templates.h"
#include "model/record_fields.h"
#include "text/Cp950.h"

namespace qf40::cli {
namespace {

// Member name for a key name's raw bytes. Export writes it next to the text only when the text
// cannot rebuild the bytes, and import accepts it in any slot object.
constexpr const char* kKeyNameBytes = "KeyNameBytes";

// Binds a settings member name to the ProjectSettings field it holds, so that export, import and
// diff all walk one table.
struct SettingField {
  const char* name;
  std::int32_t ProjectSettings::*value;
};

// In file order.
constexpr SettingField kSettingFields[] = {
    {"baud", &ProjectSettings::baud},         {"dataBits", &ProjectSettings::dataBits},
    {"parity", &ProjectSettings::parity},     {"stopBits", &ProjectSettings::stopBits},
    {"onValue1", &ProjectSettings::onValue1}, {"offValue", &ProjectSettings::offValue},
    {"onValue2", &ProjectSettings::onValue2},
};

std::span<const std::uint8_t> KeyMapGroup(std::span<const std::uint8_t> keyMap, std::size_t g) {
  return keyMap.subspan(g * kKeyMapGroupSize, kKeyMapGroupSize);
}

// Slots count from 0 and the key number shown is slot + 1, so slot 5 reads "slot 5 (key 6)". The
// header slot gets its own fixed label.
std::string SlotPlace(int slot) {
  if (slot == kHeaderSlot) return "slot 63 (panel header)";
  return "slot " + std::to_string(slot) + " (key " + std::to_string(slot + 1) + ")";
}

// ---- Key names ----

// The bytes up to the terminator, or all of them when there is none.
std::string_view NameText(std::span<const std::uint8_t> nameBytes) {
  const auto end = std::ranges::find(nameBytes, std::uint8_t{0});
  return {reinterpret_cast<const char*>(nameBytes.data()),
          static_cast<std::size_t>(end - nameBytes.begin())};
}

struct NameBytesFromText {
  std::optional<std::vector<std::uint8_t>> bytes;  // all 100, zero after the text
  std::string problem;
};

// The only bytes a text stands for: its code page 950 bytes, then zeros to the end.
NameBytesFromText NameBytesOf(std::string_view utf8) {
  // An embedded NUL is refused because NameText stops at the first zero, so such a text could not
  // come back from its bytes.
  if (utf8.find('\0') != std::string_view::npos) {
    return {std::nullopt, "the text holds a NUL character (\\u0000), which ends a name"};
  }
  const text::Cp950Encoding encoded =
      text::EncodeCp950(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  // No bytes means the text cannot be encoded. The message names the unencodable code point when
  // the encoder reports one, and stays general otherwise.
  if (!encoded.bytes) {
    const std::string culprit = encoded.unencodable ? text::CodePointName(*encoded.unencodable)
                                                    : "a sequence of characters";
    return {std::nullopt,
            "the text holds " + culprit + ", which code page 950 (Big5) cannot write"};
  }
  // Length is counted in encoded bytes, not characters, since a Big5 character can take two bytes.
  if (encoded.bytes->size() > kKeyNameMaxText) {
    return {std::nullopt, "the text is " + std::to_string(encoded.bytes->size()) +
                              " bytes in code page 950; a name holds at most " +
                              std::to_string(kKeyNameMaxText)};
  }
  // Zero padding makes the result depend only on the text, so NameFormOf can compare it byte for
  // byte with the name it started from.
  std::vector<std::uint8_t> bytes(kKeyNameSize, 0);
  std::ranges::copy(*encoded.bytes, bytes.begin());
  return {std::move(bytes), {}};
}

struct NameForm {
  std::string text;
  bool exact = false;  // the text alone gives back all 100 bytes
};

// Decodes up to the terminator, encodes the text again and compares the result with the original
// bytes. exact is false when bytes after the terminator are not zero, when decoding lost
// something, or when the text cannot be encoded back.
NameForm NameFormOf(std::span<const std::uint8_t> nameBytes) {
  NameForm form{text::FromCp950(NameText(nameBytes)).toStdString(), false};
  const NameBytesFromText back = NameBytesOf(form.text);
  form.exact = back.bytes && std::ranges::equal(*back.bytes, nameBytes);
  return form;
}

// ---- Export ----

void WriteRecordField(json::Writer& out, const RecordField& f, ConstRecordView record) {
  // GatherField collects the field's bytes from the record. A Number field writes only its first
  // byte, as 0 to 255.
  const std::vector<std::uint8_t> bytes = GatherField(f, record);
  switch (f.form) {
    case FieldForm::Number:
      out.Number(f.name, bytes[0]);
      return;
    case FieldForm::Hex:
      out.String(f.name, HexText(bytes));
      return;
    case FieldForm::KeyMap:
      out.BeginArray(f.name);
      // One JSON string per group, so a key map with N groups becomes an array of N hex strings.
      for (std::size_t g = 0; g < bytes.size() / kKeyMapGroupSize; ++g) {
        out.String({}, HexText(KeyMapGroup(bytes, g)));
      }
      out.EndArray();
      return;
    case FieldForm::KeyName: {
      const NameForm name = NameFormOf(bytes);
      out.String(f.name, name.text);
      // The raw bytes go alongside the text only when the text would not rebuild them, so ordinary
      // names export as text alone.
      if (!name.exact) out.String(kKeyNameBytes, HexText(bytes));
      return;
    }
  }
}

// ---- Import ----

class Reader {
 public:
  // Holds the import result by reference and appends problems to it. Reading does not stop at the
  // first problem, so one run reports all it can find, each with a line and a column of 0.
  explicit Reader(JsonImport& result) : result_(result) {}

  void Problem(int line, const std::string& place, const std::string& text) {
    result_.problems.push_back({line, 0, place.empty() ? text : place + ": " + text});
  }
  void FieldProblem(const json::Member& m, const std::string& place, const std::string& text) {
    Problem(m.value.line, place, "field " + json::Quote(m.name) + ": " + text);
  }

  bool HasKind(const json::Member& m, const std::string& place, json::Value::Kind kind) {
    if (m.value.kind == kind) return true;
    FieldProblem(m, place,
                 std::string("expected ") + json::KindName(kind) + ", found " +
                     json::KindName(m.value.kind));
    return false;
  }

  std::optional<std::int64_t> WholeNumber(const json::Member& m, const std::string& place,
                                          std::int64_t min, std::int64_t max) {
    if (!HasKind(m, place, json::Value::Kind::Number)) return std::nullopt;
    const std::string& text = m.value.text;
    const auto range = "out of range " + std::to_string(min) + " to " + std::to_string(max);
    // Checked first so that 1.0 or 1e2 gets "expected a whole number". from_chars would stop at
    // the '.' or 'e', and the message below would wrongly say the value is out of range.
    if (text.find_first_of(".eE") != std::string::npos) {
      FieldProblem(m, place, "expected a whole number, found " + text);
      return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An int64 overflow, trailing text and a value outside min to max all give the same message;
    // for example 256 in a Number field gives "256 is out of range 0 to 255".
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
      FieldProblem(m, place, text + " is " + range);
      return std::nullopt;
    }
    return value;
  }

  std::optional<std::vector<std::uint8_t>> Hex(const json::Member& m, const std::string& place,
                                               std::size_t count) {
    if (!HasKind(m, place, json::Value::Kind::String)) return std::nullopt;
    // ParseHexText requires exactly count bytes, and its problem text is passed on unchanged.
    HexParse parsed = ParseHexText(m.value.text, count);
    if (!parsed.problem.empty()) {
      FieldProblem(m, place, parsed.problem);
      return std::nullopt;
    }
    return std::move(parsed.bytes);
  }

  // Names every member not in `known` as unknown.
  void RefuseUnknown(const json::Value& object, const std::string& place,
                     std::span<const std::string_view> known) {
    for (const json::Member& m : object.members) {
      // Each unknown member is reported at its own line, and reading goes on, so the known fields
      // are still checked.
      if (std::ranges::find(known, m.name) == known.end()) {
        Problem(m.line, place, "unknown field " + json::Quote(m.name));
      }
    }
  }

  const json::Member* Require(const json::Value& object, const std::string& place,
                              std::string_view name) {
    const json::Member* m = object.Find(name);
    // A missing field is reported at the object's line, since there is no member to point at.
    // Callers skip the field when the result is null.
    if (m == nullptr) {
      Problem(object.line, place, "missing field " + json::Quote(name));
    }
    return m;
  }

  void ReadKeyMap(const json::Member& m, const std::string& place, std::vector<std::uint8_t>& out) {
    if (!HasKind(m, place, json::Value::Kind::Array)) return;
    const auto& groups = m.value.items;
    // The expected group count comes from the field's size, so a field that holds four groups
    // wants an array of exactly four strings.
    const std::size_t wanted = out.size() / kKeyMapGroupSize;
    if (groups.size() != wanted) {
      FieldProblem(
          m, place,
          "expected " + std::to_string(wanted) + " groups, found " + std::to_string(groups.size()));
      return;
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
      // Each item is wrapped as a member named like keys[2], so that Hex's messages point at the
      // item's own line and name.
      const json::Member item{m.name + "[" + std::to_string(g) + "]", groups[g].line,
                              groups[g].column, groups[g]};
      // A bad group adds a problem and leaves zeros in its place. ReadRecordField then drops the
      // whole field, because its problem count grew.
      if (const auto bytes = Hex(item, place, kKeyMapGroupSize)) {
        std::ranges::copy(*bytes, out.begin() + static_cast<std::ptrdiff_t>(g * kKeyMapGroupSize));
      }
    }
  }

  void ReadKeyName(const json::Value& object, const json::Member& m, const std::string& place,
                   std::vector<std::uint8_t>& out) {
    if (!HasKind(m, place, json::Value::Kind::String)) return;
    // When KeyNameBytes is present, the bytes decide the name, but only if the text shows the same
    // name. A mismatch means one of the two was edited without the other, so neither is used.
    if (const json::Member* raw = object.Find(kKeyNameBytes)) {
      const auto bytes = Hex(*raw, place, kKeyNameSize);
      if (!bytes) return;
      const std::string shown = text::FromCp950(NameText(*bytes)).toStdString();
      if (shown != m.value.text) {
        FieldProblem(m, place,
                     "the text does not match KeyNameBytes, which reads " + json::Quote(shown) +
                         "; change the text and delete KeyNameBytes, or change both");
        return;
      }
      out = *bytes;
      return;
    }
    // Without KeyNameBytes the text alone decides the bytes, padded with zeros.
    NameBytesFromText fromText = NameBytesOf(m.value.text);
    if (!fromText.bytes) {
      FieldProblem(m, place, fromText.problem);
      return;
    }
    out = std::move(*fromText.bytes);
  }

  void ReadRecordField(const json::Value& object, const RecordField& f, const std::string& place,
                       RecordView record) {
    const json::Member* m = Require(object, place, f.name);
    if (m == nullptr) return;
    // Each field is read into a zeroed buffer and scattered into the record only if no problem was
    // added while reading it, so a half-read field never changes the record.
    std::vector<std::uint8_t> bytes(f.Size(), 0);
    const std::size_t problemsBefore = result_.problems.size();
    switch (f.form) {
      case FieldForm::Number:
        if (const auto value = WholeNumber(*m, place, 0, 255)) {
          bytes[0] = static_cast<std::uint8_t>(*value);
        }
        break;
      case FieldForm::Hex:
        if (auto parsed = Hex(*m, place, bytes.size())) bytes = std::move(*parsed);
        break;
      case FieldForm::KeyMap:
        ReadKeyMap(*m, place, bytes);
        break;
      case FieldForm::KeyName:
        ReadKeyName(object, *m, place, bytes);
        break;
    }
    if (result_.problems.size() == problemsBefore) ScatterField(f, bytes, record);
  }

  void ReadSlot(const json::Value& item, int slot, KeyTable& table) {
    const std::string place = SlotPlace(slot);
    if (item.kind != json::Value::Kind::Object) {
      Problem(item.line, place,
              std::string("expected an object, found ") + json::KindName(item.kind));
      return;
    }
    const std::span<const RecordField> fields = RecordFieldsOf(slot);
    // KeyNameBytes is accepted in every slot, whatever fields that slot has.
    std::vector<std::string_view> known{"slot", kKeyNameBytes};
    for (const RecordField& f : fields) known.push_back(f.name);
    RefuseUnknown(item, place, known);

    if (const json::Member* m = Require(item, place, "slot")) {
      // The slot member must equal the item's position. A mismatch is reported, but the fields are
      // still read into the slot at that position.
      const auto number = WholeNumber(*m, place, 0, kSlotCount - 1);
      if (number && *number != slot) {
        FieldProblem(*m, place,
                     "is " + std::to_string(*number) + " but this is item " + std::to_string(slot) +
                         " of \"slots\"; the slots go in order 0 to 63");
      }
    }
    for (const RecordField& f : fields) ReadRecordField(item, f, place, table.record(slot));
  }

  void ReadSlots(const json::Member& m, KeyTable& table) {
    if (!HasKind(m, "", json::Value::Kind::Array)) return;
    const auto& items = m.value.items;
    // A wrong count is reported, but up to kSlotCount items are still read so that their own
    // problems show too. Extra items are ignored.
    if (items.size() != static_cast<std::size_t>(kSlotCount)) {
      FieldProblem(m, "", "expected 64 slots, found " + std::to_string(items.size()));
    }
    const std::size_t count = std::min(items.size(), static_cast<std::size_t>(kSlotCount));
    for (std::size_t slot = 0; slot < count; ++slot) {
      ReadSlot(items[slot], static_cast<int>(slot), table);
    }
  }

  void ReadSettings(const json::Member& m, ProjectSettings& settings) {
    const std::string place = "settings";
    if (!HasKind(m, "", json::Value::Kind::Object)) return;
    std::vector<std::string_view> known;
    for (const SettingField& f : kSettingFields) known.push_back(f.name);
    RefuseUnknown(m.value, place, known);
    for (const SettingField& f : kSettingFields) {
      const json::Member* setting = Require(m.value, place, f.name);
      if (setting == nullptr) continue;
      // Settings take any int32 value; the range check only refuses numbers that would not fit.
      constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
      constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
      if (const auto value = WholeNumber(*setting, place, kMin, kMax)) {
        settings.*f.value = static_cast<std::int32_t>(*value);
      }
    }
  }

  void ReadDocument(const json::Value& document, ProjectFile& project) {
    if (document.kind != json::Value::Kind::Object) {
      Problem(document.line, "", "the document is not a JSON object, so not a project export");
      return;
    }
    const json::Member* format = document.Find("format");
    // A missing or wrong format stops reading at once, since the rest of such a document need not
    // follow this layout at all.
    if (format == nullptr || format->value.kind != json::Value::Kind::String ||
        format->value.text != kJsonFormatName) {
      Problem(format ? format->value.line : document.line, "",
              "not a project export: the field \"format\" must be \"" +
                  std::string(kJsonFormatName) + "\"");
      return;
    }
    // Another version's fields would only add noise: stop at a version we do not know.
    const json::Member* version = Require(document, "", "version");
    // A missing version is reported, but reading goes on.
    if (version != nullptr) {
      const std::string known = std::to_string(kJsonFormatVersion);
      // A numeric version other than the known one gets its own message and stops reading. A
      // version of any other kind falls through to WholeNumber, which reports the wrong kind.
      if (version->value.kind == json::Value::Kind::Number && version->value.text != known) {
        FieldProblem(*version, "",
                     "version " + version->value.text +
                         " is not known; this qf40-cli reads version " + known);
        return;
      }
      if (!WholeNumber(*version, "", kJsonFormatVersion, kJsonFormatVersion)) return;
    }
    static constexpr std::string_view kKnown[] = {"format", "version", "FileMode", "settings",
                                                  "slots"};
    RefuseUnknown(document, "", kKnown);
    if (const json::Member* m = Require(document, "", "FileMode")) {
      // FileMode is kept as a uint32, so any value from 0 to 4294967295 is accepted.
      if (const auto value = WholeNumber(*m, "", 0, std::numeric_limits<std::uint32_t>::max())) {
        project.fileMode = static_cast<std::uint32_t>(*value);
      }
    }
    if (const json::Member* m = Require(document, "", "settings"))
      ReadSettings(*m, project.settings);
    if (const json::Member* m = Require(document, "", "slots")) ReadSlots(*m, project.table);
  }

 private:
  JsonImport& result_;
};

// ---- Diff ----

std::string NameShown(std::span<const std::uint8_t> nameBytes) {
  const NameForm name = NameFormOf(nameBytes);
  std::string shown = json::Quote(name.text);
  if (!name.exact) shown += " (bytes " + HexText(nameBytes) + ")";
  return shown;
}

// A key map reports each differing group on its own, named like keys[3]. Every other form reports
// the whole field once.
void DiffRecordField(const RecordField& f, const std::string& place, ConstRecordView a,
                     ConstRecordView b, std::vector<FieldDifference>& out) {
  const std::vector<std::uint8_t> before = GatherField(f, a);
  const std::vector<std::uint8_t> after = GatherField(f, b);
  if (before == after) return;
  switch (f.form) {
    case FieldForm::Number:
      out.push_back({place, f.name, std::to_string(before[0]), std::to_string(after[0])});
      return;
    case FieldForm::Hex:
      out.push_back({place, f.name, json::Quote(HexText(before)), json::Quote(HexText(after))});
      return;
    case FieldForm::KeyMap:
      for (std::size_t g = 0; g < before.size() / kKeyMapGroupSize; ++g) {
        const auto groupBefore = KeyMapGroup(before, g);
        const auto groupAfter = KeyMapGroup(after, g);
        if (std::ranges::equal(groupBefore, groupAfter)) continue;
        out.push_back({place, std::string(f.name) + "[" + std::to_string(g) + "]",
                       json::Quote(HexText(groupBefore)), json::Quote(HexText(groupAfter))});
      }
      return;
    case FieldForm::KeyName:
      // Names show as quoted text, with their bytes added when the text cannot rebuild them, so
      // two names that look alike still show how they differ.
      out.push_back({place, f.name, NameShown(before), NameShown(after)});
      return;
  }
}

}  // namespace

// Writes the slot number first, then the slot's fields in RecordFieldsOf order. Import checks that
// this number matches the slot's position.
void WriteSlotFields(json::Writer& out, int slot, ConstRecordView record) {
  out.Number("slot", slot);
  for (const RecordField& f : RecordFieldsOf(slot)) WriteRecordField(out, f, record);
}

// The order of these calls fixes the export's bytes. The writer emits members in call order, so
// the same project always gives the same text.
std::string ExportProjectJson(const ProjectFile& project) {
  json::Writer out;
  out.BeginObject();
  out.String("format", kJsonFormatName);
  out.Number("version", kJsonFormatVersion);
  out.Number("FileMode", project.fileMode);
  out.BeginObject("settings");
  for (const SettingField& f : kSettingFields) out.Number(f.name, project.settings.*f.value);
  out.EndObject();
  out.BeginArray("slots");
  for (int slot = 0; slot < kSlotCount; ++slot) {
    out.BeginObject();
    WriteSlotFields(out, slot, project.table.record(slot));
    out.EndObject();
  }
  out.EndArray();
  out.EndObject();
  return out.Finish();
}

JsonImport ImportProjectJson(std::string_view text) {
  JsonImport result;
  json::ParseResult parsed = json::Parse(text);
  // A syntax error is then the only problem reported, and it carries the parser's column, while
  // Reader's problems carry column 0.
  if (!parsed.document) {
    result.problems.push_back(
        {parsed.error.line, parsed.error.column, "syntax error: " + parsed.error.message});
    return result;
  }
  ProjectFile project;
  Reader(result).ReadDocument(*parsed.document, project);
  // Problems are gathered in reading order, not document order. The stable sort by line puts them
  // in file order and keeps problems on the same line in the order they were found.
  std::ranges::stable_sort(result.problems, {}, &JsonProblem::line);
  // The project is copied into the result only when no problem at all was found, so a partly read
  // project is never returned.
  if (result.problems.empty()) result.project = project;
  return result;
}

std::vector<FieldDifference> DiffProjects(const ProjectFile& before, const ProjectFile& after) {
  std::vector<FieldDifference> out;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const ConstRecordView a = before.table.record(slot);
    const ConstRecordView b = after.table.record(slot);
    // Identical records are skipped whole, before any field is compared.
    if (std::equal(a.data(), a.data() + a.size(), b.data())) continue;
    for (const RecordField& f : RecordFieldsOf(slot)) {
      DiffRecordField(f, SlotPlace(slot), a, b, out);
    }
  }
  // Differences come slots first, then settings in file order, then FileMode.
  for (const SettingField& f : kSettingFields) {
    const std::int32_t a = before.settings.*f.value;
    const std::int32_t b = after.settings.*f.value;
    if (a != b) out.push_back({"settings", f.name, std::to_string(a), std::to_string(b)});
  }
  if (before.fileMode != after.fileMode) {
    out.push_back(
        {"", "FileMode", std::to_string(before.fileMode), std::to_string(after.fileMode)});
  }
  return out;
}

}  // namespace qf40::cli
