#include "record_json.h"

#include <QJsonArray>
#include <span>

#include "cli_text.h"
#include "model/header_templates.h"
#include "model/key_fields.h"
#include "model/layouts.h"
#include "model/line_settings.h"
#include "model/list_items.h"
#include "model/record_lifecycle.h"
#include "model/send_mode.h"
#include "text/Cp950.h"

namespace qf40::cli {
namespace {

using Bytes = std::span<const std::uint8_t>;

// The named parts of a key's 100 data bytes, by data cell. Single cells are numbers, longer
// ranges hex text; the hidden older schedule cells are only in the full hex.
struct DataField {
  const char* name;
  int firstCell;
  int cells;
};
constexpr DataField kDataFields[] = {
    {"TxCount", kTxCountCell, 1},   {"TxData", kTxCountCell + 1, 47},
    {"RxCount1", kRxCount1Cell, 1}, {"RxData1", kRxCount1Cell + 1, 15},
    {"HiddenTime", 64, 1},          {"RxLink1", 65, 1},
    {"RxCount2", kRxCount2Cell, 1}, {"RxData2", kRxCount2Cell + 1, 15},
    {"HiddenKey", 82, 1},           {"RxLink2", 83, 1},
    {"ScheduleTime", 84, 1},        {"ScheduleLink", 85, 1},
    {"DelayLink", 87, 1},           {"LockTime", 91, 1},
    {"DelayTime", 94, 1},
};

Bytes Range(ConstRecordView record, std::size_t offset, std::size_t size) {
  return Bytes(record.data() + offset, size);
}

QJsonValue Caption(const auto& items, int item) {
  if (item < 0 || static_cast<std::size_t>(item) >= items.size()) return QJsonValue::Null;
  return QString::fromUtf8(items[static_cast<std::size_t>(item)]);
}

QJsonObject ListItem(const auto& items, int item) {
  return {{"item", item}, {"caption", Caption(items, item)}};
}

QJsonObject TextAndHex(Bytes bytes) {
  return {{"text", PrintableBytes(bytes)}, {"hex", HexBytes(bytes)}};
}

QJsonObject LineSettingsJson(std::uint8_t value) {
  const DecodedLineSettings decoded = DecodeLineSettingsByte(value);
  const int parityItem = decoded.parity.value_or(-1);
  return {
      {"value", value},
      {"hex", HexBytes(Bytes(&value, 1))},
      {"baudItem", decoded.baud},
      {"baud", Caption(kBaudItems, decoded.baud)},
      {"parityItem", decoded.parity ? QJsonValue(parityItem) : QJsonValue::Null},
      {"parity", Caption(kParityItems, parityItem)},
      {"dataBitsItem", decoded.dataBits},
      {"dataBits", Caption(kDataBitItems, decoded.dataBits)},
      {"stopBitsItem", decoded.stopBits},
      {"stopBits", Caption(kStopBitItems, decoded.stopBits)},
  };
}

QJsonObject SendModeJson(std::uint8_t code) {
  const int item = SendModeItem(code);
  return {{"value", code},
          {"item", item < 0 ? QJsonValue::Null
                            : QJsonValue(QString::fromStdString(SendModeCaption(item)))}};
}

QJsonObject OptionJson(std::uint8_t code) {
  const OptionBoxes boxes = OptionBoxesFor(code);
  QJsonValue ticked = QJsonValue::Null;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i]) ticked = QStringLiteral("CheckBox%1").arg(i + 1);
  }
  return {{"value", code}, {"box", ticked}};
}

QJsonObject DataBytesJson(ConstRecordView record, bool keySlot) {
  QJsonObject json{{"hex", HexBytes(Range(record, field::kDataBytes, kDataCellCount))}};
  if (!keySlot) return json;
  for (const DataField& f : kDataFields) {
    const std::size_t offset = field::kDataBytes + static_cast<std::size_t>(f.firstCell);
    if (f.cells == 1) {
      json.insert(f.name, record[offset]);
    } else {
      json.insert(f.name, HexBytes(Range(record, offset, static_cast<std::size_t>(f.cells))));
    }
  }
  return json;
}

QJsonObject KeyNameJson(ConstRecordView record) {
  return {{"text", Printable(text::FromCp950(ReadKeyName(record)))},
          {"hex", HexBytes(Range(record, field::kKeyName, kKeyNameSize))}};
}

// The model a header's model byte stands for, as the templates write it.
QJsonValue ModelOfByte(std::uint8_t value) {
  for (int layout = 0; layout < kLayoutCount; ++layout) {
    if (HeaderTemplate(layout)[header::kModelByte] == value) {
      return QString::fromUtf8(ModelName(Layout(layout).model));
    }
  }
  return QJsonValue::Null;
}

QJsonObject PanelHeaderJson(ConstRecordView panel) {
  QJsonArray groups;
  for (int g = 0; g < header::kKeyMapGroups; ++g) {
    groups.append(HexBytes(Range(panel, header::kKeyMap + 4 * static_cast<std::size_t>(g), 4)));
  }
  const std::size_t parameters = header::kKeyMap + 4 * header::kKeyMapGroups;
  const std::uint8_t modelByte = panel[header::kModelByte];
  return {
      {"IdentityLength", panel[header::kIdentityLength]},
      {"PanelIdentity", TextAndHex(Range(panel, header::kIdentity, kPanelIdentity.size()))},
      {"ModelByte", QJsonObject{{"value", modelByte}, {"model", ModelOfByte(modelByte)}}},
      {"MakerPrefix", TextAndHex(Range(panel, header::kMakerPrefix, 4))},
      {"KeyMap", groups},
      {"KeyMapGroups", CountKeyMapGroups(panel)},
      {"Layout", LayoutJson(RecognizeLayout(panel))},
      {"Parameters", HexBytes(Range(panel, parameters, field::kOnValue1Copy - parameters))},
  };
}

}  // namespace

QJsonObject SlotJson(const KeyTable& table, int slot) {
  const ConstRecordView r = table.record(slot);
  const bool keySlot = slot != kHeaderSlot;
  QJsonObject json{
      {"slot", slot},
      {"kind", keySlot ? QStringLiteral("key") : QStringLiteral("PanelHeader")},
      {"InUse", r[field::kInUse]},
      {"OnValue1", r[field::kOnValue1]},
      {"SlotIndex", r[field::kSlotIndex]},
      {"LineSettingsByte", LineSettingsJson(r[field::kLineSettings])},
      {"RelayCode", QJsonObject{{"value", r[field::kRelayCode]},
                                {"item", Caption(kRelayItems, r[field::kRelayCode])}}},
      {"SendMode", SendModeJson(r[field::kSendMode])},
      {"OptionCode", OptionJson(r[field::kOptionCode])},
      {"ReadStep", r[field::kReadStep]},
      {"DataBytes", DataBytesJson(r, keySlot)},
      {"OnValue1Copy", r[field::kOnValue1Copy]},
      {"OffValueCopy", r[field::kOffValueCopy]},
      {"OnValue2Copy", r[field::kOnValue2Copy]},
      {"Byte111", r[field::kStoreMarker]},
      {"OffValue", r[field::kOffValue]},
      {"OnValue2", r[field::kOnValue2]},
      {"KeyName", KeyNameJson(r)},
  };
  if (keySlot) {
    json.insert("key", slot + 1);
  } else {
    json.insert("PanelHeader", PanelHeaderJson(r));
  }
  return json;
}

QJsonValue SettingsJson(const std::optional<ProjectSettings>& settings) {
  if (!settings) return QJsonValue::Null;
  return QJsonObject{
      {"baud", ListItem(kBaudItems, settings->baud)},
      {"dataBits", ListItem(kDataBitItems, settings->dataBits)},
      {"parity", ListItem(kParityItems, settings->parity)},
      {"stopBits", ListItem(kStopBitItems, settings->stopBits)},
      {"onValue1", settings->onValue1},
      {"offValue", settings->offValue},
      {"onValue2", settings->onValue2},
  };
}

QJsonValue LayoutJson(std::optional<int> layout) {
  if (!layout) return QJsonValue::Null;
  const LayoutInfo& info = Layout(*layout);
  return QJsonObject{{"number", *layout},
                     {"model", QString::fromUtf8(ModelName(info.model))},
                     {"keyCount", info.keyCount},
                     {"name", LayoutName(*layout)}};
}

}  // namespace qf40::cli
