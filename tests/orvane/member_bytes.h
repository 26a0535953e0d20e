#pragma once
// Builds IDS.BBS records for tests from the named offsets of source/ids_record.h: a
// zero-filled record of 345 + extra bytes with only the fields under test set. The
// three stored dates start valid (1999-01-01 12:00:00), since a zero date does not
// convert; set them to 0 to see that error.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "orvane/ids_record.h"
#include "platform/little_endian.h"

// An MS-DOS date-time: date in the high 16 bits, time (seconds / 2) in the low 16 bits.
constexpr uint32_t Dos(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return uint32_t(year - 1980) << 25 | uint32_t(month) << 21 | uint32_t(day) << 16 | uint32_t(hour) << 11 |
         uint32_t(minute) << 5 | uint32_t(second / 2);
}

class MemberBytes {
 public:
  explicit MemberBytes(int extra = 0) : b_(ids::kBaseSize + extra), x_(extra) {
    LastLogin(Dos(1999, 1, 1, 12)).LastNews(Dos(1999, 1, 1, 12)).LastFileNews(Dos(1999, 1, 1, 12));
  }

  MemberBytes& Id(std::string_view s) { return Str(ids::kId, s); }
  MemberBytes& LastLogin(uint32_t dos) { return Le32(ids::kLastLogin, dos); }
  MemberBytes& LastNews(uint32_t dos) { return Le32(ids::kLastNews, dos); }
  MemberBytes& LastFileNews(uint32_t dos) { return Le32(ids::kLastFileNews, dos); }
  MemberBytes& Password(std::string_view s) { return Str(ids::kPassword, s); }
  MemberBytes& Level(uint8_t v) { return Byte(ids::kLevel, v); }
  MemberBytes& OtherText(std::string_view s) { return Str(ids::kOtherText, s); }
  MemberBytes& Memo(std::string_view s) { return Str(ids::kMemo, s); }
  // Byte i (0..12) of the flag bits.
  MemberBytes& FlagByte(int i, uint8_t v) { return Byte(ids::kFlags + i, v); }
  MemberBytes& SignOn(std::string_view s) { return Str(ids::kSignOn + x_, s); }
  MemberBytes& Bell(uint8_t v) { return Byte(ids::kTelegramBell + x_, v); }
  MemberBytes& Hobby(std::string_view s) { return Str(ids::kHobby + x_, s); }
  MemberBytes& Address(std::string_view s) { return Str(ids::kAddress + x_, s); }
  MemberBytes& Phone(std::string_view s) { return Str(ids::kPhone + x_, s); }
  MemberBytes& Birthday(std::string_view s) { return Str(ids::kBirthday + x_, s); }
  MemberBytes& Handle(std::string_view s) { return Str(ids::kHandle + x_, s); }

  // A length byte and the text; text that would run past the record is left out, so the
  // length byte may promise more than the record holds.
  MemberBytes& Str(int offset, std::string_view s, int length = -1) {
    b_[offset] = static_cast<uint8_t>(length < 0 ? s.size() : length);
    for (size_t i = 0; i < s.size() && offset + 1 + i < b_.size(); ++i) b_[offset + 1 + i] = static_cast<uint8_t>(s[i]);
    return *this;
  }
  MemberBytes& Byte(int offset, uint8_t v) {
    b_[offset] = v;
    return *this;
  }
  MemberBytes& Le32(int offset, uint32_t v) {
    platform::StoreLe32(b_.data() + offset, v);
    return *this;
  }

  const std::vector<uint8_t>& Bytes() const { return b_; }

 private:
  std::vector<uint8_t> b_;
  int x_;
};

// The records one after the other, as IDS.BBS holds them.
inline std::string IdsBytes(std::initializer_list<MemberBytes> records) {
  std::string out;
  for (const auto& r : records) out.append(r.Bytes().begin(), r.Bytes().end());
  return out;
}
