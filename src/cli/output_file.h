#pragma once
// A file the command line writes for the operator (the log file, the report), made
// through the disk as it is before any layer of the run, and written in large blocks.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ansi_string.h"
#include "platform/disk.h"

class OutputFile {
 public:
  // How the file's text is written: as given, or as a text file for people on this
  // platform (with a byte-order mark and CR LF line ends where TextFilesWithCrlf says).
  enum class Form { kAsGiven, kTextForPeople };

  // Creates (or empties) path through disk (the current disk when null); the complaint
  // "<option> <given>: cannot be written (<reason>)" when it cannot.
  std::optional<std::string> Create(const char* option, const std::string& given, const AnsiString& path,
                                    Form form = Form::kAsGiven, platform::Disk* disk = nullptr);
  bool IsOpen() const { return file_ != nullptr; }
  // Adds text (UTF-8 lines, each ending in "\n", for kTextForPeople); written out in
  // blocks. Nothing when the file is not open.
  void Append(std::string_view text);
  // Writes out the rest and closes; the complaint when anything could not be written.
  std::optional<std::string> Close();

 private:
  void Flush();

  std::unique_ptr<platform::DiskFile> file_;
  std::string name_;
  AnsiString path_;
  std::string pending_;
  bool crlf_ = false;
  int64_t offset_ = 0;
  platform::OsError error_ = 0;
};

// The platform's text for an error of the operating system, in UTF-8: "<path>: <reason>".
std::string OsErrorUtf8(const AnsiString& path, platform::OsError err);
