#include "platform/ini_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/temp_dir.h"
#include "platform/codepage.h"

namespace velkaro {
namespace {

using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

class IniFileTest : public ::testing::Test {
 protected:
  std::string path() const { return (dir_ / "settings.ini").string(); }
  void write(const std::string& text) { writeFileBytes(path(), text); }
  std::string read() const { return readFileBytes(path()); }
  unsigned mode() const {
    struct stat st {};
    EXPECT_EQ(::stat(path().c_str(), &st), 0);
    return st.st_mode & 07777;
  }

  TempDir dir_;
};

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault) {
  EXPECT_EQ(iniGetString(path(), u"ApplSet", u"EMail", u"def"), u"def");
  EXPECT_EQ(iniGetInt(path(), u"ApplSet", u"Retry", 7), 7);
  write("[Other]\nEMail=x\n[ApplSet]\nRetry=2\n");
  EXPECT_EQ(iniGetString(path(), u"ApplSet", u"EMail", u"def"), u"def");
  EXPECT_EQ(iniGetString(path(), u"Missing", u"Retry", u"def"), u"def");
  EXPECT_EQ(iniGetInt(path(), u"ApplSet", u"RetryTime", -4), -4);
  // A key before any section belongs to no section.
  write("Retry=9\n[ApplSet]\n");
  EXPECT_EQ(iniGetInt(path(), u"ApplSet", u"Retry", 3), 3);
  // A folder where the file should be reads as missing, not as a crash.
  EXPECT_EQ(iniGetString(dir_.str(), u"ApplSet", u"Retry", u"d"), u"d");
}

TEST_F(IniFileTest, NamesMatchWithoutRegardToCaseAndBlanksAreTrimmed) {
  write(
      "; comment\n  [ appLSET ]  \r\n\tretrytime =  25 \r\n EMAIL= a b "
      "\r\n[Ünïcode]\nSCHLÜSSEL=wert\n");
  EXPECT_EQ(iniGetInt(path(), u"ApplSet", u"RetryTime", 0), 25);
  EXPECT_EQ(iniGetString(path(), u"APPLSET", u"email", u""), u"a b");
  EXPECT_EQ(iniGetString(path(), u"üNÏCODE", u"schlüssel", u""), u"wert");
}

TEST_F(IniFileTest, FirstOfDuplicateSectionsAndKeysWins) {
  write("[S]\nk=1\nK=2\n[s]\nk=3\nother=4\n");
  EXPECT_EQ(iniGetString(path(), u"S", u"k", u""), u"1");
  // Like the platform call: only the first section of a name is looked at.
  EXPECT_EQ(iniGetString(path(), u"S", u"other", u"none"), u"none");
}

TEST_F(IniFileTest, ValuesKeepEverythingAfterTheFirstEqualsSign) {
  write("[S]\nurl = a=b;c ; not a comment\nquoted=\"x\"\ncomment;=no\n;k=hidden\n");
  EXPECT_EQ(iniGetString(path(), u"S", u"url", u""), u"a=b;c ; not a comment");
  EXPECT_EQ(iniGetString(path(), u"S", u"quoted", u""), u"\"x\"");
  EXPECT_EQ(iniGetString(path(), u"S", u";k", u"def"), u"def");
}

TEST_F(IniFileTest, IntegerReadsTakeTheLeadingDigits) {
  struct Case {
    const char* text;
    int expected;
  };
  const std::vector<Case> cases = {
      {"12abc", 12},
      {"abc", 0},
      {"-5", -5},
      {"  42  ", 42},
      {"+7", 7},
      {"-", 0},
      {"3.9", 3},
      {"0x10", 0},
      {"007", 7},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    write(std::string("[S]\nk=") + c.text + "\n");
    EXPECT_EQ(iniGetInt(path(), u"S", u"k", 555), c.expected) << c.text;
  }
  // An empty value is no number at all: the default.
  write("[S]\nk=\n");
  EXPECT_EQ(iniGetInt(path(), u"S", u"k", 555), 555);
}

TEST_F(IniFileTest, WritePreservesOtherLinesAndReplacesInPlace) {
  const std::string before =
      "\xEF\xBB\xBF; settings of the program\r\n"
      "[ApplSet]\r\n"
      "retry = 3 \r\n"
      "; keep me\r\n"
      "strange line without equals\r\n"
      "Bell=0\r\n"
      "\r\n"
      "[ColumnWidths]\r\n"
      "LOCALLIST=10,20,\r\n";
  write(before);
  ASSERT_TRUE(iniWriteString(path(), u"APPLSET", u"Retry", u"5"));
  ASSERT_TRUE(iniWriteString(path(), u"ApplSet", u"EMail", u"a@b.c"));
  ASSERT_TRUE(iniWriteString(path(), u"Search", u"1", u"검색어"));
  EXPECT_EQ(read(),
            "\xEF\xBB\xBF; settings of the program\r\n"
            "[ApplSet]\r\n"
            "retry=5\r\n"
            "; keep me\r\n"
            "strange line without equals\r\n"
            "Bell=0\r\n"
            "EMail=a@b.c\r\n"
            "\r\n"
            "[ColumnWidths]\r\n"
            "LOCALLIST=10,20,\r\n"
            "\r\n"
            "[Search]\r\n"
            "1=\xEA\xB2\x80\xEC\x83\x89\xEC\x96\xB4\r\n");
  EXPECT_EQ(iniGetString(path(), u"search", u"1", u""), u"검색어");
  EXPECT_EQ(iniGetInt(path(), u"ApplSet", u"Retry", 0), 5);
}

TEST_F(IniFileTest, WriteCompletesAnUnterminatedLastLine) {
  write("[A]\nx=1");
  ASSERT_TRUE(iniWriteString(path(), u"A", u"y", u"2"));
  ASSERT_TRUE(iniWriteString(path(), u"B", u"z", u"3"));
  EXPECT_EQ(read(), "[A]\nx=1\ny=2\n\n[B]\nz=3\n");
}

TEST_F(IniFileTest, GroupWriteKeepsItsOrder) {
  const std::vector<IniEntry> entries = {{u"b", u"2"}, {u"a", u"1"}, {u"B", u"3"}};
  ASSERT_TRUE(iniWriteStrings(path(), u"S", entries));
  EXPECT_EQ(read(), "[S]\nb=3\na=1\n");
}

TEST_F(IniFileTest, UnstorableNamesAndValuesAreRefusedAndChangeNothing) {
  write("[S]\nk=1\n");
  EXPECT_FALSE(iniWriteString(path(), u"S", u"k", u"two\nlines"));
  EXPECT_FALSE(iniWriteString(path(), u"S", u"k", std::u16string(u"nul\0x", 5)));
  EXPECT_FALSE(iniWriteString(path(), u"S", u"a=b", u"1"));
  EXPECT_FALSE(iniWriteString(path(), u"S", u"  ", u"1"));
  EXPECT_FALSE(iniWriteString(path(), u"S", u";k", u"1"));
  EXPECT_FALSE(iniWriteString(path(), u"S", u"[k", u"1"));
  EXPECT_FALSE(iniWriteString(path(), u"a]b", u"k", u"1"));
  EXPECT_FALSE(iniWriteString(path(), u"", u"k", u"1"));
  // One bad entry stops the whole group.
  const std::vector<IniEntry> entries = {{u"k", u"2"}, {u"x", u"\r"}};
  EXPECT_FALSE(iniWriteStrings(path(), u"S", entries));
  EXPECT_EQ(read(), "[S]\nk=1\n");
}

TEST_F(IniFileTest, ValueWithOuterBlanksReadsBackTrimmed) {
  ASSERT_TRUE(iniWriteString(path(), u"S", u" key ", u"  padded value\t"));
  EXPECT_EQ(iniGetString(path(), u"S", u"key", u""), u"padded value");
  EXPECT_EQ(read(), "[S]\nkey=  padded value\t\n");
}

TEST_F(IniFileTest, NewFileIsOwnerOnlyAndExistingFileKeepsItsMode) {
  ASSERT_TRUE(iniWriteString(path(), u"ApplSet", u"LastPassword", u"c2VjcmV0"));
  EXPECT_EQ(mode(), 0600u);
  ASSERT_EQ(::chmod(path().c_str(), 0640), 0);
  ASSERT_TRUE(iniWriteString(path(), u"ApplSet", u"LastUser", u"me"));
  EXPECT_EQ(mode(), 0640u);
  EXPECT_EQ(iniGetString(path(), u"ApplSet", u"LastPassword", u""), u"c2VjcmV0");
}

TEST_F(IniFileTest, WriteIntoMissingFolderFails) {
  const std::string inMissing = (dir_ / "nope" / "x.ini").string();
  EXPECT_FALSE(iniWriteInt(inMissing, u"S", u"k", 1));
}

TEST_F(IniFileTest, UnreadableExistingFileIsNotReplaced) {
  // A folder stands where the file is: it cannot be read, so writing must not
  // replace it with a file that holds one key only.
  const std::string folder = (dir_ / "taken.ini").string();
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  EXPECT_FALSE(iniWriteInt(folder, u"S", u"k", 1));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A stray byte reads as U+FFFD; the first write stores the file as UTF-8 and
// keeps the original beside it.
TEST_F(IniFileTest, InvalidUtf8ReadsAsReplacementAndTheFirstWriteKeepsTheOriginal) {
  write("[S]\nbad=\xFF\xFE\nk=1\n");
  EXPECT_EQ(iniGetString(path(), u"S", u"bad", u""), u"\uFFFD\uFFFD");
  ASSERT_TRUE(iniWriteInt(path(), u"S", u"k", 2));
  EXPECT_EQ(read(), "[S]\nbad=\xEF\xBF\xBD\xEF\xBF\xBD\nk=2\n");
  EXPECT_EQ(readFileBytes(path() + ".orig-1"), "[S]\nbad=\xFF\xFE\nk=1\n");
  EXPECT_EQ(iniGetString(path(), u"S", u"bad", u""), u"\uFFFD\uFFFD");
}

// Written into a file with a stray byte, a value must read back as written,
// even when the rest of the file happens to be exact ANSI text (found by
// fuzzing: with the odd byte's line replaced, the rest read as CP949).
TEST_F(IniFileTest, ValueWrittenBesideAStrayByteReadsBack) {
  ASSERT_TRUE(setAnsiCodePage("CP949"));
  write("[a]\nk=\xFF\nR=\xB0\xA1\n");       // neither UTF-8 nor CP949 because of the \xFF
  const std::u16string value = u"\uFFFDx";  // its UTF-8 bytes are CP949 pairs too
  ASSERT_TRUE(iniWriteString(path(), u"a", u"k", value));
  EXPECT_EQ(iniGetString(path(), u"a", u"k", u""), value);
}

std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

// A settings file carried over from Windows: read as it was written there,
// and converted as a whole to UTF-8 by the first write.
TEST_F(IniFileTest, WindowsFileIsReadInItsEncodingAndTheFirstWriteConvertsIt) {
  ASSERT_TRUE(setAnsiCodePage("CP949"));
  const std::u16string text =
      u"[ApplSet]\r\nDownload=/home/김/받은 파일\r\nEMail=이름@example.com\r\n";
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"ANSI code page", toNarrow(text, CodePage::Ansi)},
      {"UTF-16 little endian", Utf16(text, false)},
      {"UTF-16 big endian", Utf16(text, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    write(c.bytes);
    EXPECT_EQ(iniGetString(path(), u"ApplSet", u"Download", u"<none>"), u"/home/김/받은 파일");
    EXPECT_EQ(iniGetString(path(), u"ApplSet", u"EMail", u"<none>"), u"이름@example.com");
    ASSERT_TRUE(iniWriteInt(path(), u"ApplSet", u"Retry", 5));
    EXPECT_EQ(read(), toUtf8(text) + "Retry=5\r\n");
    EXPECT_EQ(iniGetString(path(), u"ApplSet", u"Download", u"<none>"), u"/home/김/받은 파일");
    // A write that changes no value still converts the file.
    write(c.bytes);
    ASSERT_TRUE(iniWriteString(path(), u"ApplSet", u"EMail", u"이름@example.com"));
    EXPECT_EQ(read(), toUtf8(text));
  }
}

TEST_F(IniFileTest, Utf16FileThatCannotBeConvertedWholeKeepsItsOriginal) {
  const std::u16string loneSurrogate(1, static_cast<char16_t>(0xD800));
  const std::string original = Utf16(u"[S]\r\nk=a" + loneSurrogate + u"b\r\n", false);
  write(original);
  ASSERT_TRUE(iniWriteInt(path(), u"S", u"n", 1));
  EXPECT_EQ(read(), "[S]\r\nk=a?b\r\nn=1\r\n");
  EXPECT_EQ(readFileBytes(path() + ".orig-1"), original);
}

TEST(IniParseInt, FollowsTheIntegerRule) {
  EXPECT_EQ(iniParseInt(u" 30"), 30);
  EXPECT_EQ(iniParseInt(u"-12x"), -12);
  EXPECT_EQ(iniParseInt(u"x12"), 0);
  EXPECT_EQ(iniParseInt(u""), 0);
}

}  // namespace
}  // namespace velkaro
