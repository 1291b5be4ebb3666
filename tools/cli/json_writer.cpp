/*
 * Builds JSON text by appending to a single string. Each Begin call and each value call first goes
 * through StartItem, which adds the comma, newline and indent that the previous sibling needs;
 * Close ends one level. The empty_ stack holds one flag per open container, so calls must nest.
 * Every Begin needs its matching End before Finish, and Finish moves the text out of the writer.
 */
#include "json_writer.h"

namespace qf40::json {

std::string Quote(std::string_view utf8) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\u00";
          out += kDigits[byte >> 4];
          out += kDigits[byte & 0x0F];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

void Writer::StartItem(std::string_view name) {
  // At top level, with nothing open, nothing goes before the item. Inside a container the first
  // item gets no comma, and every item starts a new line indented two blanks per open level, so
  // depth 2 gives four blanks.
  if (!empty_.empty()) {
    if (!empty_.back()) text_ += ',';
    empty_.back() = false;
    text_ += '\n';
    text_.append(2 * empty_.size(), ' ');
  }
  if (!name.empty()) {
    text_ += Quote(name);
    text_ += ": ";
  }
}

void Writer::Close(char bracket) {
  const bool wasEmpty = empty_.back();
  empty_.pop_back();
  // A container that got no items closes on its own line, so it reads {} or [].
  if (!wasEmpty) {
    text_ += '\n';
    text_.append(2 * empty_.size(), ' ');
  }
  text_ += bracket;
}

void Writer::BeginObject(std::string_view name) {
  StartItem(name);
  text_ += '{';
  empty_.push_back(true);
}

void Writer::EndObject() {
  Close('}');
}

void Writer::BeginArray(std::string_view name) {
  StartItem(name);
  text_ += '[';
  empty_.push_back(true);
}

void Writer::EndArray() {
  Close(']');
}

void Writer::Number(std::string_view name, std::int64_t value) {
  StartItem(name);
  text_ += std::to_string(value);
}

void Writer::String(std::string_view name, std::string_view utf8) {
  StartItem(name);
  text_ += Quote(utf8);
}

void Writer::Bool(std::string_view name, bool value) {
  StartItem(name);
  text_ += value ? "true" : "false";
}

void Writer::Null(std::string_view name) {
  StartItem(name);
  text_ += "null";
}

std::string Writer::Finish() {
  text_ += '\n';
  return std::move(text_);
}

}  // namespace qf40::json
