// The member conversion over any IDS.BBS, with the filters set from the input: it ends
// with User.dat of whole records, or with a platform error before User.dat is written.
#include <filesystem>

#include "fuzz_world.h"
#include "members/member_conversion.h"
#include "members/user_dat_record.h"
#include "platform/errors.h"
#include "support/recording_host.h"
#include "ui/controls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWorld& world = FuzzWorld::Get();
  world.Reset();
  InputParts in(data, size);
  // Bits 1 and 2 tick the boxes, 4 and 8 take the edit texts from the input instead of the valid
  // defaults, and 16 sets IdsExtra. A value of 5 ticks CheckBox4 and uses the input's level.
  const uint8_t options = in.Byte();
  // The parts must be taken in this order: a changed order gives saved inputs another meaning.
  const std::string_view level = in.Next();
  const std::string_view date = in.Next();
  world.Write(world.HomeNative() + "IDS.BBS", in.Rest());
  const auto before = world.Snapshot();

  ui::Form form("Form1", {0, 0, 604, 456});
  auto* check4 = form.Add<ui::CheckBox>("CheckBox4", &form, ui::Bounds{}, 0);
  auto* edit3 = form.Add<ui::Edit>("Edit3", &form, ui::Bounds{}, 1);
  auto* check5 = form.Add<ui::CheckBox>("CheckBox5", &form, ui::Bounds{}, 2);
  auto* edit5 = form.Add<ui::Edit>("Edit5", &form, ui::Bounds{}, 3);
  check4->SetChecked(options & 1);
  check5->SetChecked(options & 2);
  edit3->SetText(options & 4 ? AnsiString(level) : AnsiString("5"));
  edit5->SetText(options & 8 ? AnsiString(date) : AnsiString("99/01/01 00:00:00"));

  SourceData source;
  source.IdsExtra = options & 16 ? 9 : 0;
  MemberTable table;
  RecordingHost host;
  bool completed = false;
  // Only a platform error is an accepted ending; any other exception leaves the function and
  // counts as a finding.
  try {
    IDsConv(source, table, {*check4, *edit3, *check5, *edit5}, host);
    SaveUserDat(table, world.Target());
    // Reached only when the save has returned too, so a save that fails must leave no User.dat.
    completed = true;
  } catch (const platform::Error&) {
  }
  const std::string user_dat = world.TargetNative() + "User.dat";
  if (completed) {
    // A missing file makes file_size throw, which is reported as well. The cast comes first so
    // that the product is computed in 64 bits.
    if (std::filesystem::file_size(user_dat) != static_cast<uintmax_t>(table.MemberCount) * user::kSize)
      FuzzFail("User.dat is not MemberCount whole records");
  } else if (std::filesystem::exists(user_dat)) {
    FuzzFail("User.dat written by a run that failed");
  }
  world.CheckAfter(before);
  return 0;
}
