/*
 * Tests the free functions used with remote listing rows. fileTypePattern turns a name into a
 * wildcard type pattern under two rules, and PlainFileTypeInfo maps a pattern, or a folder, to a
 * type name and icon. applyFileType picks between the two by a row's folder flag. The tests also
 * cover name search and column access by index.
 */
#include "store/remote_row.h"

#include <gtest/gtest.h>

// Expected values are written with designated initializers that leave the
// remaining fields at their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace velkaro {
namespace {

TEST(RemoteRow, FileTypePatternPerRule) {
  struct Case {
    std::u16string name;
    std::u16string listing;
    std::u16string cache;
  };
  // The two rules differ only for names with no usable extension: README gives "*.txt" under
  // Listing but "*.*" under Cache, and ".profile" gives "*.txt" versus "*.profile". Otherwise the
  // last dot wins, so "archive.tar.gz" gives "*.gz".
  const Case cases[] = {
      {u"report.pdf", u"*.pdf", u"*.pdf"}, {u"archive.tar.gz", u"*.gz", u"*.gz"},
      {u"README", u"*.txt", u"*.*"},       {u".profile", u"*.txt", u"*.profile"},
      {u"trailing.", u"*.", u"*."},        {u"한글.한글", u"*.한글", u"*.한글"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileTypePattern(c.name, TypePatternRule::Listing), c.listing);
    EXPECT_EQ(fileTypePattern(c.name, TypePatternRule::Cache), c.cache);
  }
}

TEST(RemoteRow, PlainTypesNameTheExtension) {
  PlainFileTypeInfo types;
  EXPECT_EQ(types.fileType(u"*.pdf").typeName, u"PDF 파일");
  EXPECT_EQ(types.fileType(u"*.*").typeName, u"파일");
  EXPECT_EQ(types.fileType(u"*.").typeName, u"파일");
  EXPECT_EQ(types.folderType().typeName, u"파일 폴더");
  // A folder must not share the icon of an ordinary file type.
  EXPECT_NE(types.folderType().icon, types.fileType(u"*.txt").icon);
}

TEST(RemoteRow, ApplyFileTypeFollowsTheFolderBit) {
  PlainFileTypeInfo types;
  RemoteRow folder{.name = u"photos.old", .flags = RemoteItemFlags::folderRow};
  applyFileType(folder, types, TypePatternRule::Cache);
  EXPECT_EQ(folder.typeName, u"파일 폴더");
  RemoteRow file{.name = u"README"};
  // Under Cache the rule gives "*.*", which names a plain file; under Listing the same row gets
  // "*.txt" and its type name.
  applyFileType(file, types, TypePatternRule::Cache);
  EXPECT_EQ(file.typeName, u"파일");
  applyFileType(file, types, TypePatternRule::Listing);
  EXPECT_EQ(file.typeName, u"TXT 파일");
}

// Matching is a substring test that folds only A to Z, so non-ASCII letters must match exactly,
// and an empty word never matches.
TEST(RemoteRow, SearchFoldsOnlyAsciiLetters) {
  struct Case {
    std::u16string name;
    std::u16string word;
    bool match;
  };
  const Case cases[] = {
      {u"Annual REPORT.pdf", u"report", true},
      {u"annual report.pdf", u"REPORT", true},
      {u"report", u"report.pdf", false},
      {u"notes.txt", u"", false},
      {u"ÄRGER.txt", u"ärger", false},  // only A-Z fold
      {u"새 폴더", u"폴더", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nameMatchesSearch(c.name, c.word), c.match)
        << ::testing::PrintToString(c.name) << " / " << ::testing::PrintToString(c.word);
  }
  RemoteRow row{.name = u"Report.pdf"};
  // A match returns true and sets the exact flag value pinned below.
  EXPECT_TRUE(applySearchMatch(row, u"rep"));
  EXPECT_EQ(row.flags, 0x20002u);
}

TEST(RemoteRow, ColumnsInListOrder) {
  const RemoteRow row{
      .name = u"n", .sizeText = u"1", .dateText = u"d", .attrText = u"a", .typeName = u"t"};
  const std::u16string expected[kRemoteColumnCount] = {u"n", u"1", u"d", u"a", u"t"};
  // Casting each index to RemoteColumn assumes the enum runs from 0 to kRemoteColumnCount - 1 in
  // display order.
  for (int i = 0; i < kRemoteColumnCount; ++i) {
    EXPECT_EQ(row.column(static_cast<RemoteColumn>(i)), expected[i]);
  }
}

}  // namespace
}  // namespace velkaro
