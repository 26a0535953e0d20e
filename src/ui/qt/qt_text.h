#pragma once
// Texts between the program (code page 932 bytes) and Qt (Unicode), and the program's
// font.
#include <QFont>
#include <QString>

#include "platform/ansi_string.h"
#include "ui/controls.h"

namespace ui::qt {

// For display: a byte that does not decode shows as U+FFFD.
QString Display(const AnsiString& text);
// For a dialog: each line break of SplitDialogLines becomes one "\n".
QString DialogText(const AnsiString& text);
// What the operator typed, in code page 932; a character the code page cannot hold
// becomes "?".
AnsiString Typed(const QString& text);
// The text before, edited so that it shows as after: the unchanged start and end keep
// their bytes (a byte that does not decode stays as it was), the changed middle is Typed.
AnsiString Edited(const AnsiString& before, const QString& after);

// The font of a control. The window's face, "ＭＳ Ｐゴシック", falls back to IPAPGothic
// (proportional, covers code page 932) where it is not installed.
QFont ProgramFont(const FontSpec& spec);

}  // namespace ui::qt
