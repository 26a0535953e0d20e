/*
 * Text gathers in pending_ and goes out at offset_ in blocks of 64 KiB or more, between a Create
 * that succeeded and Close. The first failed write stays in error_ and later text is dropped. Only
 * Close reports it, so a caller that skips Close learns of no failure.
 */
#include "cli/output_file.h"

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/message_format.h"
#include "platform/process.h"
#include "platform/translate.h"

using platform::Format;

std::string OsErrorUtf8(const AnsiString& path, platform::OsError err) {
  return platform::Cp932ToUtf8(platform::OsErrorText(path, err));
}

std::optional<std::string> OutputFile::Create(const char* option, const std::string& given, const AnsiString& path,
                                              Form form, platform::Disk* disk) {
  if (const platform::OsError err = (disk ? *disk : platform::CurrentDisk()).Create(path, &file_))
    return Format(_("%s %s: cannot be written (%s)"), option, given, OsErrorUtf8(path, err));
  name_ = given;
  path_ = path;
  crlf_ = form == Form::kTextForPeople && platform::TextFilesWithCrlf();
  if (crlf_) pending_ = "\xEF\xBB\xBF";  // the byte-order mark of UTF-8
  return std::nullopt;
}

void OutputFile::Append(std::string_view text) {
  if (!file_) return;
  if (crlf_) {
    // Text must come with bare LF: "a\r\n" would go out as "a\r\r\n".
    for (char c : text) {
      if (c == '\n') pending_ += '\r';
      pending_ += c;
    }
  } else {
    pending_ += text;
  }
  if (pending_.size() >= (1 << 16)) Flush();
}

std::optional<std::string> OutputFile::Close() {
  if (!file_) return std::nullopt;
  Flush();
  const platform::OsError close_err = file_->Close();
  file_.reset();
  // An earlier write error outranks one from closing. With file_ already reset, a second Close
  // returns no complaint.
  if (!error_) error_ = close_err;
  if (!error_) return std::nullopt;
  return Format(_("%s could not be written (%s)"), name_, OsErrorUtf8(path_, error_));
}

void OutputFile::Flush() {
  int64_t done = 0;
  if (!error_ && !pending_.empty())
    error_ = file_->WriteAt(offset_, pending_.data(), static_cast<int64_t>(pending_.size()), &done);
  offset_ += done;
  pending_.clear();
}
