// orvane-sample: writes a realistic set of the host program's data for demonstrations
// and benchmarks. Exit 0 on success, 1 when writing failed, 2 for bad usage.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sample_generator.h"

namespace {

constexpr const char* kUsage =
    "usage: orvane-sample [--size small|large] [--seed N] [--out DIR] [--extended-ids]\n"
    "                     [--members N] [--message-boards N] [--messages N]\n"
    "                     [--file-boards N] [--files N] [--max-file-size BYTES] [--no-odd-boards]\n"
    "                     [--descriptions PERCENT] [--mixed-case]\n"
    "Writes DIR/home/IDS.BBS, the message boards in DIR/msg and the file boards in DIR/files.\n"
    "DIR (default: sample) must not exist or be empty. --size small (the default) writes a few\n"
    "dozen members and a handful of boards; --size large 2000 members, 99 message boards of\n"
    "2000 messages and 20 file boards of 500 files up to 1 MB. The other options change one\n"
    "figure of the chosen size (--messages and --files per board; --descriptions: the share of\n"
    "entries with a long description, 75 by default). --mixed-case writes every name in lower\n"
    "case or capitalised, as copies from old media hold them.\n";

// Writes to stderr, so stdout stays free for the summary and for --help, and ends the process with
// 2. Being [[noreturn]], it lets a caller go straight on after refusing an argument.
[[noreturn]] void Usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "orvane-sample: %s\n", problem.c_str());
  std::fputs(kUsage, stderr);
  std::exit(2);
}

// strtoll stops at the first byte it cannot use, so *end tells "12x" from "12"; an empty text
// would also leave *end at NUL and has its own test. A value beyond long long comes back as
// LLONG_MAX, which the limit on figures in main then refuses.
long long Number(std::string_view option, const char* text) {
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (*text == '\0' || *end != '\0' || v < 0) Usage(std::string(option) + ": not a number: " + text);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  sample::Options options;
  options.shape = sample::SmallShape();
  options.out = "sample";
  // Each option is tied to its Shape field by a member pointer, so a new figure needs one row here
  // and its text in kUsage.
  static const struct {
    std::string_view name;
    int sample::Shape::*field;
  } kFigures[] = {{"--members", &sample::Shape::members},
                  {"--message-boards", &sample::Shape::message_boards},
                  {"--messages", &sample::Shape::messages_per_board},
                  {"--file-boards", &sample::Shape::file_boards},
                  {"--files", &sample::Shape::files_per_board},
                  {"--max-file-size", &sample::Shape::max_file_size},
                  {"--descriptions", &sample::Shape::description_percent}};
  // Figures apply after --size, wherever they stand.
  std::vector<std::pair<int sample::Shape::*, int>> figures;
  // Held back like the figures, because --size replaces the whole shape and would undo a change
  // made at once.
  bool no_odd_boards = false;

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--extended-ids") {
      options.extended_ids = true;
      continue;
    }
    if (arg == "--mixed-case") {
      options.mixed_case = true;
      continue;
    }
    if (arg == "--no-odd-boards") {
      no_odd_boards = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) Usage("unknown argument " + std::string(arg));
    // The options without a value were dealt with above, so whatever is left takes the next
    // argument, even one beginning with "--".
    if (i + 1 >= argc) Usage(std::string(arg) + ": value missing");
    const char* value = argv[++i];
    if (arg == "--size") {
      const std::string_view v = value;
      if (v == "small") {
        options.shape = sample::SmallShape();
      } else if (v == "large") {
        options.shape = sample::LargeShape();
      } else {
        Usage("--size: small or large");
      }
      continue;
    }
    if (arg == "--seed") {
      options.seed = static_cast<uint64_t>(Number(arg, value));
      continue;
    }
    if (arg == "--out") {
      options.out = value;
      continue;
    }
    bool known = false;
    for (const auto& f : kFigures) {
      if (arg != f.name) continue;
      const long long v = Number(arg, value);
      // Tested before the cast, so that the value fits an int; the range of each figure is judged
      // later by ClampShape.
      if (v > 1'000'000'000) Usage(std::string(arg) + ": too large");
      figures.emplace_back(f.field, static_cast<int>(v));
      known = true;
    }
    if (!known) Usage("unknown option " + std::string(arg));
  }
  // Applied in the order given, so the last of a repeated option wins. With "--members 50 --size
  // large" the 2000 members of the large shape become 50.
  for (const auto& [field, v] : figures) options.shape.*field = v;
  if (no_odd_boards) options.shape.odd_boards = false;

  // A figure that ClampShape refuses arrives here as an exception too, so --members 0 ends with 1
  // and not with 2.
  try {
    const sample::Summary summary = sample::Generate(options);
    std::printf("%s", sample::Describe(summary).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane-sample: %s\n", e.what());
    return 1;
  }
  return 0;
}
