// How the hints name the program: its name alone when PATH finds this very program,
// otherwise the path it was started by.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/terminal.h"
#include "support/temp_dir.h"

namespace {

TEST(CommandAsTyped, TheNameWhenPathFindsThisProgramElseThePath) {
  TempDir dir;
  for (const char* file : {"bin/tool", "other/tool", "bin-link/.keep"}) {
    dir.Write(file, "#!/bin/sh\n");
    chmod(dir.PathOf(file).c_str(), 0755);
  }
  std::filesystem::create_symlink(dir.PathOf("bin/tool"), dir.PathOf("bin-link/tool"));
  const char* saved = getenv("PATH");
  const std::string old_path = saved ? saved : "";
  const struct {
    std::string path, argv0, shown;
  } kCases[] = {
      {dir.PathOf("bin"), dir.PathOf("bin/tool"), "tool"},                     // started by its full path
      {dir.PathOf("bin-link"), dir.PathOf("bin/tool"), "tool"},                // PATH holds a link to it
      {"/nowhere:" + dir.PathOf("bin"), dir.PathOf("bin/tool"), "tool"},       // found further on
      {dir.PathOf("other") + ":" + dir.PathOf("bin"), dir.PathOf("bin/tool"),  // PATH finds another first
       dir.PathOf("bin/tool")},
      {"/nowhere", dir.PathOf("bin/tool"), dir.PathOf("bin/tool")},  // not on PATH
      {"/nowhere", "./bin/tool", "./bin/tool"},                      // a relative path, as typed
      {"/nowhere", "tool", "tool"},                                  // a bare name came from PATH
      {"/nowhere", "", "tool"},
  };
  for (const auto& c : kCases) {
    setenv("PATH", c.path.c_str(), 1);
    EXPECT_EQ(platform::CommandAsTyped(c.argv0, "tool"), c.shown) << c.path << " " << c.argv0;
  }
  setenv("PATH", old_path.c_str(), 1);
}

}  // namespace
