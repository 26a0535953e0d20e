#pragma once
// Number texts.
#include <cstdint>

#include "platform/ansi_string.h"

namespace platform {

// An optional "+" or "-", then decimal digits, within 32 bits; nothing else. Any other
// text raises ConvertError "'<text>' は数値ではありません".
int32_t StrToInt(const AnsiString& text);

AnsiString IntToStr(int64_t value);

// printf's "%.Nd": at least `digits` digits, zero-padded.
AnsiString ZeroPad(int64_t value, int digits);

// IntToStr(value) and ZeroPad(value, digits) appended to out, without a text of their own.
void AppendInt(AnsiString& out, int64_t value, int digits = 1);

// The longest text WriteDecimal makes.
inline constexpr int kMaxDecimal = 20;
// value in decimal, at least `digits` (up to kMaxDecimal) digits, zero-padded, written at
// `to`, which has room for kMaxDecimal bytes (all of them may be written over); returns
// the end. For the texts made by the thousand, straight into their buffer.
char* WriteDecimal(char* to, uint64_t value, int digits = 1);

}  // namespace platform
