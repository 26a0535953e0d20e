/*
 * Keeps one status line on a terminal by overwriting it after a carriage return. The calls that
 * report progress store figures, and Text composes the line from them when a step starts or ends,
 * or on a Tick at least 0.2 seconds after the last drawing. StepStarts has to come first, as
 * nothing is drawn while step_ is empty. shown_columns_ holds the width of the line on screen, so
 * that a shorter redraw or Clear can blank all of it.
 */
#include "cli/progress_line.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// How often the line may be redrawn.
constexpr double kInterval = 0.2;

// The next code point of a UTF-8 text at *at; a byte that does not decode is taken
// alone, as U+FFFD (a terminal shows it as one).
char32_t NextCodePoint(std::string_view s, size_t* at) {
  const auto b = static_cast<unsigned char>(s[*at]);
  const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // The bounds test comes before the loop reads ahead, so a character cut off at the end of the
  // text counts as undecodable. So does a stray continuation byte (0x80 to 0xBF), whose extra is
  // 0.
  bool whole = b < 0x80 || (extra > 0 && *at + extra < s.size());
  for (int i = 1; whole && i <= extra; ++i) whole = (static_cast<unsigned char>(s[*at + i]) & 0xC0) == 0x80;
  if (extra == 0 || !whole) {
    ++*at;
    return whole ? b : 0xFFFD;
  }
  // The mask keeps the lead byte's payload bits: E3 81 82 starts as 0x3, becomes 0xC1, then
  // 0x3042.
  char32_t c = b & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) c = (c << 6) | (static_cast<unsigned char>(s[*at + i]) & 0x3F);
  *at += extra + 1;
  return c;
}

int CodePointColumns(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
  if ((c >= 0x300 && c <= 0x36F) || (c >= 0x200B && c <= 0x200F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x3099 ||
      c == 0x309A)
    return 0;
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
                    (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
                    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                    (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
                    (c >= 0x20000 && c <= 0x3FFFD);
  return wide ? 2 : 1;
}

std::string Thousands(int64_t n) {
  std::string digits = std::to_string(n < 0 ? 0 : n);
  // Works from the right so earlier positions stay valid: 1234567 becomes 1234,567, then
  // 1,234,567.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

std::string Bytes(double bytes) {
  const char* units[] = {"B", "kB", "MB", "GB", "TB"};
  int unit = 0;
  while (bytes >= 1000 && unit < 4) {
    bytes /= 1000;
    ++unit;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
  return buf;
}

std::string Duration(double seconds) {
  // Rounds to the nearest second: 3725.6 becomes 3726, shown as 1:02:06.
  const auto s = static_cast<int64_t>(seconds + 0.5);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return buf;
}

}  // namespace

int DisplayColumns(std::string_view utf8) {
  int columns = 0;
  for (size_t at = 0; at < utf8.size();) columns += CodePointColumns(NextCodePoint(utf8, &at));
  return columns;
}

std::string CutToColumns(std::string_view utf8, int columns) {
  int used = 0;
  size_t at = 0;
  while (at < utf8.size()) {
    size_t next = at;
    const int w = CodePointColumns(NextCodePoint(utf8, &next));
    // A wide character with one column left ends the text, while a combining mark after the last
    // character that fits is still taken, as its width is 0.
    if (used + w > columns) break;
    used += w;
    at = next;
  }
  return std::string(utf8.substr(0, at));
}

ProgressLine::ProgressLine(Writer write, Columns columns, Seconds now)
    : write_(std::move(write)), columns_(std::move(columns)), now_(std::move(now)) {}

double ProgressLine::Now() const {
  if (now_) return now_();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ProgressLine::StepStarts(std::string step, int64_t items_total) {
  step_ = std::move(step);
  board_ = boards_ = 0;
  title_.clear();
  items_ = bytes_ = 0;
  items_total_ = items_total;
  share_ = -1;
  step_started_ = Now();
  Draw();
}

void ProgressLine::BoardStarts(int n, int of, std::string title) {
  board_ = n;
  boards_ = of;
  title_ = std::move(title);
  // Goes through Tick, not Draw, so a run of short boards cannot redraw the line for each one.
  Tick();
}

void ProgressLine::ItemsAhead(int64_t items_total) { items_total_ = items_total; }
// Replaces the count where BytesDone adds, so callers pass the step's running total.
void ProgressLine::ItemsDone(int64_t items) { items_ = items; }
void ProgressLine::BytesDone(int64_t bytes) { bytes_ += bytes; }
void ProgressLine::SetShare(double share) { share_ = std::clamp(share, 0.0, 1.0); }

void ProgressLine::StepEnds() {
  share_ = 1;
  // Lifts a count that fell short, such as 95 of 100, to the total; a higher count stays.
  if (items_total_ > 0) items_ = std::max(items_, items_total_);
  Draw();
}

double ProgressLine::Share() const {
  // A share given by SetShare outranks the item counts until the next StepStarts sets it back to
  // -1.
  if (share_ >= 0) return share_;
  if (items_total_ > 0) return std::min(1.0, static_cast<double>(items_) / static_cast<double>(items_total_));
  return -1;
}

void ProgressLine::Tick() {
  if (last_drawn_ < 0 || Now() - last_drawn_ >= kInterval) Draw();
}

void ProgressLine::Clear() {
  if (shown_columns_ == 0) return;
  write_("\r" + std::string(static_cast<size_t>(shown_columns_), ' ') + "\r");
  shown_columns_ = 0;
}

void ProgressLine::Draw() {
  if (step_.empty()) return;
  const int width = columns_ ? columns_() : 0;
  const std::string text = Text(width > 0 ? width : 80);
  const int columns = DisplayColumns(text);
  // Spaces over what is left of a longer line drawn before.
  const std::string pad(static_cast<size_t>(std::max(0, shown_columns_ - columns)), ' ');
  write_("\r" + text + pad);
  // At least 1, because 0 tells Clear that no line is on the terminal.
  shown_columns_ = std::max(columns, 1);
  last_drawn_ = Now();
}

std::string ProgressLine::Text(int columns) const {
  const int room = std::max(columns - 1, 1);
  const double share = Share();
  const double elapsed = std::max(Now() - step_started_, 0.0);
  // The head names where the run is; the board's title is cut first when the line is
  // too long, then the figures from the right.
  std::string head = step_;
  if (boards_ > 0) head += " " + std::to_string(board_) + "/" + std::to_string(boards_);
  std::vector<std::string> figures;
  figures.push_back(Thousands(items_) + (items_total_ > 0 ? "/" + Thousands(items_total_) : "") + " items");
  figures.push_back(Bytes(static_cast<double>(bytes_)));
  if (share >= 0) figures.push_back(std::to_string(static_cast<int>(share * 100)) + "%");
  if (elapsed > 0) figures.push_back(Bytes(static_cast<double>(bytes_) / elapsed) + "/s");
  // Assumes the rest goes at the same pace: 30 seconds at a share of 0.25 gives 30 * 0.75 / 0.25 =
  // 90, shown as 0:01:30 left. A share of 0 would divide by zero.
  if (share > 0 && share < 1 && elapsed >= 1)
    figures.push_back(Duration(elapsed * (1 - share) / share) + " left");
  else if (share >= 1)
    figures.push_back(Duration(elapsed));
  std::string tail;
  for (const std::string& f : figures) tail += "  " + f;

  const int head_columns = DisplayColumns(head);
  const int tail_columns = DisplayColumns(tail);
  if (!title_.empty()) {
    // The 1 is the blank before the title. With room 79, head 12 and tail 40, left is 26, so a
    // title of 30 columns is cut to 25 plus "~". Below 4 columns the title is dropped.
    const int left = room - head_columns - 1 - tail_columns;
    if (left >= 4) {
      const int title_columns = DisplayColumns(title_);
      head += " " + (title_columns <= left ? title_ : CutToColumns(title_, left - 1) + "~");
    }
  }
  return CutToColumns(head + tail, room);
}
