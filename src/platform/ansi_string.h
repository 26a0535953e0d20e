#pragma once
// Text inside the program: code page 932 (Shift_JIS) bytes, exactly as they lie in
// the files of both host programs. Lengths, cuts and comparisons are in bytes.
#include <string>

using AnsiString = std::string;
