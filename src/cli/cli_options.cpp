/*
 * Turns the arguments after the program name into a CliParse. Options are read wherever they stand
 * until "--", and everything else is collected as positionals: the server address, then a command
 * looked up in kCommands, then that command's arguments. The table supplies the argument-count
 * bounds, the synopsis in usage errors and help, and the name returned by commandName. After the
 * counts, each argument is checked for control characters and UTF-8, then option–command pairings
 * and chmod's mode are checked. Each problem returns a Usage outcome with its message.
 */
#include "cli/cli_options.h"

#include <cstddef>
#include <string_view>

#include "platform/codepage.h"

namespace velkaro::cli {

namespace {

// One row per command: the typed name, its enum value, the inclusive bounds on the argument count
// (address and command name not counted), and the synopsis printed in usage errors and the help
// text.
struct CommandInfo {
  const char* name;
  CliCommand command;
  std::size_t minArgs;
  std::size_t maxArgs;  // SIZE_MAX: no limit
  const char* synopsis;
};

// All bits set, so no argument count can exceed it as a maxArgs.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

constexpr CommandInfo kCommands[] = {
    {"ls", CliCommand::List, 0, 1, "ls [PATH]"},
    {"get", CliCommand::Get, 1, 2, "get REMOTE [LOCAL]"},
    {"put", CliCommand::Put, 1, 2, "put LOCAL [REMOTE]"},
    {"quote", CliCommand::Quote, 1, kAny, "quote LINE..."},
    {"run-queue", CliCommand::RunQueue, 1, 1, "run-queue FILE.que"},
    {"mkdir", CliCommand::MakeFolder, 1, kAny, "mkdir PATH..."},
    {"rm", CliCommand::Remove, 1, kAny, "rm [-r] PATH..."},
    {"rmdir", CliCommand::RemoveFolder, 1, kAny, "rmdir PATH..."},
    {"mv", CliCommand::Move, 2, 2, "mv FROM TO"},
    {"chmod", CliCommand::Chmod, 2, kAny, "chmod MODE PATH..."},
    {"find", CliCommand::Find, 1, 1, "find WORD"},
};

// Exact, case-sensitive match of the typed name; nullptr makes the parser report an unknown
// command.
const CommandInfo* findCommand(std::string_view name) {
  for (const CommandInfo& info : kCommands) {
    if (name == info.name) return &info;
  }
  return nullptr;
}

// Reverse lookup for commandName; a command without a row falls back to the first row, "ls".
const CommandInfo& infoOf(CliCommand command) {
  for (const CommandInfo& info : kCommands) {
    if (info.command == command) return info;
  }
  return kCommands[0];
}

// Seconds from 1 to one day; anything else is a typing error.
std::optional<unsigned> parseSeconds(std::string_view text) {
  // At most five digits keeps value at or below 99999, so it cannot wrap before the range check; a
  // sign or a space fails on its character.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // Example: "90" gives 90, while "0" and "86401" are rejected here.
  if (value < 1 || value > 86400) return std::nullopt;
  return value;
}

// Arguments become remote paths and command lines: they must be UTF-8 and
// free of control characters (a line break would end the FTP command).
std::string checkArgumentText(const std::string& arg) {
  // Bytes below 0x20 and DEL are rejected; bytes from 0x80 pass on to the UTF-8 check.
  for (unsigned char c : arg) {
    if (c < 0x20 || c == 0x7f) return "argument \"" + arg + "\" holds a control character";
  }
  bool lost = false;
  // Only the lost flag matters; the converted text is dropped.
  toWide(arg, CodePage::Utf8, &lost);
  if (lost) return "argument \"" + arg + "\" is not valid UTF-8";
  return {};
}

// The Usage result carries only the message; options read so far are not returned.
CliParse usage(std::string error) {
  CliParse parse;
  parse.outcome = CliParse::Outcome::Usage;
  parse.error = std::move(error);
  return parse;
}

}  // namespace

const char* commandName(CliCommand command) {
  return infoOf(command).name;
}

// A leading 0 is dropped only from a four-digit text, so "0644" becomes "644" while "00644" stays
// five digits and fails. Each digit must be 0 to 7: "755" gives 755, "0" gives 0, "8" and "" fail.
std::optional<int> parseChmodMode(const std::string& text) {
  std::string digits = text;
  if (digits.size() == 4 && digits[0] == '0') digits.erase(0, 1);
  if (digits.empty() || digits.size() > 3) return std::nullopt;
  int mode = 0;
  for (char c : digits) {
    if (c < '0' || c > '7') return std::nullopt;
    mode = mode * 10 + (c - '0');
  }
  return mode;
}

CliParse parseCliArguments(const std::vector<std::string>& args) {
  CliParse parse;
  CliOptions& o = parse.options;
  std::vector<std::string> positional;
  bool ascii = false;
  bool binary = false;
  bool recursiveFlag = false;

  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" or any text not starting with '-' is positional, and after "--" everything is, so
    // "-- -r" passes "-r" on as an argument.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> inlineValue;
    // Only long options take "=value": "--timeout=30" splits into "--timeout" and "30", while
    // "-r=x" keeps its whole text as the name and is reported unknown.
    if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    // Switches refuse an inline value ("--log=1" ends in "takes no value"); repeating a switch
    // changes nothing.
    auto flag = [&](bool& target) {
      if (inlineValue) return false;
      target = true;
      return true;
    };
    bool ok = true;
    // Help and version return at once, ahead of errors in later arguments, though an error in an
    // earlier option is reported first.
    if (name == "-h" || name == "--help") {
      parse.outcome = CliParse::Outcome::Help;
      return parse;
    } else if (name == "--version") {
      parse.outcome = CliParse::Outcome::Version;
      return parse;
    } else if (name == "--active") {
      ok = flag(o.active);
    } else if (name == "--utf8") {
      ok = flag(o.utf8);
    } else if (name == "--relative") {
      ok = flag(o.relative);
    } else if (name == "--log") {
      ok = flag(o.log);
    } else if (name == "--resume") {
      ok = flag(o.resume);
    } else if (name == "--ascii") {
      ok = flag(ascii);
    } else if (name == "--binary") {
      ok = flag(binary);
    } else if (name == "-r") {
      // Set directly because short names never get an inline value; a bundled form such as "-rf"
      // is an unknown option.
      recursiveFlag = true;
    } else if (name == "--exists") {
      std::string value;
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return usage("--exists needs overwrite, resume or skip");
      }
      if (value == "overwrite") {
        o.exists = ExistsAnswer::Overwrite;
      } else if (value == "resume") {
        o.exists = ExistsAnswer::Resume;
      } else if (value == "skip") {
        o.exists = ExistsAnswer::Skip;
      } else {
        return usage("--exists takes overwrite, resume or skip, not \"" + value + "\"");
      }
    } else if (name == "--timeout") {
      std::string value;
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return usage("--timeout needs a number of seconds");
      }
      std::optional<unsigned> seconds = parseSeconds(value);
      if (!seconds)
        return usage("--timeout takes whole seconds from 1 to 86400, not \"" + value + "\"");
      // A repeated --timeout or --exists keeps the last value given.
      o.timeoutSeconds = *seconds;
    } else {
      return usage("unknown option " + arg);
    }
    if (!ok) return usage("option " + name + " takes no value");
  }

  // Both type switches are gathered first so their conflict is found whatever their order; with
  // neither, mode stays Automatic.
  if (ascii && binary) return usage("--ascii and --binary exclude each other");
  if (ascii) o.mode = TransferMode::Ascii;
  if (binary) o.mode = TransferMode::Binary;

  if (positional.empty()) return usage("no server address given");
  // The address is taken as it stands; its form is not checked here.
  o.url = positional[0];
  if (positional.size() < 2) return usage("no command given");
  const CommandInfo* info = findCommand(positional[1]);
  if (!info) return usage("unknown command \"" + positional[1] + "\"");
  o.command = info->command;
  o.args.assign(positional.begin() + 2, positional.end());
  // Example: "mv a" has 1 argument against minArgs 2 and fails with "usage: mv FROM TO"; kAny
  // removes the upper bound.
  if (o.args.size() < info->minArgs || o.args.size() > info->maxArgs) {
    return usage(std::string("usage: ") + info->synopsis);
  }
  for (const std::string& arg : o.args) {
    if (std::string problem = checkArgumentText(arg); !problem.empty()) return usage(problem);
    // An empty path would be taken as the folder it is joined to ("rm -r ''"
    // would name the start folder itself); only quote's words may be empty.
    if (arg.empty() && o.command != CliCommand::Quote) {
      return usage(std::string("an empty argument names nothing (") + info->synopsis + ")");
    }
  }
  // These pairing checks come after the argument checks, so a bad argument is reported before a
  // misplaced option.
  if (o.resume && o.command != CliCommand::Get && o.command != CliCommand::Put) {
    return usage("--resume applies to get and put only");
  }
  if (o.exists != ExistsAnswer::Ask && o.command != CliCommand::RunQueue) {
    return usage("--exists applies to run-queue only");
  }
  if (recursiveFlag && o.command != CliCommand::Remove) return usage("-r applies to rm only");
  o.recursive = recursiveFlag;
  // The mode is parsed from the first argument and removed, leaving args as the paths; chmod's
  // minArgs of 2 leaves at least one path.
  if (o.command == CliCommand::Chmod) {
    std::optional<int> mode = parseChmodMode(o.args[0]);
    if (!mode) return usage("chmod takes an octal mode from 0 to 777, not \"" + o.args[0] + "\"");
    o.chmodMode = *mode;
    o.args.erase(o.args.begin());
  }
  parse.outcome = CliParse::Outcome::Run;
  return parse;
}

std::string usageText() {
  std::string text =
      "usage: velkaro-cli [options] ftp://[user[:password]@]host[:port]/[path] COMMAND [ARGS]\n"
      "\n"
      "commands:\n";
  // The command list comes from kCommands, so help shows the same synopses the usage errors print.
  for (const CommandInfo& info : kCommands) text += std::string("  ") + info.synopsis + "\n";
  text +=
      "\n"
      "options:\n"
      "  --active           active data connections (PORT) instead of passive (PASV)\n"
      "  --utf8             send paths and commands in UTF-8 instead of the ANSI code page\n"
      "  --relative         send bare names after changing into the folder\n"
      "  --ascii, --binary  transfer type (default: by extension)\n"
      "  --resume           get/put: continue a partial file\n"
      "  --exists ANSWER    run-queue: overwrite, resume or skip files that are there\n"
      "                     (default: resume where possible, else overwrite)\n"
      "  --timeout SECONDS  reply and data connection time-out\n"
      "  --log              the session log on standard error, each line after its colour\n"
      "  -h, --help         this text\n"
      "  --version          the program version\n"
      "\n"
      "Without a user name the log-on is anonymous. The path of the address is the\n"
      "folder to start in; relative REMOTE paths are taken from there.\n"
      "run-queue rewrites FILE.que at the end: finished items leave it, failed\n"
      "ones stay. find prints the folder and the name of each match.\n"
      "ls prints name, size, date and attributes separated by tabs; control\n"
      "characters and \"\\\" in names are written as \\xNN and \\\\,\n"
      "bidirectional controls as \\uNNNN.\n"
      "\n"
      "exit status: 0 success, 1 the command failed, 2 bad command line,\n"
      "3 no connection or log-on, 130 interrupted\n";
  return text;
}

}  // namespace velkaro::cli
