// Code page 932 conversions through glibc's iconv.
#include <iconv.h>

#include <cerrno>
#include <stdexcept>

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

}  // namespace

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
