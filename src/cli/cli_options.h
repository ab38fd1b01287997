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
  List,   // ls [PATH]
  Get,    // get REMOTE [LOCAL]
  Put,    // put LOCAL [REMOTE]
  Quote,  // quote LINE...
};

struct CliOptions {
  bool active = false;    // PORT instead of PASV
  bool utf8 = false;      // paths and commands in UTF-8 (UseUtf8)
  bool relative = false;  // bare names after changing folder (Relative)
  bool log = false;       // the session log on standard error
  bool resume = false;    // get/put continue a partial file
  TransferMode mode = TransferMode::Automatic;
  unsigned timeoutSeconds = 0;  // 0: the engine's own time-outs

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

}  // namespace velkaro::cli
