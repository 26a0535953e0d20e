// The readers and the member lookup over any IDS.BBS: every lookup ends with a member,
// "no such member", or the conversion error of a bad date; the file stays as it was.
#include "fuzz_world.h"
#include "orvane/source_data.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWorld& world = FuzzWorld::Get();
  world.Reset();
  InputParts in(data, size);
  const bool extended = in.Byte() & 1;
  const int32_t probe = static_cast<int8_t>(in.Byte());
  world.Write(world.HomeNative() + "IDS.BBS", in.Rest());
  const auto before = world.Snapshot();

  SourceData source;
  source.IdsExtra = extended ? 9 : 0;
  for (int32_t index : {-1, 0, 1, 2, probe}) {
    try {
      if (source.LoadMember(index)) {
        if (source.CurMember.ID.size() > 8 || source.CurMember.Handle.size() > 14 ||
            source.CurMember.Birthday.size() > 6 || source.CurMember.Level < 0 || source.CurMember.Level > 255)
          FuzzFail("member field wider than its field");
      }
    } catch (const platform::ConvertError&) {
      // A bad stored date: the run's error box.
    }
    // A lookup leaves no file open, also after an error: the next one opens afresh.
  }
  // The slot reads past the end as zeros.
  if (source.SrcFile.TryOpen(world.Home() + "IDS.BBS")) {
    const int64_t size = source.SrcFile.SizeInBytes();
    if (source.SrcReadInt(static_cast<int32_t>(size), 4) != 0) FuzzFail("read past the end is not 0");
    const AnsiString s = source.SrcReadStr(static_cast<int32_t>(size > 0 ? size - 1 : 0));
    if (s.size() > 255) FuzzFail("string longer than its length byte allows");
    source.SrcFile.Close();
  }
  world.CheckAfter(before);
  return 0;
}
