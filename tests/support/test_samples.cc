/*
 * Defines the samples, writes them for sharing and finds them again. WriteAll generates each
 * sample and then its summary file; TestSample looks for that summary in the shared folders, and
 * generates the sample itself when none has it. The summary is both the mark of a complete sample
 * and the source of the figures Written returns, so it must be written last and removed first.
 */
#include "support/test_samples.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace test_samples {
namespace {

// Paths are UTF-8 here on every system.
fs::path U8(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// Only the seed and the name differ between small samples; out stays unset until the sample is
// generated.
Definition Small(std::string name, uint64_t seed) {
  Definition d{std::move(name), Size::kSmall, {}};
  d.options.shape = sample::SmallShape();
  d.options.seed = seed;
  return d;
}

std::vector<Definition> Definitions() {
  std::vector<Definition> all = {Small("small-seed1", 1), Small("small-seed3", 3), Small("small-seed7", 7),
                                 Small("small-seed11", 11), Small("small-seed12", 12)};
  // Enough log lines that the command line waits on its output when nobody reads it.
  Definition large = Small("large-seed12", 12);
  // Small set kSmall; without this line WriteAll would write the sample with the small ones.
  large.size = Size::kLarge;
  large.options.shape.members = 400;
  large.options.shape.message_boards = 8;
  large.options.shape.messages_per_board = 150;
  large.options.shape.max_file_size = 4096;
  all.push_back(large);
  return all;
}

// The reference stays valid because All keeps its vector for the whole program run.
const Definition& Find(std::string_view name) {
  for (const Definition& d : All())
    if (d.name == name) return d;
  throw std::invalid_argument("no test sample is named " + std::string(name));
}

std::string SummaryPath(const std::string& folder, const std::string& name) {
  return folder + (folder.ends_with('/') ? "" : "/") + name + ".summary";
}

// sample::Describe read back; the text must be exactly what Describe writes of it.
sample::Summary ReadSummary(const std::string& path) {
  std::ifstream in(U8(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) throw std::runtime_error("cannot read " + path);
  sample::Summary s;
  // The keys must match the labels sample::Describe writes, letter for letter; a label not listed
  // here makes ReadSummary throw.
  const std::map<std::string, std::function<void(int64_t)>> fields = {
      {"members", [&](int64_t v) { s.members = static_cast<int>(v); }},
      {"message boards", [&](int64_t v) { s.message_boards = static_cast<int>(v); }},
      {"messages", [&](int64_t v) { s.messages = static_cast<int>(v); }},
      {"deleted messages", [&](int64_t v) { s.deleted_messages = static_cast<int>(v); }},
      {"guest messages", [&](int64_t v) { s.guest_messages = static_cast<int>(v); }},
      {"replies", [&](int64_t v) { s.replies = static_cast<int>(v); }},
      {"message text bytes", [&](int64_t v) { s.message_text_bytes = v; }},
      {"file boards", [&](int64_t v) { s.file_boards = static_cast<int>(v); }},
      {"file entries", [&](int64_t v) { s.file_entries = static_cast<int>(v); }},
      {"deleted entries", [&](int64_t v) { s.deleted_entries = static_cast<int>(v); }},
      {"missing files", [&](int64_t v) { s.missing_files = static_cast<int>(v); }},
      {"missing descriptions", [&](int64_t v) { s.missing_descriptions = static_cast<int>(v); }},
      {"file bytes", [&](int64_t v) { s.file_bytes = v; }},
      {"bytes written", [&](int64_t v) { s.total_bytes = v; }},
  };
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(": ");
    // For "members: 400" the colon is at 7, so the key is "members" and the number starts at 9.
    const auto field = colon == std::string::npos ? fields.end() : fields.find(line.substr(0, colon));
    if (field == fields.end()) throw std::runtime_error(path + ": unknown line \"" + line + "\"");
    field->second(std::stoll(line.substr(colon + 2)));
  }
  // Writing the parsed values out again catches what the loop lets through: a missing line leaves
  // its field at the default, and stoll ignores anything after the digits.
  if (sample::Describe(s) != text.str()) throw std::runtime_error(path + " is not a whole summary");
  return s;
}

// The folders ORVANE_SAMPLES names.
std::vector<std::string> SharedFolders() {
#ifdef _WIN32
  // A colon would split Windows paths at the drive letter.
  constexpr char kSeparator = ';';
#else
  constexpr char kSeparator = ':';
#endif
  std::vector<std::string> folders;
  const char* list = std::getenv("ORVANE_SAMPLES");
  if (!list) return folders;
  std::istringstream in(list);
  // Empty items are skipped and a final "/" is added where needed: "a::b/" gives "a/" and "b/".
  for (std::string folder; std::getline(in, folder, kSeparator);)
    if (!folder.empty()) folders.push_back(folder.ends_with('/') ? folder : folder + "/");
  return folders;
}

}  // namespace

const std::vector<Definition>& All() {
  // Built on the first call and shared after that, so references to its elements can be kept.
  static const std::vector<Definition> all = Definitions();
  return all;
}

void WriteAll(Size size, const std::string& folder) {
  fs::create_directories(U8(folder));
  for (const Definition& d : All()) {
    if (d.size != size) continue;
    const std::string summary = SummaryPath(folder, d.name);
    // The old summary goes before the folder is touched. If generation then fails, no summary is
    // left to make a half-written sample look complete.
    fs::remove(U8(summary));
    // A copy, since the shared definition is const and has no output folder.
    sample::Options options = d.options;
    const std::string out = (folder.ends_with('/') ? folder : folder + "/") + d.name;
    // Clears the earlier sample so that none of its files mix with the new ones.
    fs::remove_all(U8(out));
    options.out = U8(out);
    const std::string described = sample::Describe(sample::Generate(options));
    std::ofstream file(U8(summary), std::ios::binary | std::ios::trunc);
    file << described;
    // Closing flushes the buffer, so the test after it also sees errors that show only when the
    // last bytes are written.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + summary);
  }
}

}  // namespace test_samples

TestSample::TestSample(std::string_view name) {
  const test_samples::Definition& d = test_samples::Find(name);
  for (const std::string& folder : test_samples::SharedFolders()) {
    const std::string summary = test_samples::SummaryPath(folder, d.name);
    std::error_code error;
    // With the error_code, a folder that cannot be examined counts as one without the sample, and
    // the search goes on.
    if (!fs::exists(test_samples::U8(summary), error)) continue;
    folder_ = folder + d.name + "/";
    // A summary that is found but damaged throws here; neither later folders nor generation are
    // tried.
    written_ = test_samples::ReadSummary(summary);
    return;
  }
  // Held as a member so that the generated files last as long as this object; it stays null for a
  // shared sample, which is therefore not deleted.
  own_ = std::make_unique<TempDir>();
  sample::Options options = d.options;
  options.out = test_samples::U8(own_->PathOf(d.name));
  written_ = sample::Generate(options);
  folder_ = own_->PathOf(d.name + "/");
}
