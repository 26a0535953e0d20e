#pragma once
// JSON text as the report writes it: valid UTF-8 whatever the bytes given, numbers
// written the same in every locale.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ansi_string.h"

namespace json {

// A JSON string of text: quotes and control bytes escaped, and every byte that is not
// part of valid UTF-8 replaced by U+FFFD.
std::string Quote(std::string_view text);

// Whether text is valid UTF-8.
bool IsUtf8(std::string_view text);

// Lower-case hexadecimal of the bytes.
std::string Hex(std::string_view bytes);

// A number with `decimals` places after a decimal point, never a comma.
std::string Fixed(double value, int decimals);

// "key": value pairs joined into an object.
class Object {
 public:
  // value is JSON text already.
  Object& Raw(std::string_view key, std::string_view value);
  Object& Add(std::string_view key, int64_t n) { return Raw(key, std::to_string(n)); }
  Object& Add(std::string_view key, bool b) { return Raw(key, b ? "true" : "false"); }
  Object& Add(std::string_view key, const char* text) { return Raw(key, text ? Quote(text) : "null"); }
  Object& Add(std::string_view key, const std::string& text) { return Raw(key, Quote(text)); }
  // A text of the program's code page: key as UTF-8, and key + "_bytes" with the code
  // page 932 bytes in hexadecimal when some byte does not decode. Null when absent.
  Object& Cp932(std::string_view key, const AnsiString* text);
  // A name of the file system (UTF-8 on Linux, where a name may hold any byte): key as
  // UTF-8, and key + "_bytes" with the name's own bytes when they are not valid UTF-8.
  Object& Native(std::string_view key, const std::string* name);
  std::string Json() const { return "{" + text_ + "}"; }

 private:
  std::string text_;
};

}  // namespace json
