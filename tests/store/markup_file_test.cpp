/*
 * Exercises MarkupDocument's loading and saving of files and bytes: encoding detection from byte
 * order marks, declarations and content, the byte and character counts reported in ResultText,
 * read and parse errors, and the save step. Helpers build UTF-16 bytes and read the first NAME
 * element from a rewound document. Each parameterised encoding case loads a file, saves it,
 * compares the bytes and loads the saved copy again, so both directions are checked.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/temp_dir.h"
#include "markup_test_util.h"
#include "store/markup_document.h"

namespace velkaro {
namespace {

using test::readFileBytes;
using test::TempDir;
using test::U8;
using test::writeFileBytes;

// "한글" in the Korean legacy code page.
const std::string kHangulCp949 = "\xC7\xD1\xB1\xDB";

// Writes each code unit low byte first with no byte order mark; callers prepend FF FE themselves
// when a mark is wanted.
std::string Utf16Le(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

// Same as Utf16Le but high byte first, for the big-endian cases.
std::string Utf16Be(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c >> 8));
    out.push_back(static_cast<char>(c & 0xFF));
  }
  return out;
}

std::string FirstName(MarkupDocument& doc) {
  doc.Rewind();
  if (!doc.SeekElement() || !doc.SeekChild(u"NAME")) return "<none>";
  return U8(doc.ChildText());
}

TEST(MarkupFile, HandEditedSiteListLoadsAndSavesUnchanged) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<!-- my sites, edited by hand -->\r\n"
      "<SERVERLIST>\r\n"
      "\t<CATEGORY>\r\n"
      "\t\t<NAME>R&amp;D &#xD300; &eacute;quipe &Eacute;</NAME>\r\n"
      "\t\t<SERVER>\r\n"
      "\t\t\t<NAME><![CDATA[<test> & 한글]]></NAME>\r\n"
      "\t\t\t<ADDRESS>ftp.example.org</ADDRESS>\r\n"
      "\t\t\t<PORT>21</PORT> <!-- default -->\r\n"
      "\t\t</SERVER>\r\n"
      "\t</CATEGORY>\r\n"
      "</SERVERLIST>\r\n";
  TempDir dir;
  const auto path = dir / "serverlist.xml";
  writeFileBytes(path, text);

  MarkupDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(path));
  // After a load the report gives the file size in bytes and the decoded length in UTF-16 units;
  // the two differ here because the two Korean characters in the CDATA section take three bytes
  // each in UTF-8.
  EXPECT_EQ(U8(doc.ResultText()), std::to_string(text.size()) + " bytes to " +
                                      std::to_string(fromUtf8(text).size()) + " wide chars");
  ASSERT_TRUE(doc.SeekElement(u"SERVERLIST"));
  ASSERT_TRUE(doc.Descend());
  ASSERT_TRUE(doc.SeekElement(u"CATEGORY"));
  ASSERT_TRUE(doc.SeekChild(u"NAME"));
  EXPECT_EQ(U8(doc.ChildText()), "R&D 팀 équipe É");
  ASSERT_TRUE(doc.SeekChild(u"SERVER"));
  ASSERT_TRUE(doc.Descend());
  ASSERT_TRUE(doc.SeekChild(u"NAME"));
  EXPECT_EQ(U8(doc.ChildText()), "<test> & 한글");
  ASSERT_TRUE(doc.SeekChild(u"PORT"));
  EXPECT_EQ(U8(doc.ChildText()), "21");

  // An edit touches only its own element; everything else is kept byte for byte.
  ASSERT_TRUE(doc.ReplaceChildText(u"2121"));
  const auto copy = dir / "copy.xml";
  ASSERT_TRUE(doc.SaveToFile(copy));
  std::string expected = text;
  // The only change is the nine characters "<PORT>21<"; comments, tabs, CRLF breaks and the
  // references in the first NAME are saved as they were read, not re-escaped.
  expected.replace(expected.find("<PORT>21<"), 9, "<PORT>2121<");
  EXPECT_EQ(readFileBytes(copy), expected);
  // After a save the report runs the other way, from wide characters to bytes.
  EXPECT_EQ(U8(doc.ResultText()), std::to_string(fromUtf8(expected).size()) + " wide chars to " +
                                      std::to_string(expected.size()) + " bytes");
}

TEST(MarkupFile, SpecialAndKoreanNamesRoundTrip) {
  TempDir dir;
  const auto path = dir / "cache.xml";
  const std::u16string name = u"<자료> & \"결과\" 'x' 1>0.txt";
  {
    MarkupDocument doc;
    ASSERT_TRUE(doc.ReplaceText(u"<CACHE>\n</CACHE>"));
    ASSERT_TRUE(doc.SeekElement());
    ASSERT_TRUE(doc.Descend());
    ASSERT_TRUE(doc.AppendElement(u"ITEM"));
    ASSERT_TRUE(doc.AppendChild(u"NAME"));
    ASSERT_TRUE(doc.ReplaceChildText(name));
    ASSERT_TRUE(doc.SaveToFile(path));
  }
  const std::string bytes = readFileBytes(path);
  // Only <, > and & are escaped while quotes stay; the new ITEM and NAME lines use CRLF, and the
  // \n already between the CACHE tags is kept.
  EXPECT_EQ(bytes,
            "<CACHE>\n<ITEM>\r\n<NAME>&lt;자료&gt; &amp; \"결과\" 'x' 1&gt;0.txt</NAME>\r\n"
            "</ITEM>\r\n</CACHE>");
  MarkupDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(path));
  doc.Rewind();
  ASSERT_TRUE(doc.SeekElement());
  ASSERT_TRUE(doc.Descend());
  ASSERT_TRUE(doc.SeekElement(u"ITEM"));
  ASSERT_TRUE(doc.SeekChild(u"NAME"));
  // Compared as UTF-16 rather than through U8, so the round trip must give back the exact code
  // units.
  EXPECT_EQ(doc.ChildText(), name);
}

struct EncodingCase {
  const char* label;
  std::string bytes;
  const char* name;       // text of the first NAME element
  std::string savedBack;  // what SaveToFile writes for the unchanged document
};

class MarkupEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(MarkupEncoding, DetectsEncodingAndSavesConsistently) {
  const EncodingCase& c = GetParam();
  TempDir dir;
  writeFileBytes(dir / "in.xml", c.bytes);
  MarkupDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(dir / "in.xml")) << U8(doc.ResultText());
  EXPECT_EQ(FirstName(doc), c.name);
  ASSERT_TRUE(doc.SaveToFile(dir / "out.xml"));
  EXPECT_EQ(readFileBytes(dir / "out.xml"), c.savedBack);
  MarkupDocument again;
  ASSERT_TRUE(again.LoadFromFile(dir / "out.xml"));
  // Loading the saved bytes again must give the same name, so whatever encoding the save chose is
  // one the loader recognises.
  EXPECT_EQ(FirstName(again), c.name);
}

const std::string kPlain = "<R><NAME>한글</NAME></R>";
const std::string kEucKr =
    "<?xml version='1.0' encoding='EUC-KR'?><R><NAME>" + kHangulCp949 + "</NAME></R>";
const std::u16string kUtf16Declared =
    u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><R><NAME>한글</NAME></R>";

// The last field is what the unchanged document saves as: the UTF-16 inputs come back as UTF-8
// unless declared, and the declared UTF-16 file read big-endian is written little-endian with its
// mark.
INSTANTIATE_TEST_SUITE_P(
    Files, MarkupEncoding,
    testing::Values(
        EncodingCase{"Utf8", kPlain, "한글", kPlain},
        // A UTF-8 byte order mark is kept as the text's first character.
        EncodingCase{"Utf8Bom", "\xEF\xBB\xBF" + kPlain, "한글", "\xEF\xBB\xBF" + kPlain},
        EncodingCase{"DeclaredLowerCaseUtf8", "<?xml version='1.0' encoding='utf-8'?>\n" + kPlain,
                     "한글", "<?xml version='1.0' encoding='utf-8'?>\n" + kPlain},
        // A legacy Korean encoding is read and written in the ANSI code page.
        EncodingCase{"DeclaredEucKr", kEucKr, "한글", kEucKr},
        // UTF-16 files are recognised by their byte order mark and saved as UTF-8
        // unless they declare UTF-16.
        EncodingCase{"Utf16LeBom", "\xFF\xFE" + Utf16Le(u"<R><NAME>한글</NAME></R>"), "한글",
                     kPlain},
        EncodingCase{"Utf16BeBom", "\xFE\xFF" + Utf16Be(u"<R><NAME>한글</NAME></R>"), "한글",
                     kPlain},
        EncodingCase{"Utf16LeWithoutBom", Utf16Le(u"<R><NAME>한글</NAME></R>"), "한글", kPlain},
        EncodingCase{"Utf16Declared", "\xFE\xFF" + Utf16Be(kUtf16Declared), "한글",
                     "\xFF\xFE" + Utf16Le(kUtf16Declared)},
        // Without a declaration, bytes that are not UTF-8 are the legacy code page.
        EncodingCase{"UndeclaredLegacy", "<R><NAME>" + kHangulCp949 + "</NAME></R>", "한글",
                     kPlain}),
    [](const testing::TestParamInfo<EncodingCase>& c) { return c.param.label; });

// Without a declaration, bytes that are not UTF-8 are read in the legacy code
// page only when all of them are text there; one stray byte in a UTF-8 file
// must not turn the rest of it into mojibake.
TEST(MarkupFile, UndeclaredFileIsReadInTheLegacyCodePageOnlyWhenNothingIsLost) {
  struct Case {
    const char* label;
    std::string bytes;
    const char* name;
    bool guessed;
  };
  const Case cases[] = {
      {"utf-8", kPlain, "한글", false},
      {"legacy code page", "<R><NAME>" + kHangulCp949 + "</NAME></R>", "한글", true},
      {"utf-8 with a stray byte", "<R><NAME>한글\xFF 자료</NAME></R>", "한글\uFFFD 자료", true},
      {"utf-8 cut inside a character", "<R><NAME>가나\xEA\xB0</NAME></R>", "가나\uFFFD\uFFFD",
       true},
  };
  // The guesses below read non-UTF-8 bytes in this code page, so it is set before any case is
  // loaded.
  setAnsiCodePage("CP949");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MarkupDocument doc;
    ASSERT_TRUE(doc.LoadFromBytes(c.bytes)) << U8(doc.ResultText());
    EXPECT_EQ(FirstName(doc), c.name);
    // The flag is set for each case here whose bytes are not valid UTF-8, even the stray byte and
    // cut character cases that end up read as UTF-8 with U+FFFD in place of the bad bytes.
    EXPECT_EQ(doc.LoadGuessedEncoding(), c.guessed);
  }
  MarkupDocument doc;
  ASSERT_TRUE(doc.LoadFromBytes(cases[2].bytes));
  ASSERT_TRUE(doc.ReplaceText(u"<R/>"));
  // Replacing the text clears the flag that the earlier load set.
  EXPECT_FALSE(doc.LoadGuessedEncoding()) << "the text no longer comes from that file";
}

TEST(MarkupFile, DeclaredUtf8WithBadBytesStaysUtf8) {
  MarkupDocument doc;
  ASSERT_TRUE(
      doc.LoadFromBytes("<?xml version='1.0' encoding='UTF-8'?><R><NAME>a\xFF"
                        "b</NAME></R>"));
  // A declared UTF-8 file is not sent to the legacy code page; the bad byte becomes U+FFFD.
  EXPECT_EQ(FirstName(doc), "a\uFFFDb");
}

TEST(MarkupFile, UnrepresentableCharactersAreReportedOnAnsiSave) {
  TempDir dir;
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<?xml version='1.0' encoding='EUC-KR'?><R>한\u0950</R>"));
  ASSERT_TRUE(doc.SaveToFile(dir / "out.xml"));
  // Worked count: the 39-character declaration, <R>, two characters and </R> make 48; the Korean
  // character takes two bytes and the one with no mapping is written as a single ?, giving 49 and
  // the loss note.
  EXPECT_EQ(U8(doc.ResultText()), "48 wide chars to 49 bytes (chars lost in conversion!)");
  EXPECT_EQ(readFileBytes(dir / "out.xml"),
            "<?xml version='1.0' encoding='EUC-KR'?><R>\xC7\xD1?</R>");
}

TEST(MarkupFile, EmptyFileIsReported) {
  TempDir dir;
  writeFileBytes(dir / "empty.xml", "");
  MarkupDocument doc;
  EXPECT_FALSE(doc.LoadFromFile(dir / "empty.xml"));
  // The failed load reports the size part followed by the parse message, while ReplaceText on
  // empty text below gives the message alone.
  EXPECT_EQ(U8(doc.ResultText()), "0 bytes to 0 wide chars, Empty document");
  EXPECT_FALSE(doc.ReplaceText(u""));
  EXPECT_EQ(U8(doc.ResultText()), "Empty document");
}

TEST(MarkupFile, IllFormedFileReportsFirstErrorAndStaysUsable) {
  TempDir dir;
  writeFileBytes(dir / "bad.xml", "<QUEUE><ITEM><PATH>/a</PATH></ITEM><ITEM><PATH>/b</QUEUE>");
  MarkupDocument doc;
  EXPECT_FALSE(doc.LoadFromFile(dir / "bad.xml"));
  // Offsets count UTF-16 units from zero: the second <PATH> starts at 41 and </QUEUE> at 49, and
  // the message names the innermost open tag.
  EXPECT_EQ(U8(doc.ResultText()),
            "57 bytes to 57 wide chars, End tag 'QUEUE' at offset 49 does not match start tag "
            "'.50PATH' at offset 41");
  ASSERT_TRUE(doc.SeekElement());
  ASSERT_TRUE(doc.Descend());
  std::string paths;
  while (doc.SeekElement(u"ITEM")) {
    if (doc.SeekChild(u"PATH")) paths += U8(doc.ChildText()) + ";";
  }
  // The unclosed PATH of the second ITEM moved up beside it.
  EXPECT_EQ(paths, "/a;");
  // The failed ITEM search left the second ITEM current, so the PATH that moved up beside it is
  // found as the next element.
  EXPECT_TRUE(doc.SeekElement(u"PATH"));
}

TEST(MarkupFile, ReadFailureLeavesDocumentAsItWas) {
  TempDir dir;
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<R>kept</R>"));
  EXPECT_FALSE(doc.LoadFromFile(dir / "missing.xml"));
  // ResultText holds the system's message for the failed open, and the earlier text stays in
  // place.
  EXPECT_EQ(U8(doc.ResultText()), "No such file or directory");
  EXPECT_FALSE(doc.LoadFromFile(dir.path()));  // a folder
  EXPECT_EQ(U8(doc.ResultText()), "Is a directory");
  EXPECT_EQ(U8(doc.Text()), "<R>kept</R>");
  doc.Rewind();
  ASSERT_TRUE(doc.SeekElement());
  EXPECT_EQ(U8(doc.ElementText()), "kept");
}

TEST(MarkupFile, SaveReplacesFileAtomically) {
  TempDir dir;
  const auto path = dir / "queuelist.que";
  writeFileBytes(path, "old contents");
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<QUEUE>\n</QUEUE>"));
  ASSERT_TRUE(doc.SaveToFile(path));
  EXPECT_EQ(readFileBytes(path), "<QUEUE>\n</QUEUE>");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);  // no temporary file left behind

  // A save into a missing folder fails and reports the system error rather than creating the
  // folder.
  EXPECT_FALSE(doc.SaveToFile(dir / "no-such-folder" / "x.xml"));
  EXPECT_EQ(U8(doc.ResultText()), "No such file or directory");
}

}  // namespace
}  // namespace velkaro
