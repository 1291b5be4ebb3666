// Writes JSON text in one fixed layout: two-blank indents, one member a line, members in the
// order they are written. The same calls always give the same bytes. Standard library only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qf40::json {

// A string as a JSON string literal: quotes, escapes for '"', '\' and control characters,
// everything else (UTF-8 included) as it is.
std::string Quote(std::string_view utf8);

class Writer {
 public:
  // Members of an object take a name; items of an array pass an empty one.
  void BeginObject(std::string_view name = {});
  void EndObject();
  void BeginArray(std::string_view name = {});
  void EndArray();
  void Number(std::string_view name, std::int64_t value);
  void String(std::string_view name, std::string_view utf8);
  void Bool(std::string_view name, bool value);
  void Null(std::string_view name);

  // The finished document with a final newline.
  std::string Finish();

 private:
  void StartItem(std::string_view name);
  void Close(char bracket);

  std::string text_;
  std::vector<bool> empty_;  // per open container: nothing written into it yet
};

}  // namespace qf40::json
