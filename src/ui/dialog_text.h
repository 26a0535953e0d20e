#pragma once
// The lines of a dialog's text. The program breaks a dialog's lines with LF CR; that
// pair, CR LF, and a lone CR or LF each end one line.
#include <vector>

#include "platform/ansi_string.h"

namespace ui {

std::vector<AnsiString> SplitDialogLines(const AnsiString& text);

}  // namespace ui
