// A strict JSON reader that keeps the line and column of every value, so that a message about
// a hand-edited file can point at the place. Standard library only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qf40::json {

struct Member;

struct Value {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  int line = 0;    // 1-based, where the value starts
  int column = 0;  // 1-based, in characters
  bool boolean = false;
  std::string text;  // a string's contents as UTF-8, or a number exactly as written
  std::vector<Value> items;
  std::vector<Member> members;  // in document order, names unique

  const Member* Find(std::string_view name) const;
};

struct Member {
  std::string name;
  int line = 0;
  int column = 0;
  Value value;
};

struct SyntaxError {
  int line = 0;
  int column = 0;
  std::string message;  // says what was expected and, below the top level, where ("in slots[5]")
};

struct ParseResult {
  std::optional<Value> document;
  SyntaxError error;  // meaningful when there is no document
};

inline constexpr int kMaxDepth = 64;
// Each value held costs about a hundred bytes whatever its text, so their number, not the size
// of the text, bounds the memory a document takes. A project export has about 3000.
inline constexpr std::size_t kMaxValues = 50'000;

// RFC 8259 JSON with no extensions: no comments, no trailing commas, no duplicate names in an
// object, nothing after the document, valid UTF-8 only, no lone surrogates. A leading UTF-8
// byte order mark is skipped. More than kMaxDepth levels or kMaxValues values is an error.
ParseResult Parse(std::string_view text);

// "a number", "an object", ... for messages.
const char* KindName(Value::Kind kind);

}  // namespace qf40::json
