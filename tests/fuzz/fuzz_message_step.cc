// The message step over any BOARDS.CFG and board 1's MESS01.BBS and MESS01.TXT: it ends
// completed or with a platform error, and the store on disk stays consistent.
#include "fuzz_world.h"
#include "messages/board_list.h"
#include "messages/message_conversion.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "support/recording_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWorld& world = FuzzWorld::Get();
  world.Reset();
  world.WriteMembers(3);
  InputParts in(data, size);
  world.Write(world.SourceNative() + "BOARDS.CFG", in.Next());
  world.Write(world.SourceNative() + "MESS01.BBS", in.Next());
  world.Write(world.SourceNative() + "MESS01.TXT", in.Rest());
  const auto before = world.Snapshot();

  SourceData source;
  BoardTables tables;
  RecordingHost host;
  const AnsiString mes_dir = world.Target() + "MES\\";
  platform::CreateDir(mes_dir);
  try {
    const bool listed = MESBLconv(source, tables, host, world.Source());
    for (int n = 1; n <= 99; ++n)
      if (tables.MesBoards[n - 1].Visible) MESconv(source, tables, mes_dir, host, n, world.Source());
    if (listed) MBoardM(tables, world.Target());
  } catch (const platform::Error&) {
  }
  world.CheckTargetStores();
  world.CheckAfter(before);
  return 0;
}
