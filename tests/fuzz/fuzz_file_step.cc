// The file step over any FBOARDS.CFG and Files01.BBS, with a board folder GAME holding
// stored files and descriptions: it ends completed or with a platform error, writes
// nothing outside the target and program folders, and leaves whole index records.
#include "file_boards/file_board_list.h"
#include "file_boards/file_conversion.h"
#include "fuzz_world.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "support/recording_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWorld& world = FuzzWorld::Get();
  world.Reset();
  world.WriteMembers(3);
  InputParts in(data, size);
  world.Write(world.SourceNative() + "FBOARDS.CFG", in.Next());
  world.Write(world.SourceNative() + "Files01.BBS", in.Rest());
  for (int i = 1; i <= 3; ++i) {
    world.Write(world.SourceNative() + "GAME/FILE000" + std::to_string(i) + ".BIN", std::string(i * 10, 'f'));
    world.Write(world.SourceNative() + "GAME/MESS/MESS000" + std::to_string(i) + ".TXT", "description");
  }
  const auto before = world.Snapshot();

  SourceData source;
  BoardTables tables;
  RecordingHost host;
  const AnsiString file_dir = world.Target() + "File\\";
  platform::CreateDir(file_dir);
  try {
    FbsRead(source, tables, file_dir, world.Target() + "FBoards.Dat", host, world.Source());
    for (int n = 1; n <= 99; ++n)
      if (tables.FileBoards[n].Visible) FConv(source, tables, file_dir, host, n, world.Source());
    SaveFBoardsDat(tables, world.Target() + "FBoards.Dat");
  } catch (const platform::Error&) {
  }
  world.CheckTargetStores();
  world.CheckAfter(before);
  return 0;
}
