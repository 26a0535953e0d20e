#pragma once
// The message dialogs' fixed texts, the same in every window, and the lines of a
// dialog's text. The program breaks a dialog's lines with LF CR; that pair, CR LF, and a
// lone CR or LF each end one line. The fixed texts are UTF-8, for the toolkits.
#include <vector>

#include "platform/ansi_string.h"

namespace ui {

// The folder-failure dialog: error icon, one default button; Escape does nothing.
inline constexpr char kRetryTitle[] = "エラー";
inline constexpr char kRetryButton[] = "再試行(&R)";
// The information dialog: information icon, one default button.
inline constexpr char kInformationTitle[] = "情報";
// The one button of the information dialog and of the error box (titled with the
// program's name).
inline constexpr char kOkButton[] = "OK";

std::vector<AnsiString> SplitDialogLines(const AnsiString& text);

}  // namespace ui
