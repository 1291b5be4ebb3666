/*
 * Parses a JSON document into a Value tree: objects keep their members in order with each one's
 * line and column, strings are decoded to UTF-8, and numbers keep their source text. Parse builds
 * a Parser for one call of Run, which moves a single position through the text and counts lines
 * and characters as it goes. A stack of member names and array indices lets every message say
 * where it happened, as in "(in keys[3].name)". The first error is kept and stops the parse, and
 * limits on the number of values and on nesting depth bound the work.
 */
#include "json_reader.h"

#include <set>
#include <variant>

#include "json_writer.h"

namespace qf40::json {

// Linear search for the first member with that name, or nullptr when there is none. The parser
// refuses duplicate names, so at most one member can match in a parsed document.
const Member* Value::Find(std::string_view name) const {
  for (const Member& m : members) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

// Phrases for messages; a value outside the six kinds gives "a value".
const char* KindName(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Bool:
      return "true or false";
    case Value::Kind::Number:
      return "a number";
    case Value::Kind::String:
      return "a string";
    case Value::Kind::Array:
      return "an array";
    case Value::Kind::Object:
      return "an object";
  }
  return "a value";
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Decides how Where writes a name: one made only of letters, digits and underscores is joined with
// a dot, and anything else, the empty name included, is bracketed through Quote.
bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
    if (!plain) return false;
  }
  return true;
}

// Encodes one code point as 1 to 4 bytes: U+00E9 gives 0xC3 0xA9 (0xE9 >> 6 = 3, and 0xE9 & 0x3F =
// 0x29). The escapes below never pass more than U+10FFFF.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF are not).
std::size_t Utf8SequenceLength(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // Leads 0xC0 and 0xC1 could only start overlong two-byte forms and fall to the final else, as do
  // 0xF5 and above.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After 0xE0 the second byte must be at least 0xA0 to rule out overlong forms. After 0xED it
    // must be at most 0x9F, which keeps out the surrogates U+D800 to U+DFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // After 0xF0 the second byte must be 0x90 or more to rule out overlong forms. After 0xF4 it
    // may be at most 0x8F, which caps the result at U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is not well formed.
  if (s.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  ParseResult Run() {
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // A leading UTF-8 byte order mark is skipped before anything else.
    if (text_.starts_with(kByteOrderMark)) Advance(kByteOrderMark.size());
    SkipBlanks();
    if (AtEnd()) return Fail("the document is empty");
    Value document;
    if (!ParseValue(document)) return Failure();
    SkipBlanks();
    // Anything but blanks after the first complete value is refused, so "{} {}" fails.
    if (!AtEnd()) return Fail("unexpected text after the end of the document");
    return ParseResult{std::move(document), {}};
  }

 private:
  // Names point into the member being read, which stays put until its value is read.
  using PathStep = std::variant<std::string_view, std::size_t>;

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return text_[pos_]; }

  // Moves on by `count` bytes, counting lines and characters.
  void Advance(std::size_t count) {
    // Continuation bytes (10xxxxxx) add no column, so the column counts characters: the two bytes
    // of é move it by one.
    for (std::size_t i = 0; i < count && pos_ < text_.size(); ++i, ++pos_) {
      const auto byte = static_cast<unsigned char>(text_[pos_]);
      if (byte == '\n') {
        ++line_;
        column_ = 1;
      } else if ((byte & 0xC0) != 0x80) {
        ++column_;
      }
    }
  }

  void SkipBlanks() {
    while (!AtEnd()) {
      const char c = Peek();
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      Advance(1);
    }
  }

  // Builds the location suffix from path_: names joined with dots and indices in brackets, so
  // keys, 3, name gives " (in keys[3].name)". An empty path adds nothing.
  std::string Where() const {
    if (path_.empty()) return {};
    std::string where;
    for (const PathStep& step : path_) {
      if (const auto* index = std::get_if<std::size_t>(&step)) {
        where += '[' + std::to_string(*index) + ']';
      } else {
        const std::string_view name = std::get<std::string_view>(step);
        if (IsPlainName(name)) {
          if (!where.empty()) where += '.';
          where += name;
        } else {
          where += '[' + Quote(name) + ']';
        }
      }
    }
    return " (in " + where + ")";
  }

  // Only the first error is kept, with the line and column current when it was raised. Later calls
  // just return false, so every caller can write return Error(...).
  bool Error(std::string message) {
    if (!failed_) {
      failed_ = true;
      error_ = {line_, column_, std::move(message) + Where()};
    }
    return false;
  }
  ParseResult Fail(std::string message) {
    Error(std::move(message));
    return Failure();
  }
  ParseResult Failure() const { return ParseResult{std::nullopt, error_}; }

  std::string Found() const {
    if (AtEnd()) return "the end of the document";
    const char c = Peek();
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      return "an unexpected character";
    }
    return std::string("'") + c + "'";
  }

  // Consumes the wanted character, or records an error naming what was wanted and what stood
  // there.
  bool Expect(char wanted, const char* what) {
    if (!AtEnd() && Peek() == wanted) {
      Advance(1);
      return true;
    }
    return Error(std::string("expected ") + what + ", found " + Found());
  }

  bool ParseValue(Value& value) {
    value.line = line_;
    value.column = column_;
    // Every value counts, nested ones included, so the limit bounds the whole document and not
    // just one array.
    if (++values_ > kMaxValues) {
      return Error("more than " + std::to_string(kMaxValues) +
                   " values, far more than a project export holds");
    }
    if (AtEnd()) return Error("expected a value, found the end of the document");
    switch (Peek()) {
      case '{':
        return ParseObject(value);
      case '[':
        return ParseArray(value);
      case '"':
        value.kind = Value::Kind::String;
        return ParseString(value.text);
      // The first character only picks the kind; ParseWord then checks the whole word, so "tru"
      // fails there.
      case 't':
        value.kind = Value::Kind::Bool;
        value.boolean = true;
        return ParseWord("true");
      case 'f':
        value.kind = Value::Kind::Bool;
        return ParseWord("false");
      case 'n':
        value.kind = Value::Kind::Null;
        return ParseWord("null");
      default:
        if (Peek() == '-' || IsDigit(Peek())) {
          value.kind = Value::Kind::Number;
          return ParseNumber(value.text);
        }
        return Error("expected a value, found " + Found());
    }
  }

  bool ParseWord(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) {
      return Error("expected a value, found " + Found());
    }
    Advance(word.size());
    return true;
  }

  // Each object or array raises the depth on entry and lowers it on a good exit. After a failure
  // the depth is left as it is, since parsing stops.
  bool Enter() {
    if (++depth_ > kMaxDepth) {
      return Error("values nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    return true;
  }

  bool ParseObject(Value& value) {
    value.kind = Value::Kind::Object;
    if (!Enter()) return false;
    Advance(1);
    SkipBlanks();
    if (!AtEnd() && Peek() == '}') {
      Advance(1);
      --depth_;
      return true;
    }
    std::set<std::string, std::less<>> seen;
    while (true) {
      SkipBlanks();
      Member member;
      member.line = line_;
      member.column = column_;
      if (AtEnd() || Peek() != '"') {
        return Error("expected a field name in double quotes, found " + Found());
      }
      if (!ParseString(member.name)) return false;
      if (!seen.insert(member.name).second) {
        const Member* first = value.Find(member.name);
        line_ = member.line;
        column_ = member.column;
        return Error("duplicate field " + Quote(member.name) + " (first on line " +
                     std::to_string(first->line) + ")");
      }
      SkipBlanks();
      if (!Expect(':', "':' after the field name")) return false;
      SkipBlanks();
      // The step is a view into member.name, so it is popped before the member is moved into
      // members, where a moved short string would leave the view pointing at stale bytes. On
      // failure the step stays, but the error already holds its path.
      path_.emplace_back(std::string_view(member.name));
      if (!ParseValue(member.value)) return false;
      path_.pop_back();
      value.members.push_back(std::move(member));
      SkipBlanks();
      // After a comma the loop expects another name, so a trailing comma as in {"a":1,} fails with
      // "expected a field name".
      if (!AtEnd() && Peek() == ',') {
        Advance(1);
        continue;
      }
      if (!Expect('}', "',' or '}' after a field")) return false;
      --depth_;
      return true;
    }
  }

  bool ParseArray(Value& value) {
    value.kind = Value::Kind::Array;
    if (!Enter()) return false;
    Advance(1);
    SkipBlanks();
    if (!AtEnd() && Peek() == ']') {
      Advance(1);
      --depth_;
      return true;
    }
    while (true) {
      SkipBlanks();
      // The path step is the index the item will take, so an error in the third item reports [2].
      path_.emplace_back(value.items.size());
      Value item;
      if (!ParseValue(item)) return false;
      path_.pop_back();
      value.items.push_back(std::move(item));
      SkipBlanks();
      if (!AtEnd() && Peek() == ',') {
        Advance(1);
        continue;
      }
      if (!Expect(']', "',' or ']' after an array item")) return false;
      --depth_;
      return true;
    }
  }

  bool ParseDigits(std::string& out) {
    // At least one digit, then as many as follow.
    if (AtEnd() || !IsDigit(Peek())) return Error("a number needs a digit here, found " + Found());
    while (!AtEnd() && IsDigit(Peek())) {
      out += Peek();
      Advance(1);
    }
    return true;
  }

  bool ParseNumber(std::string& out) {
    // Checks the JSON number grammar and copies the text unchanged, so "-12.5e+3" is kept as
    // written. "01", "1.", "1e" and a lone "-" are refused; a leading '.' never gets here.
    if (Peek() == '-') {
      out += '-';
      Advance(1);
    }
    if (!AtEnd() && Peek() == '0') {
      out += '0';
      Advance(1);
      if (!AtEnd() && IsDigit(Peek())) return Error("a number does not start with 0");
    } else if (!ParseDigits(out)) {
      return false;
    }
    if (!AtEnd() && Peek() == '.') {
      out += '.';
      Advance(1);
      if (!ParseDigits(out)) return false;
    }
    if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
      out += Peek();
      Advance(1);
      if (!AtEnd() && (Peek() == '+' || Peek() == '-')) {
        out += Peek();
        Advance(1);
      }
      if (!ParseDigits(out)) return false;
    }
    return true;
  }

  bool ParseHex4(char32_t& unit) {
    // Reads exactly four hex digits of either case into one code unit: "00e9" gives 0xE9.
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      if (AtEnd()) return Error("\\u needs four hex digits");
      const char c = Peek();
      int digit = -1;
      if (IsDigit(c)) digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return Error("\\u needs four hex digits, found " + Found());
      unit = unit * 16 + static_cast<char32_t>(digit);
      Advance(1);
    }
    return true;
  }

  // After "\u": one code point, joining a surrogate pair.
  bool ParseUnicodeEscape(std::string& out) {
    char32_t unit = 0;
    if (!ParseHex4(unit)) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return Error("a low surrogate without its high one");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (text_.substr(pos_, 2) != "\\u") return Error("a high surrogate without its low one");
      Advance(2);
      char32_t low = 0;
      if (!ParseHex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return Error("a high surrogate without its low one");
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, unit);
    return true;
  }

  bool ParseEscape(std::string& out) {
    // Advances past the escape letter before checking it, so an error points just after it; a
    // non-ASCII byte there is shown as '?'.
    Advance(1);  // the backslash
    if (AtEnd()) return Error("a string is not closed");
    const char c = Peek();
    Advance(1);
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        return ParseUnicodeEscape(out);
      default:
        return Error(std::string("unknown escape '\\") +
                     (static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : "?") + "'");
    }
  }

  bool ParseString(std::string& out) {
    Advance(1);  // the opening quote
    while (true) {
      if (AtEnd()) return Error("a string is not closed");
      const char c = Peek();
      if (c == '"') {
        Advance(1);
        return true;
      }
      if (c == '\\') {
        if (!ParseEscape(out)) return false;
        continue;
      }
      // A raw newline is reported as a string not closed on its line; any other byte below 0x20
      // must be written as an escape.
      if (static_cast<unsigned char>(c) < 0x20) {
        return Error(c == '\n'
                         ? std::string("a string is not closed on its line")
                         : std::string("a control character in a string; write it as \\u00XX"));
      }
      // ASCII is taken as a whole run. Other bytes must form a well-formed UTF-8 sequence, which
      // is copied unchanged.
      if (static_cast<unsigned char>(c) < 0x80) {
        AppendPlainRun(out);
        continue;
      }
      const std::size_t length = Utf8SequenceLength(text_.substr(pos_));
      if (length == 0) return Error("bytes that are not UTF-8 text");
      out.append(text_.substr(pos_, length));
      Advance(length);
    }
  }

  // Printable ASCII up to the next quote, backslash or other byte, taken at once: strings of
  // hex make up most of a project's text.
  void AppendPlainRun(std::string& out) {
    // The run holds no newline and no byte of 0x80 or more, so each byte is one column and column_
    // can be raised directly instead of going through Advance.
    std::size_t end = pos_;
    while (end < text_.size()) {
      const auto byte = static_cast<unsigned char>(text_[end]);
      if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\') break;
      ++end;
    }
    out.append(text_.substr(pos_, end - pos_));
    column_ += static_cast<int>(end - pos_);
    pos_ = end;
  }

  // A view only: the text must outlive the Parser, which Parse keeps within one expression.
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
  int depth_ = 0;
  std::size_t values_ = 0;
  // Names and indices from the document root down to the value being read, for Where.
  std::vector<PathStep> path_;
  // failed_ guards error_ so that the first error is the one reported.
  bool failed_ = false;
  SyntaxError error_;
};

}  // namespace

// Each call parses with a fresh Parser, so no position, depth or error carries over between calls.
ParseResult Parse(std::string_view text) {
  return Parser(text).Run();
}

}  // namespace qf40::json
