/*
 * Tests how the program folder is chosen from an executable path, a flag, XDG_DATA_HOME and the
 * home folder, how folderOfPath cuts a path, and that programFolder gives this process an existing
 * folder without a trailing slash.
 */
#include "platform/program_folder.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace velkaro {
namespace {

TEST(ProgramFolder, ChoosesBetweenExecutableFolderAndPerUserFolder) {
  struct Case {
    ProgramFolderCandidates in;
    std::string expected;
  };
  // When the second field is true the executable's folder wins; otherwise an absolute
  // XDG_DATA_HOME gives "<xdg>/velkaro", else home gives "<home>/.local/share/velkaro". A trailing
  // slash on either is not doubled: "/data/xdg/" still gives "/data/xdg/velkaro", and home "/"
  // gives "/.local/share/velkaro".
  const std::vector<Case> cases = {
      {{"/opt/velkaro/bin/velkaro", true, "/x", "/home/u"}, "/opt/velkaro/bin"},
      {{"/usr/bin/velkaro", false, "/data/xdg", "/home/u"}, "/data/xdg/velkaro"},
      {{"/usr/bin/velkaro", false, "/data/xdg/", "/home/u"}, "/data/xdg/velkaro"},
      {{"/usr/bin/velkaro", false, "", "/home/u"}, "/home/u/.local/share/velkaro"},
      // A relative XDG_DATA_HOME is invalid and ignored.
      {{"/usr/bin/velkaro", false, "rel/dir", "/home/u/"}, "/home/u/.local/share/velkaro"},
      {{"/usr/bin/velkaro", false, "", "/"}, "/.local/share/velkaro"},
      {{"", true, "", "/home/u"}, "/home/u/.local/share/velkaro"},
      // Nothing better known: the executable's folder anyway.
      {{"/usr/bin/velkaro", false, "", ""}, "/usr/bin"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseProgramFolder(c.in), c.expected) << c.in.executablePath << " " << c.in.home;
  }
}

TEST(ProgramFolder, FolderOfPathCutsBeforeTheLastSlash) {
  // Everything before the last slash is returned, so "/prog" yields an empty string and not "/"; a
  // path with no slash also yields empty.
  EXPECT_EQ(folderOfPath("/a/b/prog"), "/a/b");
  EXPECT_EQ(folderOfPath("/prog"), "");
  EXPECT_EQ(folderOfPath("prog"), "");
}

TEST(ProgramFolder, ThisProcessGetsAnExistingFolderWithoutTrailingSlash) {
  const std::string folder = programFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(programFolder(), folder);  // computed once
  // The test binary lives in the writable build tree, so it is its own folder.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  // The equality is only expected when the executable's folder is writable by this process.
  if (::access(exe.parent_path().c_str(), W_OK) == 0) {
    EXPECT_EQ(folder, exe.parent_path().string());
  }
}

}  // namespace
}  // namespace velkaro
