// Child processes crash on purpose and the report they leave is checked.

// GCC 12 with the sanitizers on warns falsely inside <regex>.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <pwd.h>
#include <signal.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crash_child.h"
#include "fixtures/temp_dir.h"

#if defined(__x86_64__)

namespace velkaro::test {
namespace {

namespace fs = std::filesystem;

// The crasher's path, given by the VELKARO_CRASHER macro; runCrasher takes it as a path and the
// tests canonicalise it.
const std::string kCrasher = VELKARO_CRASHER;
// Every report must end with exactly this; readReport checks it is at the end and appears once.
const std::string kTrailer = "\r\n===== [end of errorlog.txt] =====\r\n";

// Splits on CR LF only. Empty lines between breaks are kept, e.g. "a\r\n\r\nb" gives "a", "", "b",
// and readReport relies on this to find where the stack dump ends. A final CR LF adds no empty
// last line.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

size_t countOf(const std::string& text, const std::string& what) {
  size_t count = 0;
  // The search resumes one past each match, so overlapping matches count: "aaa" holds "aa" twice.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

std::string repeat(const std::string& piece, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += piece;
  return result;
}

uint64_t hexValue(const std::string& digits) {
  // Base 16; callers pass only digits a regex has already matched.
  return std::stoull(digits, nullptr, 16);
}

// The values the checks below pick out of a report.
struct ReportFacts {
  std::string program, exceptionName, code, module;
  uint64_t rip = 0;
  uint64_t faultAddress = 0;
  // The section number from the fault's section:offset field, read as hex; 0 when the module is
  // unknown.
  int faultSection = 0;
  std::string faultPath;
  // Taken from the Context section, so the tests can compare them with the header's address.
  uint64_t registerRip = 0, registerRsp = 0;
  std::vector<std::string> modulePaths;
  // The raw lines of the Stack dump, in order.
  std::vector<std::string> stackLines;
  std::string codeBytes;
};

// Checks the layout every report shares and collects its facts.
void readReport(const std::string& text, ReportFacts* facts) {
  // Groups: 1 program, 2 exception name, 3 code, 4 module, 5 instruction address, 6 fault address,
  // 7 section, 8 offset (unused), 9 module path.
  static const std::regex header(
      "^(.+) caused (.+) \\(0x([0-9a-f]{8})\\) \r\n\r\nin module (.+) at 0033:([0-9a-f]{16})\\."
      "\r\n\r\nFault Address:\r\n([0-9A-F]{16}) ([0-9A-F]{4}):([0-9A-F]{8}) (.*)\r\n\r\n"
      "Call Stack:\r\n");
  std::smatch m;
  // 13 is the length of "Call Stack:\r\n". If the marker is missing, npos + 13 wraps to 12, so
  // head is the first 12 characters and the match fails.
  const std::string head = text.substr(0, text.find("Call Stack:\r\n") + 13);
  ASSERT_TRUE(std::regex_match(head, m, header)) << head;
  facts->program = m[1];
  facts->exceptionName = m[2];
  facts->code = m[3];
  facts->module = m[4];
  facts->rip = hexValue(m[5]);
  facts->faultAddress = hexValue(m[6]);
  facts->faultSection = std::stoi(m[7], nullptr, 16);
  facts->faultPath = m[9];

  // The sections, in order, each once; the trailer ends the file.
  size_t at = 0;
  // Each marker is searched from the end of the previous one, so the sections must come in this
  // order, e.g. "Operating system:  " only after ", run by ".
  for (const char* marker :
       {"Call Stack:\r\n", "\r\n\r\nError occurred at ", ", run by ",
        "Operating system:  ", " processor(s), type ", "% memory in use.\r\n",
        " MBytes physical memory.\r\n", " MBytes physical memory free.\r\n",
        " MBytes paging file.\r\n", " MBytes paging file free.\r\n",
        " MBytes user address space.\r\n", " MBytes user address space free.\r\n",
        "\r\nContext:\r\n", "\r\nBytes at CS:EIP:\r\n", "\r\n\r\nStack:\r\n", "Module 1\r\n"}) {
    const size_t found = text.find(marker, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << marker;
    at = found + std::string(marker).size();
  }
  // The order check above allows repeats, so these two are also counted.
  EXPECT_EQ(countOf(text, "Fault Address:"), 1u);
  EXPECT_EQ(countOf(text, "Context:"), 1u);
  ASSERT_GE(text.size(), kTrailer.size());
  EXPECT_EQ(text.substr(text.size() - kTrailer.size()), kTrailer);
  EXPECT_EQ(countOf(text, "===== [end of"), 1u);

  const std::vector<std::string> lines = splitLines(text);
  size_t i = 0;
  // Call stack: code address, frame pointer, section:offset, module path.
  while (i < lines.size() && lines[i] != "Call Stack:") ++i;
  static const std::regex frame("([0-9A-F]{16}) ([0-9A-F]{16}) ([0-9A-F]{4}):([0-9A-F]{8}) ?(.*)");
  // The first frame must be the line right after "Call Stack:".
  ASSERT_LT(++i, lines.size());
  ASSERT_TRUE(std::regex_match(lines[i], m, frame)) << lines[i];
  // Frames then run until the first line that does not match the frame layout.
  EXPECT_EQ(hexValue(m[1]), facts->rip) << "the walk starts at the faulting instruction";
  while (i < lines.size() && std::regex_match(lines[i], frame)) ++i;

  // Registers in their four-line layout, then the rest of the x86-64 set.
  while (i < lines.size() && lines[i] != "Context:") ++i;
  // The Context line plus seven register lines; line i + 6 is not checked.
  ASSERT_LT(i + 7, lines.size());
  const std::string reg = "0x[0-9a-f]{16}";
  EXPECT_TRUE(std::regex_match(lines[i + 1],
                               std::regex("RDI:    " + reg + "  RSI: " + reg + "  RAX:   " + reg)))
      << lines[i + 1];
  EXPECT_TRUE(std::regex_match(lines[i + 2],
                               std::regex("RBX:    " + reg + "  RCX: " + reg + "  RDX:   " + reg)))
      << lines[i + 2];
  // Asserted rather than expected, because the captured value is used below.
  ASSERT_TRUE(std::regex_match(
      lines[i + 3], m, std::regex("RIP:    0x([0-9a-f]{16})  RBP: " + reg + "  SegCs: 0x00000033")))
      << lines[i + 3];
  facts->registerRip = hexValue(m[1]);
  ASSERT_TRUE(std::regex_match(
      lines[i + 4], m, std::regex("RFlags: " + reg + "  RSP: 0x([0-9a-f]{16})  SegSs: 0x0000002b")))
      << lines[i + 4];
  facts->registerRsp = hexValue(m[1]);
  EXPECT_TRUE(std::regex_match(lines[i + 5],
                               std::regex("R8:     " + reg + "  R9:  " + reg + "  R10:   " + reg)));
  EXPECT_TRUE(std::regex_match(lines[i + 7], std::regex("R14:    " + reg + "  R15: " + reg)));

  // Sixteen code bytes, "??" where they cannot be read.
  while (i < lines.size() && lines[i] != "Bytes at CS:EIP:") ++i;
  ASSERT_LT(i + 1, lines.size());
  facts->codeBytes = lines[i + 1];
  // Exactly sixteen entries, each followed by one space.
  EXPECT_TRUE(std::regex_match(facts->codeBytes, std::regex("(([0-9a-f]{2}|\\?\\?) ){16}")))
      << facts->codeBytes;

  // Stack lines: address, up to four words, padding for missing words, the bytes as characters.
  while (i < lines.size() && lines[i] != "Stack:") ++i;
  // Each line is 20 characters of address, four 17-character word columns
  // (blank for missing words) and eight characters per word present.
  static const std::regex stackLine("0x([0-9a-f]{16}): ((?:[0-9a-f]{16} ){1,4})");
  uint64_t expectedAddress = 0;
  // The dump ends at the first empty line.
  for (++i; i < lines.size() && !lines[i].empty(); ++i) {
    const std::string& line = lines[i];
    ASSERT_TRUE(std::regex_search(line, m, stackLine, std::regex_constants::match_continuous))
        << line;
    // One word needs at least 20 + 68 + 8 = 96 characters.
    ASSERT_GE(line.size(), 20u + 4 * 17 + 8) << line;
    // The count comes from the length: a 104-character line gives (104 - 88) / 8 = 2 words.
    const size_t words = (line.size() - 20 - 4 * 17) / 8;
    ASSERT_TRUE(words >= 1 && words <= 4 && (line.size() - 20 - 4 * 17) % 8 == 0) << line;
    EXPECT_GE(static_cast<size_t>(m[2].length()), words * 17) << line;
    // The columns after the words present must be blank: with 2 words, 34 spaces from column 54.
    EXPECT_EQ(line.substr(20 + words * 17, (4 - words) * 17), std::string((4 - words) * 17, ' '));
    const uint64_t address = hexValue(m[1]);
    if (!facts->stackLines.empty()) {
      EXPECT_EQ(address, expectedAddress);
    }
    // Each line covers four 8-byte words, so the next line starts 32 bytes higher; the check
    // applies from the second line on.
    expectedAddress = address + 32;
    facts->stackLines.push_back(line);
  }
  // At most 768 lines.
  EXPECT_LE(facts->stackLines.size(), 3072u / 4);

  // Modules, numbered from 1, eleven lines each.
  while (i < lines.size() && lines[i] != "Module 1") ++i;
  int number = 1;
  // Headings must count up 1, 2, 3 and so on; the loop stops at the first line that does not match
  // the next number.
  for (; i < lines.size() && lines[i] == "Module " + std::to_string(number); ++number) {
    // Each block is twelve lines: heading, path, nine detail lines and a blank separator.
    ASSERT_LT(i + 11, lines.size());
    facts->modulePaths.push_back(lines[i + 1]);
    EXPECT_TRUE(std::regex_match(
        lines[i + 2], std::regex("Image Base: 0x[0-9a-f]{16}  Image Size: 0x[0-9a-f]{8}")))
        << lines[i + 2];
    // Checksum and time stamp must both be zero.
    EXPECT_EQ(lines[i + 3], "Checksum:   0x00000000  Time Stamp: 0x00000000");
    // The size is digits padded to at least ten characters; the file time may be empty.
    EXPECT_TRUE(std::regex_match(
        lines[i + 4],
        std::regex(
            "File Size:  [0-9][0-9 ]{9,}  File Time:  (\\d+/\\d+/\\d{4} \\d\\d:\\d\\d:\\d\\d)?")))
        << lines[i + 4];
    EXPECT_EQ(lines[i + 5], "Version Information:");
    EXPECT_EQ(lines[i + 6], "   Company:    ");
    EXPECT_EQ(lines[i + 10], "   ProdVer:    ");
    EXPECT_EQ(lines[i + 11], "");
    i += 12;
  }
  // number ends one past the last module, so more than 2 means at least two modules were listed.
  EXPECT_GT(number, 2) << "at least the program and the C library";
}

class CrashReport : public ::testing::Test {
 protected:
  // The crasher writes into this existing, empty folder, which folderEntries later lists.
  void SetUp() override { fs::create_directory(folder_); }

  std::string reportText() {
    std::string problem;
    // A decoding problem fails the test, but the (then empty) text is still returned.
    std::string text = decodeReport(readFileBytes(folder_ / "errorlog.txt"), &problem);
    EXPECT_EQ(problem, "");
    return text;
  }

  std::vector<std::string> folderEntries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempDir temp_;
  // Initialised from temp_, which is constructed first because it is declared first.
  fs::path folder_ = temp_ / "program";
};

// Where the fault is expected: in the crasher itself, in the C library, or at an address with no
// module.
enum class Where { Crasher, CLibrary, Unknown };

struct CrashCase {
  const char* kind;
  int signal;  // the signal the process ends with
  const char* exceptionName;
  const char* code;
  Where module;
  // The detail text comes right before " caused an access violation.\r\n".
  const char* accessDetail;  // the detail line, or null when there is none
};

// Makes gtest print a case as its kind only.
void PrintTo(const CrashCase& c, std::ostream* os) {
  *os << c.kind;
}

class CrashKinds : public CrashReport, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashKinds, ReportNamesTheFaultAndItsModule) {
  const CrashCase& c = GetParam();
  const ChildOutcome outcome = runCrasher(kCrasher, c.kind, folder_);
  // Every case must end by a signal; otherwise the exit code and stderr are shown.
  ASSERT_TRUE(outcome.signaled) << "exit " << outcome.exitCode << ": " << outcome.errorOutput;
  EXPECT_EQ(outcome.signal, c.signal) << strsignal(outcome.signal);
  EXPECT_EQ(outcome.errorOutput.find("Error creating exception report"), std::string::npos);
  // Only the report itself: no temporary file is left behind.
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"errorlog.txt"});

  const std::string text = reportText();
  ReportFacts facts;
  ASSERT_NO_FATAL_FAILURE(readReport(text, &facts));
  EXPECT_EQ(facts.program, "diag_crasher");
  EXPECT_EQ(facts.exceptionName, c.exceptionName);
  EXPECT_EQ(facts.code, c.code);
  // In every case the fault address and the Context RIP equal the header address.
  EXPECT_EQ(facts.faultAddress, facts.rip);
  EXPECT_EQ(facts.registerRip, facts.rip);

  switch (c.module) {
    case Where::Crasher:
      EXPECT_EQ(facts.module, "diag_crasher");
      EXPECT_EQ(facts.faultPath, fs::canonical(kCrasher).string());
      EXPECT_GT(facts.faultSection, 0);
      EXPECT_EQ(facts.codeBytes.find("??"), std::string::npos) << "code bytes are readable";
      break;
    case Where::CLibrary:
      EXPECT_EQ(facts.module.rfind("libc.so", 0), 0u) << facts.module;
      EXPECT_GT(facts.faultSection, 0);
      break;
    case Where::Unknown:
      EXPECT_EQ(facts.module, "Unknown");
      EXPECT_EQ(facts.faultSection, 0);
      EXPECT_EQ(facts.faultPath, "");
      EXPECT_EQ(facts.codeBytes, repeat("?? ", 16)) << "nothing is mapped there";
      break;
  }

  const std::string detail = " caused an access violation.\r\n";
  if (c.accessDetail != nullptr) {
    // Between the system section and the registers.
    const size_t at = text.find(std::string("\r\n") + c.accessDetail + detail);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 1500);
    EXPECT_LT(text.find(" MBytes user address space free.\r\n"), at);
    EXPECT_GT(text.find("\r\nContext:\r\n"), at);
  } else {
    EXPECT_EQ(text.find(detail), std::string::npos);
  }

  // A stack pointer inside its stack gives a dump starting right there.
  if (c.code != std::string("c00000fd")) {
    ASSERT_FALSE(facts.stackLines.empty());
    // substr(2, 16) skips "0x" in the first stack line; the + 7 skips "RSP: 0x" to reach the
    // register's sixteen digits.
    EXPECT_EQ(facts.stackLines[0].substr(2, 16), text.substr(text.find("RSP: 0x") + 7, 16));
  }
  const std::string self = fs::canonical(kCrasher).string();
  // The crasher's own canonical path must be among the listed modules.
  EXPECT_NE(std::find(facts.modulePaths.begin(), facts.modulePaths.end(), self),
            facts.modulePaths.end());
}

constexpr char kNullWrite[] = "Write to location 0000000000000000";
constexpr char kNullRead[] = "Read from location 0000000000000000";

// Each test is named after its kind, e.g.
// Kinds/CrashKinds.ReportNamesTheFaultAndItsModule/nullwrite.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CrashKinds,
    ::testing::Values(
        CrashCase{"nullwrite", SIGSEGV, "an Access Violation", "c0000005", Where::Crasher,
                  kNullWrite},
        CrashCase{"nullcall", SIGSEGV, "an Access Violation", "c0000005", Where::Unknown,
                  kNullRead},
        CrashCase{"divzero", SIGFPE, "an Integer Divide by Zero", "c0000094", Where::Crasher,
                  nullptr},
        CrashCase{"stackoverflow", SIGSEGV, "a Stack Overflow", "c00000fd", Where::Crasher,
                  nullptr},
        CrashCase{"threadoverflow", SIGSEGV, "a Stack Overflow", "c00000fd", Where::Crasher,
                  nullptr},
        CrashCase{"abort", SIGABRT, "an Unknown exception type", "40000015", Where::CLibrary,
                  nullptr},
        CrashCase{"uncaught", SIGABRT, "a Microsoft C++ Exception", "e06d7363", Where::CLibrary,
                  nullptr},
        CrashCase{"illegal", SIGILL, "an Illegal Instruction", "c000001d", Where::Crasher, nullptr},
        CrashCase{"trap", SIGTRAP, "a Breakpoint", "80000003", Where::Crasher, nullptr},
        CrashCase{"buserror", SIGBUS, "an In Page Error", "c0000006", Where::Crasher, nullptr},
        // A recovered access violation, then a division by zero that ends the
        // process: the report keeps the first.
        CrashCase{"twofaults", SIGFPE, "an Access Violation", "c0000005", Where::Crasher,
                  kNullWrite},
        // Two threads fault together: one whole report, not cut short by the other.
        CrashCase{"twothreads", SIGSEGV, "an Access Violation", "c0000005", Where::Crasher,
                  kNullWrite}),
    [](const ::testing::TestParamInfo<CrashCase>& c) { return std::string(c.param.kind); });

// "M/D/YYYY HH:MM:SS" as local time.
time_t parseReportTime(const std::string& text) {
  struct tm fields = {};
  char tail = 0;
  // Month first and a four-digit year; the time must be followed directly by '.', or -1 is
  // returned.
  if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &fields.tm_mon, &fields.tm_mday,
                  &fields.tm_year, &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &tail) != 7 ||
      tail != '.') {
    return -1;
  }
  // struct tm counts months from 0 and years from 1900.
  fields.tm_mon -= 1;
  fields.tm_year -= 1900;
  // Lets mktime decide whether daylight saving time applies.
  fields.tm_isdst = -1;
  return mktime(&fields);
}

TEST_F(CrashReport, SystemSectionDescribesThisMachineAndReplacesAnOldReport) {
  // A report already in the folder must be replaced, not appended to.
  writeFileBytes(folder_ / "errorlog.txt", "an old report");
  const time_t before = time(nullptr);
  const ChildOutcome outcome = runCrasher(kCrasher, "nullwrite", folder_);
  const time_t after = time(nullptr);
  ASSERT_TRUE(outcome.signaled) << outcome.errorOutput;
  const std::string text = reportText();
  const std::vector<std::string> lines = splitLines(text);
  auto lineStarting = [&lines](const std::string& prefix) {
    for (const std::string& line : lines) {
      if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    }
    return std::string("(missing)");
  };

  const time_t occurred = parseReportTime(lineStarting("Error occurred at "));
  EXPECT_GE(occurred, before - 1);  // seconds are rounded down to an even number
  EXPECT_LE(occurred, after);
  // A failed parse gives -1, which is odd and so also fails here.
  EXPECT_EQ(occurred % 2, 0);

  struct passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  const std::string self = fs::canonical(kCrasher).string();
  // The program's path and user stand alone on one line, ending with '.'.
  EXPECT_NE(std::find(lines.begin(), lines.end(), self + ", run by " + user->pw_name + "."),
            lines.end());

  struct utsname uts;
  ASSERT_EQ(uname(&uts), 0);
  unsigned major = 0, minor = 0, patch = 0;
  // Only the first three numbers are read; missing parts stay 0 and any text after them is
  // ignored.
  std::sscanf(uts.release, "%u.%u.%u", &major, &minor, &patch);
  const std::string os = lineStarting("Operating system:  ");
  const std::string version = " (" + std::to_string(major) + "." + std::to_string(minor) + "." +
                              std::to_string(patch) + ").";
  ASSERT_GT(os.size(), version.size());
  EXPECT_EQ(os.substr(os.size() - version.size()), version);
  const std::string osName = os.substr(0, os.size() - version.size());
  const std::string release = readFileBytes("/etc/os-release");
  // The name must appear in /etc/os-release, or else equal the kernel's name.
  EXPECT_TRUE(release.find(osName) != std::string::npos || osName == uts.sysname) << osName;

  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " processor(s), type 8664."),
            lines.end());
  const uint64_t physical =
      static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  // Rounded up to whole MiB: one byte over 1 MiB gives 2.
  EXPECT_NE(
      std::find(lines.begin(), lines.end(),
                std::to_string((physical + (1 << 20) - 1) >> 20) + " MBytes physical memory."),
      lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "134217728 MBytes user address space."),
            lines.end());
  int load = -1;
  for (const std::string& line : lines) {
    // std::stoi reads the leading number of the line; the last matching line wins.
    if (line.find("% memory in use.") != std::string::npos) load = std::stoi(line);
  }
  EXPECT_GE(load, 0);
  EXPECT_LE(load, 100);
}

// A folder beside the crasher, so that the copy runs even where the temp
// folder does not allow programs to run; removed with everything in it.
// Its path is empty when it cannot be made.
class FolderBesideCrasher {
 public:
  explicit FolderBesideCrasher(const std::string& prefix) {
    std::string pattern = (fs::path(kCrasher).parent_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp fills in the XXXXXX in place, which is why pattern's buffer is passed; path_ stays
    // empty on failure.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~FolderBesideCrasher() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST_F(CrashReport, KoreanFolderAndDottedProgramName) {
  FolderBesideCrasher beside("프로그램 폴더");
  fs::path korean = beside.path();
  if (korean.empty()) {  // the build folder is not ours to write: the temp folder will do
    korean = temp_ / "프로그램 폴더";
    fs::create_directory(korean);
  }
  // The copy's name has a dot, so the program name and the module name differ.
  const fs::path copy = korean / "crasher.bin";
  fs::copy_file(kCrasher, copy);
  // Makes the copy executable.
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  // The report is written to the Korean-named folder, not to folder_.
  const ChildOutcome outcome = runCrasher(copy.string(), "nullwrite", korean);
  ASSERT_TRUE(outcome.signaled) << outcome.errorOutput;
  std::string problem;
  const std::string text = decodeReport(readFileBytes(korean / "errorlog.txt"), &problem);
  ASSERT_EQ(problem, "");
  ReportFacts facts;
  ASSERT_NO_FATAL_FAILURE(readReport(text, &facts));
  EXPECT_EQ(facts.program, "crasher");  // cut at the last '.'
  EXPECT_EQ(facts.module, "crasher.bin");
  const std::string path = fs::canonical(copy).string();
  EXPECT_EQ(facts.faultPath, path);
  // The full path must start a line, right before ", run by ".
  EXPECT_NE(text.find("\r\n" + path + ", run by "), std::string::npos);
  EXPECT_NE(std::find(facts.modulePaths.begin(), facts.modulePaths.end(), path),
            facts.modulePaths.end());
}

// The previous handlers are back once the program ends normally, so that a
// fault in what runs after (or a handler that a library restores) is not
// handed to a report that is gone.
TEST_F(CrashReport, PreviousHandlersAreRestoredAtExit) {
  // The "exit" kind ends normally: status 0, no signal and no report file.
  const ChildOutcome outcome = runCrasher(kCrasher, "exit", folder_);
  ASSERT_FALSE(outcome.signaled) << outcome.signal;
  EXPECT_EQ(outcome.exitCode, 0) << outcome.errorOutput;
  EXPECT_TRUE(folderEntries().empty());
}

// Root may write anywhere, so as root the crasher gives up root before it
// installs the report; the folder is then truly out of its reach.
TEST_F(CrashReport, ReadOnlyFolderGivesOneLineAndNoFile) {
  // temp_ gets read and execute for everyone, so that the crasher can still reach folder_ after
  // "--as-nobody".
  fs::permissions(temp_.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  // folder_ loses every write bit, so the report cannot be created there.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec);
  const ChildOutcome outcome = runCrasher(kCrasher, "nullwrite", folder_, {"--as-nobody"});
  ASSERT_TRUE(outcome.signaled) << "exit " << outcome.exitCode << ": " << outcome.errorOutput;
  EXPECT_EQ(outcome.signal, SIGSEGV);
  // Exactly one CR LF-terminated line on stderr and nothing else.
  EXPECT_EQ(outcome.errorOutput, "Error creating exception report\r\n");
  EXPECT_TRUE(folderEntries().empty());
}

}  // namespace
}  // namespace velkaro::test

#endif  // __x86_64__
