#pragma once
// Byte builders for the message board fixtures: source records built on zero-filled
// bytes from their named offsets, and readers of the target records.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "messages/mes_idx_record.h"
#include "orvane/boards_cfg_record.h"
#include "orvane/ids_record.h"
#include "orvane/mess_record.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/little_endian.h"
#include "support/open_handles.h"

// A zero-filled record whose fields are set at byte offsets. Strings are stored as the
// source stores them: a length byte and the text, whatever the field's capacity.
class RecordBytes {
 public:
  explicit RecordBytes(size_t size) : b_(size, '\0') {}
  RecordBytes& U8(int at, uint8_t v) {
    b_[at] = static_cast<char>(v);
    return *this;
  }
  RecordBytes& U16(int at, uint16_t v) {
    platform::StoreLe16(Raw(at), v);
    return *this;
  }
  RecordBytes& I32(int at, int32_t v) {
    platform::StoreLe32(Raw(at), static_cast<uint32_t>(v));
    return *this;
  }
  RecordBytes& Str(int at, std::string_view text) {
    if (at + 1 + text.size() > b_.size()) throw std::logic_error("string runs past the record");
    b_[at] = static_cast<char>(text.size());
    b_.replace(at + 1, text.size(), text);
    return *this;
  }
  const std::string& bytes() const { return b_; }

 private:
  uint8_t* Raw(int at) { return reinterpret_cast<uint8_t*>(b_.data()) + at; }
  std::string b_;
};

// A member record of IDS.BBS with valid log-in dates (1999-01-01 12:00) and an empty
// sign-on text, so that the lookup converts it.
inline std::string MemberRecord(std::string_view id, std::string_view handle) {
  constexpr int32_t kDosDate = 0x26216000;
  RecordBytes r(ids::kBaseSize);
  r.Str(ids::kId, id).Str(ids::kHandle, handle);
  r.I32(ids::kLastLogin, kDosDate).I32(ids::kLastNews, kDosDate).I32(ids::kLastFileNews, kDosDate);
  return r.bytes();
}

// A record of BOARDS.CFG.
struct BoardCfg {
  std::string title, name, sigop;
  uint8_t read = 0, write = 0;
  std::string Bytes() const {
    RecordBytes r(boards_cfg::kSize);
    r.Str(boards_cfg::kTitle, title).U8(boards_cfg::kReadLevel, read).U8(boards_cfg::kWriteLevel, write);
    r.Str(boards_cfg::kName, name).Str(boards_cfg::kSigOp, sigop);
    return r.bytes();
  }
};

// One source message: its index fields and its text span.
struct SourceMessage {
  uint16_t number = 1;
  uint16_t author = 1;
  uint16_t delete_mark = 0;
  std::string title = "T";
  std::string date_text = "1999/01/02 03:04:05";
  uint16_t reply_to = 0;
  std::string body = "body";  // the bytes after the 8 skipped ones, up to the next text
};

// MESSnn.BBS and MESSnn.TXT for a list of messages: each text is 8 header bytes
// ("HDR" + 5 bytes) and then its body, one after the other; TextPos points at the header.
struct SourceBoard {
  std::string index, text;
  std::vector<int32_t> text_pos;  // TextPos of each record, in order

  SourceBoard& Add(const SourceMessage& m) {
    const int32_t pos = static_cast<int32_t>(text.size());
    text += std::string("HDR\x01\x02\x03\x04\x05", mess::kTextSkip) + m.body;
    return AddRecord(m, pos);
  }
  // A record whose TextPos is given as is; the text file is not touched.
  SourceBoard& AddRecord(const SourceMessage& m, int32_t pos) {
    RecordBytes r(mess::kSize);
    r.U16(mess::kNumber, m.number).U16(mess::kAuthor, m.author).U16(mess::kDeleteMark, m.delete_mark);
    r.Str(mess::kTitle, m.title).Str(mess::kDateText, m.date_text).U16(mess::kReplyTo, m.reply_to);
    r.I32(mess::kTextPos, pos);
    index += r.bytes();
    text_pos.push_back(pos);
    return *this;
  }
};

// A record of MESnn.IDX as read back from the target.
struct StoredMessage {
  explicit StoredMessage(std::string_view rec) : raw(rec) {}
  const uint8_t* p() const { return reinterpret_cast<const uint8_t*>(raw.data()); }
  uint8_t deleted() const { return p()[mes_idx::kDeleted]; }
  std::string Str(int at) const { return raw.substr(at + 1, p()[at]); }
  std::string id() const { return Str(mes_idx::kId); }
  std::string handle() const { return Str(mes_idx::kHandle); }
  std::string title() const { return Str(mes_idx::kTitle); }
  double date() const { return platform::LoadDouble(p() + mes_idx::kDate); }
  int32_t text_offset() const { return static_cast<int32_t>(platform::LoadLe32(p() + mes_idx::kTextOffset)); }
  int32_t text_length() const { return static_cast<int32_t>(platform::LoadLe32(p() + mes_idx::kTextLength)); }
  std::string raw;
};

// The records of a MESnn.IDX file's bytes.
inline std::vector<StoredMessage> StoredMessages(const std::string& idx) {
  std::vector<StoredMessage> out;
  for (size_t at = 0; at + mes_idx::kSize <= idx.size(); at += mes_idx::kSize)
    out.emplace_back(std::string_view(idx).substr(at, mes_idx::kSize));
  return out;
}

// The process's open file descriptors: a call that closes what it opens leaves it as
// it was.
inline int OpenDescriptors() { return OpenHandles(); }

// The platform error that f raises, as its kind and its UTF-8 message.
inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::InOutError& e) {
    return "InOutError: " + platform::Cp932ToUtf8(e.Message());
  } catch (const platform::ConvertError& e) {
    return "ConvertError: " + platform::Cp932ToUtf8(e.Message());
  }
  return "(no error)";
}
