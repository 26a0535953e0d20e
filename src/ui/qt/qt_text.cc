#include "ui/qt/qt_text.h"

#include <optional>
#include <string_view>

#include <QList>
#include <QStringList>

#include "platform/codepage.h"
#include "ui/dialog_text.h"

namespace ui::qt {

QString Display(const AnsiString& text) { return QString::fromStdString(platform::Cp932ToDisplayUtf8(text)); }

QString DialogText(const AnsiString& text) {
  const std::vector<AnsiString> lines = SplitDialogLines(text);
  QString shown = Display(lines.front());
  for (size_t i = 1; i < lines.size(); ++i) shown += QLatin1Char('\n') + Display(lines[i]);
  return shown;
}

AnsiString Typed(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  if (std::optional<AnsiString> all = platform::Utf8ToCp932(std::string_view(utf8.constData(), utf8.size())))
    return *all;
  AnsiString out;
  for (const uint c : text.toUcs4()) {
    const QByteArray one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1).toUtf8();
    const std::optional<AnsiString> cp = platform::Utf8ToCp932(std::string_view(one.constData(), one.size()));
    out += cp ? *cp : AnsiString("?");
  }
  return out;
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
