// Code page 932 conversions through the Win32 API, with UTF-16 between the two sides.
#include "platform/codepage.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

constexpr UINT kCp932 = 932;

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Decodes `in` from `code_page`; false when some byte sequence does not decode. The
// Win32 table decodes the byte 80 to U+0080, which code page 932 does not define (nor
// glibc's table): it counts as a byte that does not decode, as on Linux.
bool StrictToUtf16(UINT code_page, std::string_view in, std::wstring* out) {
  if (code_page == kCp932 && in.find('\x80') != std::string_view::npos) {
    // Only a lone 80 is refused: as the second byte of a character it is valid.
    for (size_t i = 0; i < in.size(); ++i)
      if (static_cast<uint8_t>(in[i]) == 0x80 && !(i > 0 && IsLeadByteAt(in, i - 1))) return false;
  }
  out->assign(in.size(), L'\0');
  const int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()),
                                    out->data(), static_cast<int>(out->size()));
  if (n <= 0) return false;
  out->resize(n);
  return true;
}

std::string ToUtf8(std::wstring_view in) {
  if (in.empty()) return {};
  std::string out(in.size() * 3, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, in.data(), static_cast<int>(in.size()), out.data(),
                                    static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? n : 0);
  return out;
}

// Code page 932 to UTF-8 one character at a time from the first byte that does not
// decode; such a byte becomes `bad(byte)` and decoding goes on at the next byte.
template <typename OnBad>
std::string Decode(std::string_view cp932, OnBad bad) {
  std::wstring wide;
  if (StrictToUtf16(kCp932, cp932, &wide)) return ToUtf8(wide);
  std::string out;
  out.reserve(cp932.size() * 3 / 2 + 8);
  size_t pos = 0;
  while (pos < cp932.size()) {
    // The longest run of whole characters that decodes goes in one call.
    size_t end = pos;
    while (end < cp932.size()) {
      const size_t width = InLeadRange(static_cast<uint8_t>(cp932[end])) && end + 1 < cp932.size() ? 2 : 1;
      if (!StrictToUtf16(kCp932, cp932.substr(end, width), &wide)) break;
      end += width;
    }
    if (end > pos) {
      StrictToUtf16(kCp932, cp932.substr(pos, end - pos), &wide);
      out += ToUtf8(wide);
      pos = end;
    }
    if (pos < cp932.size()) {
      bad(&out, static_cast<char>(cp932[pos]));
      ++pos;
    }
  }
  return out;
}

// Characters that glibc's code page 932 table also encodes, one way, as the code of a
// look-alike (the wave dash as the full-width tilde's 81 60, and so on); the Win32 table
// refuses them. Taken here as that look-alike, so that both platforms write the same
// bytes for the same text.
wchar_t LookAlike(wchar_t c) {
  switch (c) {
    case L'\u301C':
      return L'\uFF5E';  // wave dash: 81 60
    case L'\u2016':
      return L'\u2225';  // double vertical line: 81 61
    case L'\u2212':
      return L'\uFF0D';  // minus sign: 81 7C
    case L'\u2014':
      return L'\u2015';  // em dash: 81 5C
    case L'\u00A2':
      return L'\uFFE0';  // cent sign: 81 91
    case L'\u00A3':
      return L'\uFFE1';  // pound sign: 81 92
    case L'\u00AC':
      return L'\uFFE2';  // not sign: 81 CA
    default:
      return c;
  }
}

}  // namespace

std::optional<AnsiString> Utf8ToCp932(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::wstring wide;
  if (!StrictToUtf16(CP_UTF8, utf8, &wide)) return std::nullopt;
  for (wchar_t& c : wide) c = LookAlike(c);
  std::string out(wide.size() * 2, '\0');
  BOOL used_default = FALSE;
  const int n = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                    out.data(), static_cast<int>(out.size()), nullptr, &used_default);
  if (n <= 0 || used_default) return std::nullopt;
  out.resize(n);
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  return Decode(cp932, [](std::string* out, char byte) { out->push_back(byte); });
}

void AppendUtf8Lines(std::string_view cp932, std::string* out) { AppendLines(Cp932ToUtf8(cp932), out); }

std::string Cp932ToDisplayUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  return Decode(cp932, [](std::string* out, char) { out->append("\xEF\xBF\xBD"); });
}

}  // namespace platform
