/*
 * Writes, for qf40-cli dump, what a record's coded bytes select, the settings block and a
 * recognised layout, each through a json::Writer. Coded values are written as their raw number
 * beside a caption. A caption whose index falls outside its list is written as null rather than
 * left out, so the objects keep the same members.
 */
#include "record_json.h"

#include <span>

#include "cli_text.h"
#include "hex_bytes.h"
#include "model/header_templates.h"
#include "model/key_fields.h"
#include "model/layouts.h"
#include "model/line_settings.h"
#include "model/list_items.h"
#include "model/send_mode.h"

namespace qf40::cli {
namespace {

using Bytes = std::span<const std::uint8_t>;

Bytes Range(ConstRecordView record, std::size_t offset, std::size_t size) {
  return Bytes(record.data() + offset, size);
}

void Caption(json::Writer& out, std::string_view name, const auto& items, int item) {
  // Negative or past-the-end indexes give null; LineSettings passes -1 for a missing parity to
  // reach this.
  if (item < 0 || static_cast<std::size_t>(item) >= items.size()) return out.Null(name);
  out.String(name, items[static_cast<std::size_t>(item)]);
}

void ListItem(json::Writer& out, std::string_view name, const auto& items, int item) {
  out.BeginObject(name);
  out.Number("item", item);
  Caption(out, "caption", items, item);
  out.EndObject();
}

void LineSettings(json::Writer& out, std::uint8_t value) {
  const DecodedLineSettings decoded = DecodeLineSettingsByte(value);
  out.BeginObject("LineSettingsByte");
  out.Number("value", value);
  out.Number("baudItem", decoded.baud);
  Caption(out, "baud", kBaudItems, decoded.baud);
  if (decoded.parity) {
    out.Number("parityItem", *decoded.parity);
  } else {
    out.Null("parityItem");
  }
  Caption(out, "parity", kParityItems, decoded.parity.value_or(-1));
  out.Number("dataBitsItem", decoded.dataBits);
  Caption(out, "dataBits", kDataBitItems, decoded.dataBits);
  out.Number("stopBitsItem", decoded.stopBits);
  Caption(out, "stopBits", kStopBitItems, decoded.stopBits);
  out.EndObject();
}

void SendMode(json::Writer& out, std::uint8_t code) {
  out.BeginObject("SendMode");
  out.Number("value", code);
  const int item = SendModeItem(code);
  if (item < 0) {
    out.Null("item");
  } else {
    out.String("item", SendModeCaption(item));
  }
  out.EndObject();
}

void Option(json::Writer& out, std::uint8_t code) {
  const OptionBoxes boxes = OptionBoxesFor(code);
  out.BeginObject("OptionCode");
  out.Number("value", code);
  std::optional<std::size_t> ticked;
  // Scans every box, so when several are ticked the last one is named; "box" counts from 1, so
  // index 0 is "CheckBox1".
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i]) ticked = i;
  }
  if (ticked) {
    out.String("box", "CheckBox" + std::to_string(*ticked + 1));
  } else {
    out.Null("box");
  }
  out.EndObject();
}

void Text(json::Writer& out, std::string_view name, Bytes bytes) {
  // PrintableBytes decides how each byte is shown; the field is the string it returns.
  out.String(name, PrintableBytes(bytes).toStdString());
}

// The model a header's model byte stands for, as the templates write it.
void ModelOfByte(json::Writer& out, std::uint8_t value) {
  // The first layout whose template carries this byte names the model; a byte no template uses
  // gives null.
  for (int layout = 0; layout < kLayoutCount; ++layout) {
    if (HeaderTemplate(layout)[header::kModelByte] == value) {
      return out.String("ModelByte", ModelName(Layout(layout).model));
    }
  }
  out.Null("ModelByte");
}

void PanelHeader(json::Writer& out, ConstRecordView panel) {
  Text(out, "PanelIdentity", Range(panel, header::kIdentity, kPanelIdentity.size()));
  ModelOfByte(out, panel[header::kModelByte]);
  Text(out, "MakerPrefix", Range(panel, header::kMakerPrefix, 4));
  out.Number("KeyMapGroups", CountKeyMapGroups(panel));
  WriteLayout(out, "Layout", RecognizeLayout(panel));
}

}  // namespace

void WriteSlotMeanings(json::Writer& out, ConstRecordView record, int slot) {
  out.BeginObject("decoded");
  LineSettings(out, record[field::kLineSettings]);
  // The relay byte is a list index on its own, so it gets only a caption, null when past the relay
  // list.
  Caption(out, "RelayCode", kRelayItems, record[field::kRelayCode]);
  SendMode(out, record[field::kSendMode]);
  Option(out, record[field::kOptionCode]);
  // Only the header slot gets the panel fields; other slots carry just the four coded bytes.
  if (slot == kHeaderSlot) PanelHeader(out, record);
  out.EndObject();
}

void WriteSettings(json::Writer& out, const std::optional<ProjectSettings>& settings) {
  // A project whose settings were not read writes "settings": null, so the key is always present.
  if (!settings) return out.Null("settings");
  out.BeginObject("settings");
  // Each list setting becomes {"item", "caption"}; the three values are plain numbers.
  ListItem(out, "baud", kBaudItems, settings->baud);
  ListItem(out, "dataBits", kDataBitItems, settings->dataBits);
  ListItem(out, "parity", kParityItems, settings->parity);
  ListItem(out, "stopBits", kStopBitItems, settings->stopBits);
  out.Number("onValue1", settings->onValue1);
  out.Number("offValue", settings->offValue);
  out.Number("onValue2", settings->onValue2);
  out.EndObject();
}

void WriteLayout(json::Writer& out, std::string_view name, std::optional<int> layout) {
  // Null when no layout was recognised; otherwise the number plus the layout table's model, key
  // count and name.
  if (!layout) return out.Null(name);
  const LayoutInfo& info = Layout(*layout);
  out.BeginObject(name);
  out.Number("number", *layout);
  out.String("model", ModelName(info.model));
  out.Number("keyCount", info.keyCount);
  out.String("name", LayoutName(*layout).toStdString());
  out.EndObject();
}

}  // namespace qf40::cli
