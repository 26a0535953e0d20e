#pragma once
// The status line the command line keeps on a terminal while a run or an undo goes on:
// one line on stderr that rewrites itself in place, at most a few times a second and
// whenever a step starts or ends. It shows the step, the board (n of N) and its title,
// the items and bytes done, the share of the step done, the rate and the time left,
// cut to the terminal's width. Whoever writes other text to the terminal clears it
// first (Clear), so the line never mixes with the log or the summary.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The columns a UTF-8 text takes on a terminal: a double-width (East Asian wide or
// full-width) character counts two, a combining mark none.
int DisplayColumns(std::string_view utf8);

// The longest head of a UTF-8 text that takes at most `columns` columns.
std::string CutToColumns(std::string_view utf8, int columns);

class ProgressLine {
 public:
  using Writer = std::function<void(std::string_view)>;
  using Columns = std::function<int()>;     // the terminal's width; 0 when unknown
  using Seconds = std::function<double()>;  // a steady clock

  ProgressLine(Writer write, Columns columns, Seconds now = {});

  // A step starts (and is drawn at once). items_total: the items it will handle, 0 when
  // not known; the share then comes from SetShare.
  void StepStarts(std::string step, int64_t items_total = 0);
  // The board the step is at: the n-th of `of` boards, its title in UTF-8.
  void BoardStarts(int n, int of, std::string title);
  // The items the step will handle, where known only after it started (0: not known).
  void ItemsAhead(int64_t items_total);
  void ItemsDone(int64_t items);
  void BytesDone(int64_t bytes);  // added to the step's bytes
  // The share of the step done, 0..1, where items cannot say it.
  void SetShare(double share);
  // The step is over (drawn at once with its final figures).
  void StepEnds();

  // Redraws when the last drawing is old enough.
  void Tick();
  // Takes the line off the terminal; the next Tick draws it again.
  void Clear();

  // The line for a terminal of `columns` columns (at most columns - 1 are used, so the
  // cursor never wraps).
  std::string Text(int columns) const;

 private:
  void Draw();
  double Now() const;
  double Share() const;

  Writer write_;
  Columns columns_;
  Seconds now_;
  std::string step_;
  int board_ = 0, boards_ = 0;
  std::string title_;
  int64_t items_ = 0, items_total_ = 0, bytes_ = 0;
  double share_ = -1;
  double step_started_ = 0;
  double last_drawn_ = -1;
  int shown_columns_ = 0;  // the columns of the line on the terminal; 0 when none is
};
