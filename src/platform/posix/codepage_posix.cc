// Code page 932 conversions through glibc's iconv.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/codepage.h"

namespace platform {
namespace {

// One converter per direction, opened once; the program converts on one thread.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~Converter() { iconv_close(cd_); }
  iconv_t Handle() const { return cd_; }

  // Converts `in`; on a byte sequence that does not convert, calls on_bad(out, &pos)
  // which returns false to give up.
  template <typename OnBad>
  bool Run(std::string_view in, std::string* out, OnBad on_bad) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out->clear();
    out->reserve(in.size() * 3 / 2 + 8);
    size_t pos = 0;
    char buf[1024];
    while (pos < in.size()) {
      char* src = const_cast<char*>(in.data() + pos);
      size_t src_left = in.size() - pos;
      char* dst = buf;
      size_t dst_left = sizeof buf;
      const size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      const int err = errno;
      out->append(buf, dst - buf);
      pos = in.size() - src_left;
      if (r == static_cast<size_t>(-1) && err != E2BIG) {
        if (!on_bad(out, &pos)) return false;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return true;
  }

 private:
  iconv_t cd_;
};

// ASCII is the same bytes in code page 932 and in UTF-8.
bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

Converter& ToUtf8() {
  static Converter c("UTF-8", "CP932");
  return c;
}
Converter& ToCp932() {
  static Converter c("CP932", "UTF-8");
  return c;
}

// One code page 932 character in UTF-8 as iconv makes it, learnt at its first use.
struct Glyph {
  static constexpr int8_t kUnknown = -1, kBad = -2, kLead = -3;
  int8_t length = kUnknown;  // bytes of UTF-8, or one of the marks above
  char bytes[4] = {};
};

// The character of `length` (1 or 2) bytes at in, through iconv on its own: code page 932
// keeps no state between characters, so it converts alone as it does within a text. The
// converter is its own, so that a thread that writes the log out can learn while another
// converts other texts.
Glyph Learn(const char* in, size_t length) {
  static std::mutex learning;
  static Converter learner("UTF-8", "CP932");
  const std::lock_guard<std::mutex> lock(learning);
  iconv_t cd = learner.Handle();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buf[16];
  char* src = const_cast<char*>(in);
  size_t src_left = length;
  char* dst = buf;
  size_t dst_left = sizeof buf;
  const size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
  const int err = errno;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  Glyph g;
  const size_t made = static_cast<size_t>(dst - buf);
  if (r != static_cast<size_t>(-1) && src_left == 0 && made > 0 && made <= sizeof g.bytes) {
    g.length = static_cast<int8_t>(made);
    std::memcpy(g.bytes, buf, made);
  } else if (r == static_cast<size_t>(-1) && err == EINVAL && length == 1) {
    g.length = Glyph::kLead;  // the first byte of a double-byte character
  } else {
    g.length = Glyph::kBad;
  }
  return g;
}

// Whether none of the eight bytes of w is below 0x20 or from 0x80 up: printable ASCII
// (and DEL), the same bytes in code page 932 and in UTF-8, and no line break among them.
inline bool PrintableAscii8(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  return ((w | (w - kOnes * 0x20)) & kHigh) == 0;
}

}  // namespace

void AppendUtf8Lines(std::string_view cp932, std::string* out) {
  static Glyph singles[256];
  static Glyph* pairs = nullptr;  // 65536, kept for the life of the process
  if (!pairs) pairs = new Glyph[65536];
  const auto* in = reinterpret_cast<const uint8_t*>(cp932.data());
  const size_t n = cp932.size();
  // Written through a pointer into room for the longest result: no character makes
  // more than four bytes of UTF-8, and each glyph's four bytes are copied whole, so
  // three bytes of slack follow the last one.
  const size_t kept = out->size();
  out->resize(kept + 4 * n + 4);
  char* to = out->data() + kept;
  for (size_t i = 0; i < n;) {
    const uint8_t c = in[i];
    if (c >= 0x20 && c < 0x80) {
      // Printable ASCII, eight bytes at a time while they last.
      uint64_t w;
      if (i + 8 <= n && (std::memcpy(&w, in + i, 8), PrintableAscii8(w))) {
        std::memcpy(to, &w, 8);
        to += 8;
        i += 8;
      } else {
        *to++ = static_cast<char>(c);
        ++i;
      }
      continue;
    }
    const Glyph& g = singles[c];
    if (g.length == Glyph::kLead) {
      if (i + 1 < n) {
        Glyph& pair = pairs[c << 8 | in[i + 1]];
        if (pair.length == Glyph::kUnknown) pair = Learn(cp932.data() + i, 2);
        if (pair.length > 0) {
          std::memcpy(to, pair.bytes, 4);
          to += pair.length;
          i += 2;
          continue;
        }
      }
      // A lead byte at the end, or one whose pair does not decode, stays a raw byte.
    } else if (c == '\r' || c == '\n') {  // never learnt
      i += c == '\r' && i + 1 < n && in[i + 1] == '\n' ? 2 : 1;
      *to++ = '\n';
      continue;
    } else if (g.length > 0) {
      std::memcpy(to, g.bytes, 4);
      to += g.length;
      ++i;
      continue;
    } else if (g.length == Glyph::kUnknown) {
      singles[c] = Learn(cp932.data() + i, 1);
      continue;  // and again, now learnt
    }
    // A byte that does not decode stays a raw byte.
    *to++ = static_cast<char>(c);
    ++i;
  }
  *to++ = '\n';
  out->resize(static_cast<size_t>(to - out->data()));
}

std::optional<AnsiString> Utf8ToCp932(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::string out;
  if (!ToCp932().Run(utf8, &out, [](std::string*, size_t*) { return false; })) return std::nullopt;
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);  // the same bytes in both
  std::string out;
  ToUtf8().Run(cp932, &out, [&](std::string* o, size_t* pos) {
    o->push_back(cp932[*pos]);
    ++*pos;
    return true;
  });
  return out;
}

std::string Cp932ToDisplayUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  std::string out;
  ToUtf8().Run(cp932, &out, [](std::string* o, size_t* pos) {
    o->append("\xEF\xBF\xBD");
    ++*pos;
    return true;
  });
  return out;
}

}  // namespace platform
