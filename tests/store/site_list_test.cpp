/*
 * Tests SiteList, which keeps serverlist.xml in the program folder as a markup document of
 * CATEGORY elements holding SERVER elements. The fixture sets the ANSI code page to CP949 before
 * each test, because stored passwords are Base64 of the password's bytes in that code page.
 * loaded() writes a text as serverlist.xml and loads it. Edits work on the loaded document and set
 * a dirty flag that SaveSites clears; saving keeps the previous file as serverlist.bak. The tests
 * cover the exact layout of new files, order of entries, round trips, lookup rules, lenient
 * parsing, preservation of hand-edited markup and deletion of per-site cache files.
 */
#include "store/site_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "fixtures/temp_dir.h"
#include "platform/codepage.h"
#include "store/base64.h"
#include "store/cache_file_name.h"
#include "store/stored_password.h"

namespace velkaro {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// The U8 overloads turn UTF-16 text into UTF-8 so failed comparisons print readably.
std::string U8(std::u16string_view text) {
  return toUtf8(text);
}

std::vector<std::string> U8(const std::vector<std::u16string>& names) {
  std::vector<std::string> out;
  for (const auto& name : names) out.push_back(toUtf8(name));
  return out;
}

class SiteListTest : public ::testing::Test {
 protected:
  // Runs before every test, since toNarrow with CodePage::Ansi and password encoding depend on it.
  void SetUp() override { setAnsiCodePage("CP949"); }

  fs::path xml() const { return dir_ / "serverlist.xml"; }
  fs::path bak() const { return dir_ / "serverlist.bak"; }
  // Cache files live in a "cache" subfolder of the program folder.
  fs::path cache(const std::string& name) const { return dir_ / "cache" / name; }

  // The content is a minimal cache document; the tests check only whether the file exists.
  void writeCacheFile(const std::string& name) {
    fs::create_directories(dir_ / "cache");
    writeFileBytes(cache(name), "<CACHE>\n</CACHE>");
  }

  // A list loaded from `text` written as serverlist.xml.
  SiteList loaded(const std::string& text) {
    // The result of LoadSites is ignored, so even ill-formed texts give a usable list.
    writeFileBytes(xml(), text);
    SiteList list(dir_.str());
    list.LoadSites();
    return list;
  }

  TempDir dir_;
};

// The exact bytes after one AddCategory and one AddSite on an empty list: CRLF after every line
// including the last, empty fields self-closed, port 21, and NOCACHE and PASVMODE set.
const char kNewSiteFile[] =
    "<SERVERLIST>\r\n"
    "<CATEGORY>\r\n"
    "<NAME>Folder1</NAME>\r\n"
    "<SERVER>\r\n"
    "<NAME>FTP site 1</NAME>\r\n"
    "<ADDRESS/>\r\n"
    "<ID/>\r\n"
    "<PASSWORD/>\r\n"
    "<PORT>21</PORT>\r\n"
    "<REMOTEPATH/>\r\n"
    "<LOCALPATH/>\r\n"
    "<ANONYMOUS>0</ANONYMOUS>\r\n"
    "<RELATIVE>0</RELATIVE>\r\n"
    "<NOCACHE>1</NOCACHE>\r\n"
    "<PASVMODE>1</PASVMODE>\r\n"
    "<UTF8>0</UTF8>\r\n"
    "</SERVER>\r\n"
    "</CATEGORY>\r\n"
    "</SERVERLIST>\r\n";

TEST_F(SiteListTest, FirstUseCreatesRootAndWritesTheExactLayout) {
  SiteList list(dir_.str());
  // With no file the load fails, yet the list stays usable and clean; the first edits create the
  // root.
  EXPECT_FALSE(list.LoadSites());  // no file yet
  EXPECT_TRUE(list.ListCategories().empty());
  EXPECT_FALSE(list.IsDirty());

  ASSERT_TRUE(list.AddCategory(u"Folder1"));
  ASSERT_TRUE(list.AddSite(u"Folder1", u"FTP site 1"));
  EXPECT_TRUE(list.IsDirty());
  ASSERT_TRUE(list.SaveSites());
  EXPECT_FALSE(list.IsDirty());
  EXPECT_EQ(readFileBytes(xml()), kNewSiteFile);

  // The new-site defaults differ from the defaults of missing elements.
  const auto site = list.ReadSite(u"Folder1", u"FTP site 1");
  ASSERT_TRUE(site.has_value());
  // Fields not set here keep SiteRecord's defaults, so only port 21, NOCACHE and PASVMODE differ
  // from a missing element.
  SiteRecord expected;
  expected.name = u"FTP site 1";
  expected.port = 21;
  expected.noCache = true;
  expected.passive = true;
  EXPECT_EQ(*site, expected);
}

TEST_F(SiteListTest, NewSitesComeFirstAndCategoriesLast) {
  SiteList list(dir_.str());
  list.LoadSites();
  ASSERT_TRUE(list.AddCategory(u"B"));
  ASSERT_TRUE(list.AddCategory(u"A"));
  // AddSite puts each new site first, while AddCategory appends, hence the reversed site order
  // below.
  for (const char16_t* name : {u"one", u"two", u"three"}) ASSERT_TRUE(list.AddSite(u"B", name));
  EXPECT_EQ(U8(list.ListCategories()), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(U8(list.ListSites(u"B")), (std::vector<std::string>{"three", "two", "one"}));
  EXPECT_TRUE(list.ListSites(u"A").empty());
  EXPECT_TRUE(list.ListSites(u"b").empty());  // names compare case-sensitively
  // Adding to a category that does not exist fails.
  EXPECT_FALSE(list.AddSite(u"missing", u"x"));
}

TEST_F(SiteListTest, KoreanSitesAndPasswordsSurviveSaveAndLoad) {
  SiteRecord a;
  a.name = u"회사 서버 <주> & \"본사\"";
  a.address = u"ftp.예제.kr";
  a.userId = u"관리자";
  a.password = u"비밀번호123!";
  a.port = 2121;
  a.remotePath = u"/자료/공유";
  a.localPath = u"/home/사용자/다운로드";
  a.anonymous = false;
  a.relativePaths = true;
  a.noCache = false;
  a.passive = true;
  a.utf8 = true;
  SiteRecord b;
  b.name = u"익명 미러";
  b.address = u"mirror.example.org";
  b.anonymous = true;
  // A port of 0 must round-trip rather than be replaced by a default.
  b.port = 0;

  // An ASSERT inside this void lambda only leaves the lambda; the failure is still recorded for
  // the test.
  auto write = [](SiteList& list, std::u16string_view cat, const SiteRecord& s) {
    using namespace site_xml;
    ASSERT_TRUE(list.AddSite(cat, s.name));
    ASSERT_TRUE(list.WriteSiteField(cat, s.name, kAddress, s.address));
    ASSERT_TRUE(list.WriteSiteField(cat, s.name, kId, s.userId));
    ASSERT_TRUE(list.WriteSiteField(cat, s.name, kPassword, encodeStoredPassword(s.password)));
    // Numbers and flags are stored as the texts made by siteNumberText and siteFlagText.
    ASSERT_TRUE(list.WriteSiteField(cat, s.name, kPort, siteNumberText(s.port)));
    ASSERT_TRUE(list.WriteSiteField(cat, s.name, kRemotePath, s.remotePath));
    ASSERT_TRUE(list.WriteSiteField(cat, s.name, kLocalPath, s.localPath));
    ASSERT_TRUE(list.WriteSiteField(cat, s.name, kAnonymous, siteFlagText(s.anonymous)));
    ASSERT_TRUE(list.WriteSiteField(cat, s.name, kRelative, siteFlagText(s.relativePaths)));
    ASSERT_TRUE(list.WriteSiteField(cat, s.name, kNoCache, siteFlagText(s.noCache)));
    ASSERT_TRUE(list.WriteSiteField(cat, s.name, kPasvMode, siteFlagText(s.passive)));
    ASSERT_TRUE(list.WriteSiteField(cat, s.name, kUtf8, siteFlagText(s.utf8)));
  };
  {
    SiteList list(dir_.str());
    list.LoadSites();
    ASSERT_TRUE(list.AddCategory(u"업무"));
    ASSERT_TRUE(list.AddCategory(u"개인 & 기타"));
    write(list, u"업무", a);
    write(list, u"개인 & 기타", b);
    ASSERT_TRUE(list.SaveSites());
  }

  const std::string file = readFileBytes(xml());
  // Passwords are Base64 of their bytes in the Korean code page, never plain.
  EXPECT_EQ(toNarrow(u"비밀번호123!", CodePage::Ansi),
            "\xBA\xF1\xB9\xD0\xB9\xF8\xC8\xA3"
            "123!");
  EXPECT_NE(file.find("<PASSWORD>" +
                      base64Encode("\xBA\xF1\xB9\xD0\xB9\xF8\xC8\xA3"
                                   "123!") +
                      "</PASSWORD>"),
            std::string::npos);
  // The password's UTF-8 text must not appear anywhere in the file.
  EXPECT_EQ(file.find(toUtf8(a.password)), std::string::npos);
  // b's empty password, written over the new site's empty element, stays empty.
  EXPECT_NE(file.find("<PASSWORD></PASSWORD>"), std::string::npos);
  // The site name's '<', '>' and '&' must be escaped in the saved text.
  EXPECT_NE(file.find("&lt;주&gt; &amp;"), std::string::npos);

  SiteList reloaded(dir_.str());
  EXPECT_TRUE(reloaded.LoadSites());
  // Category order is kept across save and load, and each record compares equal field by field.
  EXPECT_EQ(U8(reloaded.ListCategories()), (std::vector<std::string>{"업무", "개인 & 기타"}));
  EXPECT_EQ(reloaded.ReadSite(u"업무", a.name), a);
  EXPECT_EQ(reloaded.ReadSite(u"개인 & 기타", b.name), b);
}

TEST_F(SiteListTest, SavedFileIsUtf8WithoutMarkOrDeclaration) {
  SiteList list(dir_.str());
  list.LoadSites();
  ASSERT_TRUE(list.AddCategory(u"한글"));
  ASSERT_TRUE(list.SaveSites());
  // No mark or declaration, CRLF line ends, and the category name written as UTF-8.
  EXPECT_EQ(readFileBytes(xml()),
            "<SERVERLIST>\r\n<CATEGORY>\r\n<NAME>\xED\x95\x9C\xEA\xB8\x80</NAME>\r\n"
            "</CATEGORY>\r\n</SERVERLIST>\r\n");
}

// The first save creates only serverlist.xml; each later save first keeps the file it replaces as
// serverlist.bak, which always holds the version just before.
TEST_F(SiteListTest, SaveKeepsThePreviousVersionAsBackup) {
  SiteList list(dir_.str());
  list.LoadSites();
  ASSERT_TRUE(list.AddCategory(u"first"));
  ASSERT_TRUE(list.SaveSites());
  EXPECT_TRUE(fs::exists(xml()));
  EXPECT_FALSE(fs::exists(bak()));
  const std::string firstVersion = readFileBytes(xml());
  // Passwords are inside: a new file is for its owner only.
  EXPECT_EQ(fs::status(xml()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  ASSERT_TRUE(list.AddCategory(u"second"));
  ASSERT_TRUE(list.SaveSites());
  EXPECT_EQ(readFileBytes(bak()), firstVersion);
  const std::string secondVersion = readFileBytes(xml());
  EXPECT_NE(secondVersion.find("second"), std::string::npos);

  ASSERT_TRUE(list.AddCategory(u"third"));
  ASSERT_TRUE(list.SaveSites());
  EXPECT_EQ(readFileBytes(bak()), secondVersion);
  // The backup gets the same owner-only read and write permissions as the list itself.
  EXPECT_EQ(fs::status(bak()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// A list that failed to load must never be replaced, so SaveSites fails, the edits stay marked
// dirty, and no backup is made.
TEST_F(SiteListTest, AnUnreadableListIsNeverSavedOver) {
  // A folder in place of the file stands for any file that cannot be read.
  fs::create_directory(xml());
  writeFileBytes(xml() / "keep", "data");
  SiteList list(dir_.str());
  EXPECT_FALSE(list.LoadSites());
  ASSERT_TRUE(list.AddCategory(u"new"));
  EXPECT_FALSE(list.SaveSites());
  EXPECT_TRUE(list.IsDirty());
  EXPECT_EQ(readFileBytes(xml() / "keep"), "data");
  EXPECT_FALSE(fs::exists(bak()));
}

// Hand-written text with a declaration, comments, indentation, entity and character references,
// CDATA, Base64 wrapped in white space, a port with blanks around it, a comment inside text, a
// missing LOCALPATH and PASVMODE placed before NOCACHE.
const char kHandEdited[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<!-- edited by hand -->\n"
    "<SERVERLIST>\n"
    "  <CATEGORY>\n"
    "    <NAME>R&amp;D &#xD300;</NAME>  <!-- team -->\n"
    "    <SERVER>\n"
    "      <NAME><![CDATA[<build> & 한글]]></NAME>\n"
    "      <ADDRESS>ftp.example.org</ADDRESS>\n"
    "      <ID>&#104;&#x75;man</ID>\n"
    "      <PASSWORD>\n        x9Gx2w==\n      </PASSWORD>\n"
    "      <PORT> 2100 </PORT>\n"
    "      <REMOTEPATH>/pub/<!-- not text -->docs</REMOTEPATH>\n"
    "      <ANONYMOUS>0</ANONYMOUS>\n"
    "      <PASVMODE>1</PASVMODE>\n"
    "      <NOCACHE>2</NOCACHE>\n"
    "    </SERVER>\n"
    "  </CATEGORY>\n"
    "</SERVERLIST>\n";

TEST_F(SiteListTest, HandEditedFileLoadsAndKeepsItsMarkupOnSave) {
  SiteList list = loaded(kHandEdited);
  // References and CDATA are decoded in names, so lookups use the decoded text.
  EXPECT_EQ(U8(list.ListCategories()), (std::vector<std::string>{"R&D 팀"}));
  EXPECT_EQ(U8(list.ListSites(u"R&D 팀")), (std::vector<std::string>{"<build> & 한글"}));

  const auto site = list.ReadSite(u"R&D 팀", u"<build> & 한글");
  ASSERT_TRUE(site.has_value());
  EXPECT_EQ(U8(site->address), "ftp.example.org");
  EXPECT_EQ(U8(site->userId), "human");
  EXPECT_EQ(U8(site->password), "한글");  // Base64 with blanks and line breaks around it
  EXPECT_EQ(site->port, 2100);
  // The comment inside REMOTEPATH is dropped and the text pieces on either side are joined.
  EXPECT_EQ(U8(site->remotePath), "/pub/docs");
  EXPECT_EQ(U8(site->localPath), "");  // missing element
  // PASVMODE stands before NOCACHE, out of order: it is not seen.
  EXPECT_TRUE(site->noCache);  // any number but 0
  EXPECT_FALSE(site->passive);
  EXPECT_FALSE(site->utf8);

  // Editing one field replaces only that element's text: the saved file is the original byte for
  // byte except the new address, while the backup keeps the untouched original.
  ASSERT_TRUE(list.WriteSiteField(u"R&D 팀", u"<build> & 한글", site_xml::kAddress, u"ftp.예.kr"));
  ASSERT_TRUE(list.SaveSites());
  std::string expected = kHandEdited;
  const std::string from = "<ADDRESS>ftp.example.org</ADDRESS>";
  expected.replace(expected.find(from), from.size(), "<ADDRESS>ftp.\xEC\x98\x88.kr</ADDRESS>");
  EXPECT_EQ(readFileBytes(xml()), expected);
  EXPECT_EQ(readFileBytes(bak()), kHandEdited);
}

// An unclosed BROKEN element does not stop loading, and saving after an edit keeps every other
// byte, the stray tag included.
TEST_F(SiteListTest, AnIllFormedFileKeepsItsTextThroughEdits) {
  const std::string text =
      "<SERVERLIST>\r\n<CATEGORY>\r\n<NAME>c</NAME>\r\n<SERVER><NAME>s</NAME><PORT>99</PORT>"
      "</SERVER>\r\n<BROKEN>\r\n</CATEGORY>\r\n</SERVERLIST>\r\n";
  SiteList list = loaded(text);
  EXPECT_EQ(list.ReadSite(u"c", u"s")->port, 99);
  ASSERT_TRUE(list.WriteSiteField(u"c", u"s", site_xml::kPort, u"98"));
  ASSERT_TRUE(list.SaveSites());
  std::string expected = text;
  // The text contains "99" only once, so the first match is the PORT value.
  expected.replace(expected.find("99"), 2, "98");
  EXPECT_EQ(readFileBytes(xml()), expected);
}

// Reading walks children in a fixed order, so ADDRESS placed before NAME is missed, while writing
// searches all children and finds it. Writing never creates an absent element.
TEST_F(SiteListTest, MissingElementsGetDefaultsAndAreNotCreatedByEdits) {
  const std::string text =
      "<SERVERLIST><CATEGORY><NAME>c</NAME>"
      "<SERVER><ADDRESS>before.name</ADDRESS><NAME>s</NAME><ID>u</ID></SERVER>"
      "</CATEGORY></SERVERLIST>";
  SiteList list = loaded(text);
  const auto site = list.ReadSite(u"c", u"s");
  ASSERT_TRUE(site.has_value());
  SiteRecord expected;
  expected.name = u"s";
  expected.userId = u"u";  // ADDRESS before NAME is not seen when reading
  EXPECT_EQ(*site, expected);

  // Writing searches from the first child, so ADDRESS is reached.
  EXPECT_TRUE(list.WriteSiteField(u"c", u"s", site_xml::kAddress, u"after.edit"));
  EXPECT_NE(std::u16string(list.Document().Text()).find(u"<ADDRESS>after.edit</ADDRESS>"),
            std::u16string::npos);

  SiteList untouched = loaded(text);
  // UTF8 and PORT are absent and the empty name matches nothing, so each write fails.
  for (const auto element : {site_xml::kUtf8, site_xml::kPort, std::u16string_view(u"")}) {
    EXPECT_FALSE(untouched.WriteSiteField(u"c", u"s", element, u"1")) << U8(element);
  }
  EXPECT_FALSE(untouched.WriteSiteField(u"c", u"nope", site_xml::kId, u"x"));
  EXPECT_FALSE(untouched.WriteSiteField(u"nope", u"s", site_xml::kId, u"x"));
  EXPECT_FALSE(untouched.RenameCategory(u"nope", u"x"));
  EXPECT_FALSE(untouched.DeleteSite(u"c", u"nope"));
  EXPECT_FALSE(untouched.DeleteCategory(u"nope"));
  EXPECT_FALSE(untouched.ReadSite(u"c", u"nope").has_value());
  // None of the failed operations may change a byte of the document or set the dirty flag.
  EXPECT_EQ(U8(untouched.Document().Text()), text);
  EXPECT_FALSE(untouched.IsDirty());
}

// With repeated names, lookups and edits reach the first match, and a category with no NAME is not
// listed.
TEST_F(SiteListTest, RepeatedNamesAlwaysReachTheFirst) {
  const std::string text =
      "<SERVERLIST><CATEGORY><NAME>c</NAME>"
      "<SERVER><NAME>s</NAME><ADDRESS>first</ADDRESS></SERVER>"
      "<SERVER><NAME>s</NAME><ADDRESS>second</ADDRESS></SERVER>"
      "</CATEGORY><CATEGORY><NAME>c</NAME>"
      "<SERVER><NAME>other</NAME></SERVER>"
      "</CATEGORY><CATEGORY><SERVER><NAME>nameless category</NAME></SERVER></CATEGORY>"
      "</SERVERLIST>";
  SiteList list = loaded(text);
  EXPECT_EQ(U8(list.ListCategories()), (std::vector<std::string>{"c", "c"}));
  EXPECT_EQ(U8(list.ListSites(u"c")), (std::vector<std::string>{"s", "s"}));
  EXPECT_EQ(U8(list.ReadSite(u"c", u"s")->address), "first");
  ASSERT_TRUE(list.WriteSiteField(u"c", u"s", site_xml::kAddress, u"edited"));
  // Writing the NAME field renames the first "s", so the second becomes reachable by that name.
  ASSERT_TRUE(list.WriteSiteField(u"c", u"s", site_xml::kName, u"renamed"));
  EXPECT_EQ(U8(list.ListSites(u"c")), (std::vector<std::string>{"renamed", "s"}));
  EXPECT_EQ(U8(list.ReadSite(u"c", u"renamed")->address), "edited");
  EXPECT_EQ(U8(list.ReadSite(u"c", u"s")->address), "second");

  // Only the first category "c" is renamed; "c" then finds the other one.
  ASSERT_TRUE(list.RenameCategory(u"c", u"d"));
  EXPECT_EQ(U8(list.ListCategories()), (std::vector<std::string>{"d", "c"}));
  EXPECT_EQ(U8(list.ListSites(u"c")), (std::vector<std::string>{"other"}));
}

// parseSiteNumber skips leading white space, takes one optional sign directly followed by ASCII
// digits, stops at the first non-digit, and clamps to the int32 range. For example, "  42x" gives
// 42 and "2147483648" gives INT_MAX, while "- 5" and full-width digits give 0.
TEST_F(SiteListTest, StoredNumbersAndFlagsReadLikeDecimalIntegers) {
  struct Case {
    const char16_t* text;
    std::int32_t value;
  };
  const Case cases[] = {
      {u"21", 21},
      {u"", 0},
      {u"abc", 0},
      {u"  42x", 42},
      {u"\t\r\n7", 7},
      {u"-5", -5},
      {u"+8", 8},
      {u"- 5", 0},
      {u"2147483647", INT_MAX},
      {u"2147483648", INT_MAX},
      {u"99999999999999999999", INT_MAX},
      {u"-2147483648", INT_MIN},
      {u"-99999999999999999999", INT_MIN},
      {u"１２", 0},  // full-width digits are not digits
  };
  for (const Case& c : cases) EXPECT_EQ(parseSiteNumber(c.text), c.value) << U8(c.text);

  // A flag is on for any value that parses to nonzero, so "2" and "-1" count as on and "x" and ""
  // as off.
  for (const auto& [text, on] : std::vector<std::pair<std::string, bool>>{
           {"1", true}, {"0", false}, {"2", true}, {"-1", true}, {"x", false}, {"", false}}) {
    SiteList list = loaded("<SERVERLIST><CATEGORY><NAME>c</NAME><SERVER><NAME>s</NAME><UTF8>" +
                           text + "</UTF8></SERVER></CATEGORY></SERVERLIST>");
    EXPECT_EQ(list.ReadSite(u"c", u"s")->utf8, on) << text;
  }
}

// A password that is not valid Base64 reads as empty rather than being returned as plain text,
// while spaces and control characters inside valid Base64 are skipped.
TEST_F(SiteListTest, DamagedPasswordReadsAsEmpty) {
  const std::string text =
      "<SERVERLIST><CATEGORY><NAME>c</NAME>"
      "<SERVER><NAME>plain</NAME><PASSWORD>secret!</PASSWORD></SERVER>"
      "<SERVER><NAME>spaced</NAME><PASSWORD>x9\x0B\x0C\x07 Gx\x08 2w==</PASSWORD></SERVER>"
      "</CATEGORY></SERVERLIST>";
  SiteList list = loaded(text);
  EXPECT_EQ(U8(list.ReadSite(u"c", u"plain")->password), "");
  EXPECT_EQ(U8(list.ReadSite(u"c", u"spaced")->password), "한글");
}

// Each site's cache file is "<address>_<user>.xml", with "anonymous" in place of the user when
// ANONYMOUS is 1. Deleting a site removes only its own file, even when another site shares the
// address.
TEST_F(SiteListTest, DeletingASiteDeletesItsCacheFile) {
  const std::string text =
      "<SERVERLIST><CATEGORY><NAME>c</NAME>"
      "<SERVER><NAME>anon</NAME><ADDRESS>ftp.example.org</ADDRESS><ID>kim</ID>"
      "<ANONYMOUS>1</ANONYMOUS></SERVER>"
      "<SERVER><NAME>user</NAME><ADDRESS>ftp.example.org</ADDRESS><ID>kim</ID>"
      "<ANONYMOUS>0</ANONYMOUS></SERVER>"
      "<SERVER><NAME>korean</NAME><ADDRESS>ftp.예제.kr</ADDRESS><ID>사용자</ID></SERVER>"
      "</CATEGORY></SERVERLIST>";
  writeCacheFile("ftp.example.org_anonymous.xml");
  writeCacheFile("ftp.example.org_kim.xml");
  writeCacheFile("ftp.예제.kr_사용자.xml");
  writeCacheFile("other.example.org_kim.xml");

  SiteList list = loaded(text);
  ASSERT_TRUE(list.DeleteSite(u"c", u"anon"));
  EXPECT_FALSE(fs::exists(cache("ftp.example.org_anonymous.xml")));
  EXPECT_TRUE(fs::exists(cache("ftp.example.org_kim.xml")));
  EXPECT_EQ(U8(list.ListSites(u"c")), (std::vector<std::string>{"user", "korean"}));

  ASSERT_TRUE(list.DeleteSite(u"c", u"korean"));
  EXPECT_FALSE(fs::exists(cache("ftp.예제.kr_사용자.xml")));
  ASSERT_TRUE(list.DeleteSite(u"c", u"user"));
  EXPECT_FALSE(fs::exists(cache("ftp.example.org_kim.xml")));
  EXPECT_TRUE(fs::exists(cache("other.example.org_kim.xml")));
  EXPECT_TRUE(list.ListSites(u"c").empty());
  EXPECT_TRUE(list.IsDirty());
  // A missing cache file is no obstacle.
  ASSERT_TRUE(list.AddSite(u"c", u"fresh"));
  // Deleting a site with no cache file still succeeds.
  EXPECT_TRUE(list.DeleteSite(u"c", u"fresh"));
}

// Deleting a category removes the cache files of all its servers, including one placed before the
// category's NAME and one with no NAME. The category itself is found although its NAME is not its
// first child.
TEST_F(SiteListTest, DeletingACategoryDeletesTheCacheFilesOfAllItsSites) {
  const std::string text =
      "<SERVERLIST>"
      "<CATEGORY><SERVER><NAME>before name</NAME><ADDRESS>a.example</ADDRESS><ID>u1</ID></SERVER>"
      "<NAME>gone</NAME>"
      "<SERVER><NAME>s2</NAME><ADDRESS>b.example</ADDRESS><ANONYMOUS>1</ANONYMOUS></SERVER>"
      "<SERVER><ADDRESS>c.example</ADDRESS><ID>u3</ID></SERVER></CATEGORY>"
      "<CATEGORY><NAME>kept</NAME>"
      "<SERVER><NAME>k</NAME><ADDRESS>d.example</ADDRESS><ID>u4</ID></SERVER></CATEGORY>"
      "</SERVERLIST>";
  for (const char* name :
       {"a.example_u1.xml", "b.example_anonymous.xml", "c.example_u3.xml", "d.example_u4.xml"}) {
    writeCacheFile(name);
  }
  SiteList list = loaded(text);
  ASSERT_TRUE(list.DeleteCategory(u"gone"));
  for (const char* name : {"a.example_u1.xml", "b.example_anonymous.xml", "c.example_u3.xml"}) {
    EXPECT_FALSE(fs::exists(cache(name))) << name;
  }
  EXPECT_TRUE(fs::exists(cache("d.example_u4.xml")));
  EXPECT_EQ(U8(list.ListCategories()), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(U8(list.ReadSite(u"kept", u"k")->address), "d.example");
}

// Older versions named cache files with the address and user as typed; those
// go with their site too, but never a file that is another site's cache.
TEST_F(SiteListTest, DeletingASiteDeletesItsCacheFileUnderBothNames) {
  // Each site is checked under both file names: the encoded one from cacheFilePath and the raw
  // "<address>_<user>.xml".
  const std::string text =
      "<SERVERLIST><CATEGORY><NAME>c</NAME>"
      "<SERVER><NAME>colon</NAME><ADDRESS>host:2121</ADDRESS><ID>kim</ID></SERVER>"
      "<SERVER><NAME>a_b</NAME><ADDRESS>a_b</ADDRESS><ID>c</ID></SERVER>"
      "<SERVER><NAME>a</NAME><ADDRESS>a</ADDRESS><ID>b_c</ID></SERVER>"
      "</CATEGORY></SERVERLIST>";
  // Calling cacheFilePath with an empty folder yields just the encoded file name to create in the
  // cache folder.
  const std::string encodedColon = fs::path(cacheFilePath("", u"host:2121", u"kim")).filename();
  const std::string encodedAb = fs::path(cacheFilePath("", u"a_b", u"c")).filename();
  // "a_b_c.xml" is both the old name of site a_b and the name of site a.
  for (const std::string& name :
       {encodedColon, std::string("host:2121_kim.xml"), encodedAb, std::string("a_b_c.xml")}) {
    writeCacheFile(name);
  }
  SiteList list = loaded(text);
  ASSERT_TRUE(list.DeleteSite(u"c", u"colon"));
  EXPECT_FALSE(fs::exists(cache(encodedColon)));
  EXPECT_FALSE(fs::exists(cache("host:2121_kim.xml")));
  ASSERT_TRUE(list.DeleteSite(u"c", u"a_b"));
  EXPECT_FALSE(fs::exists(cache(encodedAb)));
  // The raw name of site a_b is also the name of site a's file, so it stays while site a remains
  // and goes once the whole category is deleted.
  EXPECT_TRUE(fs::exists(cache("a_b_c.xml"))) << "site a still uses it";
  ASSERT_TRUE(list.DeleteCategory(u"c"));
  EXPECT_FALSE(fs::exists(cache("a_b_c.xml")));
}

TEST_F(SiteListTest, CacheFileNamesCannotLeaveTheCacheFolder) {
  // An address from the file must not turn the deletion into one elsewhere.
  writeFileBytes(dir_ / "precious_x.xml", "keep");
  fs::create_directories(dir_ / "cache");
  // The address contains "..", so a name built from it directly would point outside the cache
  // folder; the deletion must still succeed and leave the outer file alone.
  SiteList list = loaded(
      "<SERVERLIST><CATEGORY><NAME>c</NAME><SERVER><NAME>s</NAME>"
      "<ADDRESS>../precious</ADDRESS><ID>x</ID></SERVER></CATEGORY></SERVERLIST>");
  ASSERT_TRUE(list.DeleteSite(u"c", u"s"));
  EXPECT_EQ(readFileBytes(dir_ / "precious_x.xml"), "keep");
}

// Reads never set the dirty flag. A write sets it even when the value is unchanged ("21" over 21),
// a save clears it, and LoadSites discards the unsaved rename by reloading the file from disk.
TEST_F(SiteListTest, DirtyFlagFollowsChangesOnly) {
  SiteList list = loaded(kNewSiteFile);
  EXPECT_FALSE(list.IsDirty());
  list.ListCategories();
  list.ListSites(u"Folder1");
  list.ReadSite(u"Folder1", u"FTP site 1");
  EXPECT_FALSE(list.IsDirty());
  ASSERT_TRUE(list.WriteSiteField(u"Folder1", u"FTP site 1", site_xml::kPort, u"21"));
  EXPECT_TRUE(list.IsDirty());
  ASSERT_TRUE(list.SaveSites());
  EXPECT_FALSE(list.IsDirty());
  ASSERT_TRUE(list.RenameCategory(u"Folder1", u"Folder2"));
  EXPECT_TRUE(list.IsDirty());
  EXPECT_TRUE(list.LoadSites());  // a reload starts clean
  EXPECT_FALSE(list.IsDirty());
  EXPECT_EQ(U8(list.ListCategories()), (std::vector<std::string>{"Folder1"}));
}

}  // namespace
}  // namespace velkaro
