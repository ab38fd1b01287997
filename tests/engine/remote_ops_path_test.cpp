// Path rules and row ordering of the remote operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/models/remote_row_sort.h"
#include "engine/remote/remote_path.h"
#include "platform/codepage.h"

namespace velkaro::test {
namespace {

// One row of the join table: a folder, a name, and the joined path expected.
struct JoinCase {
  std::u16string folder, name, joined;
};

// joinRemotePath joins with a backslash when the folder holds one, and with "/" otherwise, and
// collapses runs of the separator at the joint and at the start.
TEST(RemotePathRules, JoinPicksTheFoldersSeparatorAndCollapsesRuns) {
  const std::vector<JoinCase> cases = {
      {u"/", u"a", u"/a"},
      {u"/pub", u"x", u"/pub/x"},
      {u"/pub/", u"x", u"/pub/x"},
      {u"//pub", u"x", u"/pub/x"},
      {u"C:\\", u"x", u"C:\\x"},
      {u"C:\\data", u"x", u"C:\\data\\x"},
      {u"C:\\data\\\\", u"x", u"C:\\data\\x"},
      // A folder with a backslash joins with it; its slashes stay.
      {u"C:\\a/b", u"x", u"C:\\a/b\\x"},
      // On a Unix path a backslash is part of a name.
      {u"/pub/a\\b", u"x", u"/pub/a\\b/x"},
  };
  for (const JoinCase& c : cases) {
    // The folder is streamed in UTF-8 so a failure names the case that broke.
    EXPECT_EQ(joinRemotePath(c.folder, c.name), c.joined) << toUtf8(c.folder);
  }
  // joinRemoteSlash always joins with "/", even after a folder that uses backslashes.
  EXPECT_EQ(joinRemoteSlash(u"/", u"a"), u"/a");
  EXPECT_EQ(joinRemoteSlash(u"C:\\x", u"a"), u"C:\\x/a");
}

struct ParentCase {
  std::u16string path, parent, child;
};

// The root "/" is its own parent with an empty child; a path with no separator is its own parent;
// a Unix path splits only at its last "/".
TEST(RemotePathRules, ParentAndChild) {
  const std::vector<ParentCase> cases = {
      {u"/", u"/", u""},       {u"/a", u"/", u"a"},       {u"/a/b", u"/a", u"b"},
      {u"C:/x", u"C:/", u"x"}, {u"C:\\x", u"C:\\", u"x"}, {u"C:\\x\\y", u"C:\\x", u"y"},
      {u"name", u"name", u""}, {u"", u"", u""},           {u"/a\\b/c\\d", u"/a\\b", u"c\\d"},
  };
  for (const ParentCase& c : cases) {
    RemoteParent split = splitRemoteParent(c.path);
    EXPECT_EQ(split.parent, c.parent) << toUtf8(c.path);
    EXPECT_EQ(split.child, c.child) << toUtf8(c.path);
  }
  // With true, serverPath returns only the last component, for commands sent relative to the
  // current folder; with false, it returns the full path.
  EXPECT_EQ(serverPath(u"/a/b", true), u"b");
  EXPECT_EQ(serverPath(u"/a/b", false), u"/a/b");
}

// The components are the steps for CDUP and CWD: an absolute path starts with "/" or the drive
// root "C:/", and a relative one keeps its first separator, as in "a/".
TEST(RemotePathRules, ComponentsForRelativeSteps) {
  using V = std::vector<std::u16string>;
  EXPECT_EQ(remotePathComponents(u"/a/b/c"), (V{u"/", u"a", u"b", u"c"}));
  EXPECT_EQ(remotePathComponents(u"/"), (V{u"/"}));
  EXPECT_EQ(remotePathComponents(u"C:/x/y"), (V{u"C:/", u"x", u"y"}));
  EXPECT_EQ(remotePathComponents(u"a"), (V{u"a"}));
  EXPECT_EQ(remotePathComponents(u"a/b"), (V{u"a/", u"b"}));
  // Empty components would become CWD without a name.
  EXPECT_EQ(remotePathComponents(u"/a//b/"), (V{u"/", u"a", u"b"}));
  // An empty path gives no steps at all.
  EXPECT_TRUE(remotePathComponents(u"").empty());
}

// The folder is the text between the quotes of a 257 reply; without a closing quote it runs to the
// line end, CRLF excluded.
TEST(RemotePathRules, PwdReplyFolder) {
  EXPECT_EQ(folderFromPwdReply(u"257 \"/home/u\" is current\r\n"), u"/home/u");
  EXPECT_EQ(folderFromPwdReply(u"257 \"/open\r\n"), u"/open");
  // Without quotes the whole reply, code included, is the path.
  EXPECT_EQ(folderFromPwdReply(u"257 /plain\r\n"), u"257 /plain");
}

TEST(RemotePathRules, LeafNameAndLocalNameSafety) {
  // The leaf is the text after the last separator; a path ending in its root, as "/", has an empty
  // leaf.
  EXPECT_EQ(remoteLeafName(u"/pub/dir"), u"dir");
  EXPECT_EQ(remoteLeafName(u"C:\\pub\\dir"), u"dir");
  // A Unix path splits at "/" only: "\" is part of a name there.
  EXPECT_EQ(remoteLeafName(u"/a\\b/c"), u"c");
  EXPECT_EQ(remoteLeafName(u"/pub/a\\b"), u"a\\b");
  EXPECT_EQ(remoteLeafName(u"/"), u"");

  // Rejected: empty, "." and "..", anything with "/", and an embedded NUL; the NUL case is built
  // with an explicit length of 3 so the NUL stays in the string.
  for (std::u16string bad :
       {std::u16string(u""), std::u16string(u"."), std::u16string(u".."), std::u16string(u"../x"),
        std::u16string(u"a/b"), std::u16string(u"../x"), std::u16string(u"a\0b", 3)}) {
    EXPECT_FALSE(isSafeLocalName(bad)) << toUtf8(bad);
  }
  // Dots inside or before a name and backslashes are accepted, since only the cases above are
  // refused.
  for (std::u16string good :
       {u"a", u"...", u".hidden", u"자료 1.txt", u"a..b", u"a\\b", u"..\\x"}) {
    EXPECT_TRUE(isSafeLocalName(good)) << toUtf8(good);
  }
}

// Builds a row with only the fields the sort reads: name, folder or file flags, size text and date
// text.
RemoteRow makeRow(std::u16string name, bool folder, std::u16string size = {},
                  std::u16string date = {}) {
  RemoteRow row;
  row.name = std::move(name);
  row.flags = folder ? RemoteItemFlags::folderRow : RemoteItemFlags::fileRow;
  row.sizeText = std::move(size);
  row.dateText = std::move(date);
  return row;
}

// Reduces rows to their names so an order can be compared as one vector.
std::vector<std::u16string> names(const std::vector<RemoteRow>& rows) {
  std::vector<std::u16string> out;
  for (const RemoteRow& row : rows) out.push_back(row.name);
  return out;
}

TEST(RemoteRowSort, FoldersFirstInEitherDirection) {
  std::vector<RemoteRow> rows = {makeRow(u"b.txt", false, u"10"), makeRow(u"Zeta", true),
                                 makeRow(u"a.txt", false, u"2,000"), makeRow(u"alpha", true)};
  using V = std::vector<std::u16string>;
  // Ascending by name ignores letter case ("alpha" before "Zeta"), and folders come before files.
  sortRemoteRows(rows, RemoteColumn::Name, true);
  EXPECT_EQ(names(rows), (V{u"alpha", u"Zeta", u"a.txt", u"b.txt"}));
  // Descending reverses the order inside each group, but folders still come first.
  sortRemoteRows(rows, RemoteColumn::Name, false);
  EXPECT_EQ(names(rows), (V{u"Zeta", u"alpha", u"b.txt", u"a.txt"}));
  // Sizes compare as numbers, not as texts ("10" < "2,000").
  sortRemoteRows(rows, RemoteColumn::Size, true);
  EXPECT_EQ(names(rows)[2], u"b.txt");
  EXPECT_EQ(names(rows)[3], u"a.txt");
}

TEST(RemoteRowSort, DatesCompareAsTimes) {
  // Text order would put 오전 12:30 (00:30) after 오전 01:00 and 오후 after
  // 오전 only by accident.
  std::vector<RemoteRow> rows = {
      makeRow(u"pm", false, {}, u"2021-03-05 오후 02:07"),
      makeRow(u"noon", false, {}, u"2021-03-05 오후 12:30"),
      makeRow(u"one", false, {}, u"2021-03-05 오전 01:00"),
      makeRow(u"midnight", false, {}, u"2021-03-05 오전 12:30"),
      makeRow(u"year", false, {}, u"2019-11-21"),
      makeRow(u"nextday", false, {}, u"2021-03-06"),
  };
  // Ascending by date: 2019 first; on 2021-03-05, 12:30 in the morning is 00:30, then 01:00, 12:30
  // past noon and 14:07; the date-only next day comes last.
  sortRemoteRows(rows, RemoteColumn::Date, true);
  EXPECT_EQ(names(rows), (std::vector<std::u16string>{u"year", u"midnight", u"one", u"noon", u"pm",
                                                      u"nextday"}));
  // Text that is no date gets the key 0, so it sorts before any real date.
  EXPECT_EQ(remoteDateSortKey(u"not a date"), 0);
}

}  // namespace
}  // namespace velkaro::test
