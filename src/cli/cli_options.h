#pragma once
// The command line of velkaro-cli: options, the server address and one
// command with its arguments. Pure: nothing here touches the network or the
// disk, so every rule can be checked from a table.
#include <optional>
#include <string>
#include <vector>

#include "store/app_settings.h"

namespace velkaro::cli {

enum class CliCommand {
  List,          // ls [PATH]
  Get,           // get REMOTE [LOCAL]
  Put,           // put LOCAL [REMOTE]
  Quote,         // quote LINE...
  RunQueue,      // run-queue FILE.que
  MakeFolder,    // mkdir PATH...
  Remove,        // rm [-r] PATH...
  RemoveFolder,  // rmdir PATH...
  Move,          // mv FROM TO
  Chmod,         // chmod MODE PATH...
  Find,          // find WORD
};

// The answer run-queue gives when a file is already there.
enum class ExistsAnswer { Ask, Overwrite, Resume, Skip };

struct CliOptions {
  bool active = false;    // PORT instead of PASV
  bool utf8 = false;      // paths and commands in UTF-8 (UseUtf8)
  bool relative = false;  // bare names after changing folder (Relative)
  bool log = false;       // the session log on standard error
  bool resume = false;    // get/put continue a partial file
  TransferMode mode = TransferMode::Automatic;
  unsigned timeoutSeconds = 0;              // 0: the engine's own time-outs
  ExistsAnswer exists = ExistsAnswer::Ask;  // run-queue only
  bool recursive = false;                   // rm -r
  int chmodMode = 0;  // chmod: 0..777, the octal digits read as a decimal number

  std::string url;
  CliCommand command = CliCommand::List;
  std::vector<std::string> args;  // the command's arguments, UTF-8
};

struct CliParse {
  enum class Outcome { Run, Help, Version, Usage };
  Outcome outcome = Outcome::Usage;
  CliOptions options;
  std::string error;  // for Usage: what is wrong
};

// Parses the arguments after the program name. Options may stand anywhere
// before a "--"; everything after "--" is taken as it is.
CliParse parseCliArguments(const std::vector<std::string>& args);

// The help text (ends with a line feed).
std::string usageText();

// The name a command is typed as ("ls", "get", ...).
const char* commandName(CliCommand command);

// A chmod mode: one to three octal digits (a leading 0 allowed, "0644"), as
// the number whose decimal digits are those octal digits (644); nullopt
// otherwise.
std::optional<int> parseChmodMode(const std::string& text);

}  // namespace velkaro::cli
