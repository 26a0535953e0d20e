#pragma once
// Byte builders for the file board sources (FBOARDS.CFG, Filesnn.BBS, IDS.BBS) and the
// target index, all from the named offsets of the record headers, and a test fixture
// with a source folder, a target folder, IDS.BBS beside the program and a fixed clock.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "boards/board_tables.h"
#include "file_boards/files_idx_record.h"
#include "orvane/fboards_cfg_record.h"
#include "orvane/files_bbs_record.h"
#include "orvane/ids_record.h"
#include "orvane/source_data.h"
#include "platform/datetime.h"
#include "platform/file_services.h"
#include "platform/little_endian.h"
#include "platform/short_string.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace files_test {

// A length byte and the text at `offset`, whatever room the field has; the text must
// stay inside the record.
template <size_t N>
void PutText(std::array<uint8_t, N>& rec, int offset, std::string_view text) {
  EXPECT_LE(offset + 1 + text.size(), N) << "text leaves the record";
  rec[offset] = static_cast<uint8_t>(text.size());
  std::memcpy(&rec[offset + 1], text.data(), text.size());
}

template <size_t N>
std::string AsString(const std::array<uint8_t, N>& rec) {
  return std::string(reinterpret_cast<const char*>(rec.data()), N);
}

struct FBoardCfgBytes {
  std::array<uint8_t, fboards_cfg::kSize> b{};
  FBoardCfgBytes& Title(std::string_view s) {
    PutText(b, fboards_cfg::kTitle, s);
    return *this;
  }
  FBoardCfgBytes& Levels(uint8_t read, uint8_t write) {
    b[fboards_cfg::kReadLevel] = read;
    b[fboards_cfg::kWriteLevel] = write;
    return *this;
  }
  FBoardCfgBytes& Path(std::string_view s) {
    PutText(b, fboards_cfg::kPath, s);
    return *this;
  }
  std::string Bytes() const { return AsString(b); }
};

struct FilesEntryBytes {
  std::array<uint8_t, files_bbs::kSize> b{};
  FilesEntryBytes& FileName(std::string_view s) {
    PutText(b, files_bbs::kFileName, s);
    return *this;
  }
  FilesEntryBytes& Uploader(uint8_t v) {
    b[files_bbs::kUploader] = v;
    return *this;
  }
  FilesEntryBytes& Date(std::string_view s) {
    PutText(b, files_bbs::kDate, s);
    return *this;
  }
  FilesEntryBytes& Size(int32_t v) {
    platform::StoreLe32(&b[files_bbs::kFileSize], static_cast<uint32_t>(v));
    return *this;
  }
  FilesEntryBytes& Downloads(uint8_t v) {
    b[files_bbs::kDownloads] = v;
    return *this;
  }
  FilesEntryBytes& Description(std::string_view s) {
    PutText(b, files_bbs::kDescription, s);
    return *this;
  }
  std::string Bytes() const { return AsString(b); }
};

// A member record of IDS.BBS with valid log-in dates, so that the lookup succeeds.
struct MemberBytes {
  std::array<uint8_t, ids::kBaseSize> b{};
  MemberBytes() {
    for (int at : {ids::kLastLogin, ids::kLastNews, ids::kLastFileNews})
      platform::StoreLe32(&b[at], 0x26216000);  // 1999-01-01 12:00:00
  }
  MemberBytes& Id(std::string_view s) {
    PutText(b, ids::kId, s);
    return *this;
  }
  std::string Bytes() const { return AsString(b); }
};

// A target index record, as the converter must write it.
struct IdxBytes {
  std::array<uint8_t, files_idx::kSize> b{};
  IdxBytes() { b[files_idx::kOne] = 1; }
  IdxBytes& Deleted(uint8_t v) {
    b[files_idx::kDeleted] = v;
    return *this;
  }
  IdxBytes& Id(std::string_view s) {
    platform::PutShortString(&b[files_idx::kId], 8, s);
    return *this;
  }
  IdxBytes& Description(std::string_view s) {
    platform::PutShortString(&b[files_idx::kDescription], 60, s);
    return *this;
  }
  IdxBytes& Date(platform::TDateTime d) {
    platform::StoreDouble(&b[files_idx::kDate], d);
    return *this;
  }
  IdxBytes& FileName(std::string_view s) {
    platform::PutShortString(&b[files_idx::kFileName], 12, s);
    return *this;
  }
  IdxBytes& Size(int32_t v) {
    platform::StoreLe32(&b[files_idx::kFileSize], static_cast<uint32_t>(v));
    return *this;
  }
  IdxBytes& Downloads(int32_t v) {
    platform::StoreLe32(&b[files_idx::kDownloads], static_cast<uint32_t>(v));
    return *this;
  }
  std::string Bytes() const { return AsString(b); }
};

inline platform::TDateTime Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  platform::TDateTime day = 0, time = 0;
  EXPECT_TRUE(platform::TryEncodeDate(y, mo, d, &day));
  EXPECT_TRUE(platform::TryEncodeTime(h, mi, s, 0, &time));
  return platform::ComposeDateTime(day, time);
}

// Source folder ORV\, target folder PEL\ with File\ made, the program's folder PROG\,
// the clock fixed. Paths are program paths (code page 932, "\" between names).
class FileBoardsTest : public ::testing::Test {
 protected:
  static constexpr platform::TDateTime kNow = 45000.5;  // 2023-03-15 12:00:00

  void SetUp() override {
    platform::SetNowForTesting(&kNow);
    tmp.MakeDir("ORV");
    tmp.MakeDir("PEL/File");
    tmp.MakeDir("PROG");
    platform::SetProgramFolder(tmp.Ansi() + "PROG\\");
  }
  void TearDown() override { platform::SetNowForTesting(nullptr); }

  // Writes IDS.BBS beside the program with one record per ID.
  void WriteMembers(std::initializer_list<std::string_view> ids) {
    std::string bytes;
    for (auto id : ids) bytes += MemberBytes().Id(id).Bytes();
    tmp.Write("PROG/IDS.BBS", bytes);
  }

  // Record k (from 1) of a target index as bytes.
  std::string IdxRecord(std::string_view index_file, int k) {
    return tmp.Read(index_file).substr(static_cast<size_t>(k - 1) * files_idx::kSize, files_idx::kSize);
  }

  TempDir tmp;
  const AnsiString source_folder = tmp.Ansi() + "ORV\\";
  const AnsiString file_dir = tmp.Ansi() + "PEL\\File\\";
  const AnsiString fboards_path = tmp.Ansi() + "PEL\\FBoards.Dat";
  SourceData source;
  BoardTables tables;
  RecordingHost host;
};

}  // namespace files_test
