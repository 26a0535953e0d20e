/*
 * Holds one command text for the whole process, quoted when it is set, so hints can print it as it
 * is. ProgramCommand returns a reference to that same string, which a later SetProgramCommand
 * changes.
 */
#include "cli/program_command.h"

#include "platform/process.h"
#include "platform/terminal.h"

namespace {

constexpr char kName[] = "orvane2pellux-cli";

std::string& Command() {
  static std::string command = kName;
  return command;
}

// Whether a shell takes the text as one word as it stands.
bool Plain(const std::string& text) {
  for (char c : text) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string("-_./+,:@%").find(c) != std::string::npos || static_cast<unsigned char>(c) >= 0x80;
    if (!safe) return false;
  }
  // Empty text needs quotes too: bare, it would be no word at all.
  return !text.empty();
}

}  // namespace

void SetProgramCommand(const std::string& argv0) {
  std::string command = platform::CommandAsTyped(argv0, kName);
  Command() = Plain(command) ? command : platform::ShellQuoted(command);
}

const std::string& ProgramCommand() { return Command(); }
