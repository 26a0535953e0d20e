/*
 * A recursive descent parser that builds no values: at_ moves through the text, and each method
 * reads one construct from there and returns false if it is malformed. Problem has Value read the
 * single outermost value; Value chooses a method by the first byte, and Object and Array call
 * Value again for their contents. The first failure stores its message, and the callers above pass
 * the false on without adding their own.
 */
#pragma once
// A strict JSON checker for tests: the whole text one JSON value (RFC 8259), every
// string valid UTF-8 with only JSON's escapes, numbers in JSON's form (a decimal point,
// never a comma). Returns what is wrong and where, or an empty string.
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

class JsonCheck {
 public:
  static std::string Problem(std::string_view text) {
    JsonCheck c(text);
    c.Space();
    if (!c.Value()) return c.problem_;
    c.Space();
    // For "{} x" the value ends at byte 2, the space is skipped, and the answer is "text after the
    // value at byte 3".
    if (c.at_ != text.size()) return c.Fail("text after the value");
    return {};
  }

 private:
  explicit JsonCheck(std::string_view text) : t_(text) {}

  std::string Fail(const char* what) {
    // The first message wins, with at_ as it stood at that moment.
    if (problem_.empty()) problem_ = std::string(what) + " at byte " + std::to_string(at_);
    return problem_;
  }
  bool Bad(const char* what) {
    Fail(what);
    return false;
  }
  bool End() const { return at_ >= t_.size(); }
  // The '\0' at the end matches none of the characters looked for, so callers need no bounds
  // check. A real zero byte looks the same, which is why String asks End itself.
  char Peek() const { return End() ? '\0' : t_[at_]; }
  void Space() {
    while (!End() && (Peek() == ' ' || Peek() == '\n' || Peek() == '\r' || Peek() == '\t')) ++at_;
  }
  // Near the end substr gives a shorter piece, so "tru" is unequal rather than read past the text.
  bool Word(std::string_view w) {
    if (t_.substr(at_, w.size()) != w) return Bad("unknown word");
    at_ += w.size();
    return true;
  }

  bool Value() {
    // Limits the recursion. Scalars count too: 64 nested arrays pass if the innermost is empty,
    // but a number inside it would be the 65th level.
    if (++depth_ > 64) return Bad("nesting too deep");
    bool ok = false;
    switch (Peek()) {
      case '{':
        ok = Object();
        break;
      case '[':
        ok = Array();
        break;
      case '"':
        ok = String();
        break;
      case 't':
        ok = Word("true");
        break;
      case 'f':
        ok = Word("false");
        break;
      case 'n':
        ok = Word("null");
        break;
      default:
        // The end of the text lands here as well, so an empty text gives "a value expected at byte
        // 0".
        ok = Number();
        break;
    }
    --depth_;
    return ok;
  }
  bool Object() {
    ++at_;
    Space();
    // The closing brace is accepted here or after a member, not after a comma: {"a":1,} fails at
    // byte 7, where a key has to start.
    if (Peek() == '}') return ++at_, true;
    for (;;) {
      Space();
      if (Peek() != '"') return Bad("a key must be a string");
      if (!String()) return false;
      Space();
      if (Peek() != ':') return Bad("':' expected");
      ++at_;
      Space();
      if (!Value()) return false;
      Space();
      if (Peek() == ',') {
        ++at_;
        continue;
      }
      if (Peek() == '}') return ++at_, true;
      return Bad("',' or '}' expected");
    }
  }
  bool Array() {
    ++at_;
    Space();
    if (Peek() == ']') return ++at_, true;
    for (;;) {
      Space();
      if (!Value()) return false;
      Space();
      if (Peek() == ',') {
        ++at_;
        continue;
      }
      if (Peek() == ']') return ++at_, true;
      return Bad("',' or ']' expected");
    }
  }
  bool Digits() {
    const size_t start = at_;
    while (Peek() >= '0' && Peek() <= '9') ++at_;
    return at_ > start;
  }
  bool Number() {
    if (Peek() == '-') ++at_;
    // A leading zero stands alone. In "01" the number ends after the 0, and Problem then reports
    // the 1 as text after the value.
    if (Peek() == '0') {
      ++at_;
    } else if (!Digits()) {
      return Bad("a value expected");
    }
    if (Peek() == '.') {
      ++at_;
      if (!Digits()) return Bad("digits expected after the decimal point");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      if (!Digits()) return Bad("digits expected in the exponent");
    }
    if (Peek() == ',' && at_ + 1 < t_.size() && t_[at_ + 1] >= '0' && t_[at_ + 1] <= '9') return Bad("a decimal comma");
    return true;
  }
  bool String() {
    ++at_;
    for (;;) {
      if (End()) return Bad("unterminated string");
      const auto c = static_cast<uint8_t>(t_[at_]);
      if (c == '"') return ++at_, true;
      if (c < 0x20) return Bad("control byte in a string");
      if (c == '\\') {
        ++at_;
        const char e = Peek();
        if (e == 'u') {
          // at_ is on the u here. Past the end an 'x' is tested instead, which is no hex digit, so
          // an escape cut short fails.
          for (int k = 1; k <= 4; ++k)
            if (!std::isxdigit(static_cast<unsigned char>(at_ + k < t_.size() ? t_[at_ + k] : 'x')))
              return Bad("bad \\u escape");
          at_ += 5;
        } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos && e != '\0') {
          ++at_;
        } else {
          return Bad("bad escape");
        }
        continue;
      }
      if (c < 0x80) {
        ++at_;
        continue;
      }
      // UTF-8: the lead byte's length, and the continuation bytes in their ranges.
      size_t n = 0;
      // The limits apply to the second byte only. After E0 and F0 the raised low shuts out
      // overlong forms, after ED the lowered high shuts out surrogates, and after F4 it stops at
      // U+10FFFF.
      uint8_t low = 0x80, high = 0xBF;
      if (c >= 0xC2 && c <= 0xDF)
        n = 2;
      else if (c >= 0xE0 && c <= 0xEF)
        n = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
      else if (c >= 0xF0 && c <= 0xF4)
        n = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
      else
        return Bad("a byte that is not UTF-8");
      // Checked before the following bytes are read; at_ stays on the lead byte, so the message
      // points there.
      if (at_ + n > t_.size()) return Bad("a byte that is not UTF-8");
      const auto b1 = static_cast<uint8_t>(t_[at_ + 1]);
      if (b1 < low || b1 > high) return Bad("a byte that is not UTF-8");
      for (size_t k = 2; k < n; ++k) {
        const auto b = static_cast<uint8_t>(t_[at_ + k]);
        if (b < 0x80 || b > 0xBF) return Bad("a byte that is not UTF-8");
      }
      at_ += n;
    }
  }

  std::string_view t_;
  size_t at_ = 0;
  int depth_ = 0;
  std::string problem_;
};
