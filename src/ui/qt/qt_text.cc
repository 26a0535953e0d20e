/*
 * Converts between code page 932 bytes and Qt strings, and keeps an edit from changing bytes the
 * operator did not touch. Edited uses Display to find the bytes behind the unchanged start and
 * end, and sends only the middle through Typed.
 */
#include "ui/qt/qt_text.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/codepage.h"
#include "ui/code_page_rule.h"
#include "ui/dialog_text.h"

namespace ui::qt {

QString Display(const AnsiString& text) { return QString::fromStdString(platform::Cp932ToDisplayUtf8(text)); }

QString DialogText(const AnsiString& text) {
  const std::vector<AnsiString> lines = SplitDialogLines(text);
  // Relies on SplitDialogLines giving at least one line, for an empty text too.
  QString shown = Display(lines.front());
  for (size_t i = 1; i < lines.size(); ++i) shown += QLatin1Char('\n') + Display(lines[i]);
  return shown;
}

AnsiString Typed(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  if (std::optional<AnsiString> all = platform::Utf8ToCp932(std::string_view(utf8.constData(), utf8.size())))
    return *all;
  // The text as a whole did not convert, so each character is tried alone and only those without
  // bytes become "?".
  AnsiString out;
  for (const uint c : text.toUcs4()) {
    const std::optional<AnsiString> cp = HeldBytes(c);
    out += cp ? *cp : AnsiString("?");
  }
  return out;
}

namespace {

// The count of leading bytes of text that show as shown; nullopt when none do.
std::optional<size_t> BytesShowingAsStart(const AnsiString& text, const QString& shown) {
  // Found by trial, since a shown character may stand for one byte or two.
  for (size_t n = 0; n <= text.size(); ++n)
    if (Display(text.substr(0, n)) == shown) return n;
  return std::nullopt;
}

// The count of trailing bytes of text that show as shown; nullopt when none do.
std::optional<size_t> BytesShowingAsEnd(const AnsiString& text, const QString& shown) {
  for (size_t n = 0; n <= text.size(); ++n)
    if (Display(text.substr(text.size() - n)) == shown) return n;
  return std::nullopt;
}

}  // namespace

AnsiString Edited(const AnsiString& before, const QString& after) {
  const QString shown = Display(before);
  const qsizetype most = std::min(shown.size(), after.size());
  qsizetype start = 0;
  while (start < most && shown[start] == after[start]) ++start;
  // Bounded by most - start so that the two runs cannot overlap: from "aa" to "aaa", start is 2
  // and end 0, leaving one "a" as typed.
  qsizetype end = 0;
  while (end < most - start && shown[shown.size() - 1 - end] == after[after.size() - 1 - end]) ++end;
  // Never between the two halves of a surrogate pair.
  if (start > 0 && shown[start - 1].isHighSurrogate()) --start;
  if (end > 0 && shown[shown.size() - end].isLowSurrogate()) --end;

  const std::optional<size_t> head = BytesShowingAsStart(before, shown.left(start));
  const std::optional<size_t> tail = BytesShowingAsEnd(before, shown.right(end));
  if (head && tail && *head + *tail <= before.size()) {
    AnsiString edited = before.substr(0, *head) + Typed(after.mid(start, after.size() - start - end)) +
                        before.substr(before.size() - *tail);
    // Joined pieces can decode differently at a seam, where a lead byte may take in the byte after
    // it; then the whole text is converted instead.
    if (Display(edited) == after) return edited;
  }
  return Typed(after);
}

QFont ProgramFont(const FontSpec& spec) {
  static const bool substituted = [] {
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), QStringList{QStringLiteral("IPAPGothic")});
    return true;
  }();
  (void)substituted;
  QFont font(Display(spec.name));
  font.setPixelSize(spec.height);
  font.setBold(spec.bold);
  return font;
}

}  // namespace ui::qt
