// io-floor: the reads and writes of the message step without the conversion, for
// bench/run.sh. For every board's MESSnn.BBS and MESSnn.TXT in SOURCE it makes
// TARGET/MES/MESnn.IDX and MESnn.TXT as the step does, with the same calls and buffers:
// the index read in blocks of the source slot's size and its records written out a
// record run at a time; the text read a megabyte at a time and passed through the
// store's text buffer, which is written out whenever it is full. The bytes written are
// not converted (the index gets zeros), so its time is what any conversion that reads
// and writes through a program's memory pays before it looks at a single message. All
// of it is done on one thread; the step itself hands its writes to a second one.
//
//   io-floor SOURCE TARGET
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "messages/mes_idx_record.h"
#include "messages/message_conversion.h"
#include "messages/message_store.h"
#include "orvane/mess_record.h"
#include "orvane/source_slot.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

int OpenOrFail(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) Fail(path);
  return fd;
}

// Reads the whole file in blocks of `block` bytes; each block goes to `use`.
template <typename Use>
int64_t ReadAll(const std::string& path, char* buffer, int64_t block, Use use) {
  const int fd = OpenOrFail(path, O_RDONLY);
  int64_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, static_cast<size_t>(block), offset);
    if (n < 0) Fail(path);
    if (n == 0) break;
    use(buffer, n);
    offset += n;
  }
  ::close(fd);
  return offset;
}

void WriteOrFail(int fd, const char* bytes, int64_t length, int64_t offset, const std::string& path) {
  while (length > 0) {
    const ssize_t n = ::pwrite(fd, bytes, static_cast<size_t>(length), offset);
    if (n <= 0) Fail(path);
    bytes += n;
    length -= n;
    offset += n;
  }
}

void Board(const std::string& source, const std::string& target, const std::string& nn) {
  static std::vector<char> read_block(kMessageTextBlock), text_buffer(MessageStore::kTextBuffer),
      index_run(MessageStore::kIndexBuffer);

  // The index: its records counted, as many records of the target's size written.
  const int64_t records =
      ReadAll(source + "/MESS" + nn + ".BBS", read_block.data(), SourceSlot::kBlock, [](const char*, int64_t) {}) /
      mess::kSize;
  const std::string index_path = target + "/MES/MES" + nn + ".IDX";
  const int index = OpenOrFail(index_path, O_WRONLY | O_CREAT | O_TRUNC);
  const int64_t index_bytes = records * mes_idx::kSize;
  for (int64_t at = 0; at < index_bytes; at += static_cast<int64_t>(index_run.size()))
    WriteOrFail(index, index_run.data(), std::min<int64_t>(index_run.size(), index_bytes - at), at, index_path);
  ::close(index);

  // The text: through the text buffer.
  const std::string text_path = target + "/MES/MES" + nn + ".TXT";
  const int text = OpenOrFail(text_path, O_WRONLY | O_CREAT | O_TRUNC);
  size_t held = 0;
  int64_t written = 0;
  ReadAll(source + "/MESS" + nn + ".TXT", read_block.data(), kMessageTextBlock, [&](const char* bytes, int64_t n) {
    while (n > 0) {
      const size_t take = std::min<size_t>(static_cast<size_t>(n), text_buffer.size() - held);
      std::memcpy(text_buffer.data() + held, bytes, take);
      held += take;
      bytes += take;
      n -= static_cast<int64_t>(take);
      if (held == text_buffer.size()) {
        WriteOrFail(text, text_buffer.data(), static_cast<int64_t>(held), written, text_path);
        written += static_cast<int64_t>(held);
        held = 0;
      }
    }
  });
  WriteOrFail(text, text_buffer.data(), static_cast<int64_t>(held), written, text_path);
  ::close(text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: io-floor SOURCE TARGET\n");
    return 2;
  }
  const std::string source = argv[1], target = argv[2];
  if (::mkdir((target + "/MES").c_str(), 0755) != 0) Fail(target + "/MES");
  DIR* dir = ::opendir(source.c_str());
  if (!dir) Fail(source);
  std::vector<std::string> boards;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() == 10 && name.compare(0, 4, "MESS") == 0 && name.compare(6, 4, ".BBS") == 0)
      boards.push_back(name.substr(4, 2));
  }
  ::closedir(dir);
  std::sort(boards.begin(), boards.end());
  for (const std::string& nn : boards) Board(source, target, nn);
  return 0;
}
