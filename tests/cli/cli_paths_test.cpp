// Path rules of the command's arguments and the settings record a command
// line makes.
#include <gtest/gtest.h>

#include "cli/cli_paths.h"
#include "cli/cli_settings.h"

namespace velkaro::cli {
namespace {

// The cases pin the joining rules: a relative argument is joined with the current folder's own
// separator, with no doubled separator when the folder already ends in one ("/home/u/" or "/"). An
// argument starting with "/" or a drive letter replaces the folder. An empty current folder leaves
// the argument as it is.
TEST(CliRemotePaths, ResolveAgainstTheCurrentFolder) {
  EXPECT_EQ(resolveRemote(u"/home/u", u"a.txt"), u"/home/u/a.txt");
  EXPECT_EQ(resolveRemote(u"/home/u/", u"sub/a.txt"), u"/home/u/sub/a.txt");
  EXPECT_EQ(resolveRemote(u"/", u"a"), u"/a");
  EXPECT_EQ(resolveRemote(u"/home/u", u"/etc/x"), u"/etc/x");
  EXPECT_EQ(resolveRemote(u"C:\\data", u"a.txt"), u"C:\\data\\a.txt");
  EXPECT_EQ(resolveRemote(u"C:\\data", u"D:\\x"), u"D:\\x");
  EXPECT_EQ(resolveRemote(u"", u"a"), u"a");
}

TEST(CliRemotePaths, SplitAtTheLastSeparator) {
  struct Case {
    std::u16string path, folder, name;
  };
  // The separator is chosen by the path's style: "\dir\f/g" splits only at a backslash, so "f/g"
  // is the name. A root keeps its separator ("/", "C:\"), and a trailing separator gives an empty
  // name.
  for (const Case& c :
       {Case{u"/a/b/c.txt", u"/a/b", u"c.txt"}, Case{u"/c.txt", u"/", u"c.txt"},
        Case{u"c.txt", u"", u"c.txt"}, Case{u"/a/b/", u"/a/b", u""},
        Case{u"C:\\x.txt", u"C:\\", u"x.txt"}, Case{u"\\dir\\f/g", u"\\dir", u"f/g"}}) {
    RemoteSplit s = splitRemote(c.path);
    EXPECT_EQ(s.folder, c.folder);
    EXPECT_EQ(s.name, c.name);
  }
}

// On a server whose paths start with "/", "\" is an ordinary character of a
// name: "get back\slash.txt" in /pub names one file of /pub.
TEST(CliRemotePaths, BackslashInAUnixNameIsPartOfTheName) {
  struct Case {
    std::u16string current, argument, folder, name;
  };
  for (const Case& c :
       {Case{u"/pub", u"back\\slash.txt", u"/pub", u"back\\slash.txt"},
        Case{u"/", u"a\\b", u"/", u"a\\b"}, Case{u"/odd\\dir", u"x.txt", u"/odd\\dir", u"x.txt"}}) {
    // Resolved first and then split, as a command does with its argument, so a backslash must
    // survive both steps.
    const RemoteSplit s = splitRemote(resolveRemote(c.current, c.argument));
    EXPECT_EQ(s.folder, c.folder);
    EXPECT_EQ(s.name, c.name);
  }
}

TEST(CliLocalPaths, BaseNameAndPlainNames) {
  EXPECT_EQ(localBaseName("dir/sub/file.bin"), "file.bin");
  EXPECT_EQ(localBaseName("file.bin"), "file.bin");
  // A trailing "/" is ignored, so the last real component "sub" is the base name.
  EXPECT_EQ(localBaseName("dir/sub/"), "sub");
  EXPECT_TRUE(isPlainName(u"a.txt"));
  // Empty names, "." and ".." are rejected, as is anything holding "/", so a plain name can never
  // leave its folder.
  for (std::u16string bad : {u"", u".", u"..", u"a/b"}) EXPECT_FALSE(isPlainName(bad));
}

TEST(CliSettings, FromTheAddressAndTheOptions) {
  CliOptions options;
  options.active = true;
  options.utf8 = true;
  options.relative = true;
  options.mode = TransferMode::Ascii;
  FtpUrl url;
  url.host = u"ftp.example.org";
  url.port = 2121;
  url.hasUser = url.hasPassword = true;
  url.user = u"bob";
  url.password = u"pw";
  url.path = u"/pub";
  AppSettings s = buildSettings(options, url, "/opt/velkaro");
  EXPECT_EQ(s.lastServer, u"ftp.example.org");
  EXPECT_EQ(s.lastPort, 2121);
  // A user was given, so this is not an anonymous log-on; lastLogin is the anonymous flag, as the
  // next test shows.
  EXPECT_FALSE(s.lastLogin);
  EXPECT_EQ(s.lastUser, u"bob");
  EXPECT_EQ(s.lastPassword, u"pw");
  EXPECT_TRUE(s.lastRemote.empty());  // the program changes folder itself
  // --active turns passive mode off.
  EXPECT_FALSE(s.pasv);
  EXPECT_TRUE(s.useUtf8);
  EXPECT_TRUE(s.relative);
  EXPECT_EQ(s.transferMode, TransferMode::Ascii);
  // Retry and keep-connect are not taken from the options; each run gets 0 and false.
  EXPECT_EQ(s.retry, 0);
  EXPECT_FALSE(s.keepConnect);
  EXPECT_EQ(s.programFolder, "/opt/velkaro");
}

TEST(CliSettings, AnonymousLogOns) {
  struct Case {
    bool hasUser;
    std::u16string user;
    bool hasPassword;
    std::u16string password;
    bool anonymous;
  };
  // No user at all, an empty user, and "anonymous" or "FTP" without a password each count as
  // anonymous. "anonymous" with a password, or any other user, is a named log-on.
  for (const Case& c :
       {Case{false, u"", false, u"", true}, Case{true, u"", true, u"x", true},
        Case{true, u"anonymous", false, u"", true}, Case{true, u"FTP", false, u"", true},
        Case{true, u"anonymous", true, u"me@x", false}, Case{true, u"bob", false, u"", false}}) {
    FtpUrl url;
    url.host = u"h";
    url.hasUser = c.hasUser;
    url.user = c.user;
    url.hasPassword = c.hasPassword;
    url.password = c.password;
    AppSettings s = buildSettings(CliOptions{}, url, "/p");
    // Narrowing each char16_t to char is enough for the ASCII names in the table.
    EXPECT_EQ(s.lastLogin, c.anonymous) << std::string(c.user.begin(), c.user.end());
    if (c.anonymous) {
      EXPECT_EQ(s.email, kDefaultEMail);
    } else {
      EXPECT_EQ(s.lastPassword, c.password);
    }
  }
}

}  // namespace
}  // namespace velkaro::cli
