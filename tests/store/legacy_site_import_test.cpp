/*
 * Tests the import of the binary legacy site file into the XML site list. LegacyFileBuilder writes
 * that file: an 11-byte header (signature, three-digit version, zero byte), then a little-endian
 * 32-bit category count with 36-byte category records, then a site count with site records of 664
 * bytes for version "010" and 700 bytes otherwise. Some tests call parseLegacySiteFile directly to
 * check header refusal, truncation and field limits. The others run SiteList::ImportLegacySites
 * and read the result back through LoadSites, or check which of the .dat, .xml and .bak files
 * exist afterwards. The fixture sets the CP949 code page before each test, and the Korean names
 * rely on it.
 */
#include "store/legacy_site_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/temp_dir.h"
#include "platform/codepage.h"
#include "store/base64.h"
#include "store/site_list.h"

namespace velkaro {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// Converts to UTF-8 so expected values can be narrow literals and gtest prints readable text on
// failure.
std::string U8(std::u16string_view text) {
  return toUtf8(text);
}

// Builds a sitelist.dat byte by byte.
class LegacyFileBuilder {
 public:
  // The header is always 7 signature bytes + 3 version bytes + one zero byte = 11 bytes, which is
  // where the category count starts in every test.
  explicit LegacyFileBuilder(const std::string& version) {
    bytes_ = "SITEDAT" + version;
    bytes_.push_back('\0');
    // Every version other than "010" gets 700-byte records, including "009" and "013", which are
    // built only to be refused.
    siteSize_ = version == "010" ? 664 : 700;
  }

  // A category record holds the id in its first 4 bytes and the name in the next 32. The record
  // starts zeroed, so a shorter name ends with zero bytes.
  LegacyFileBuilder& category(std::int32_t id, const std::string& name) {
    std::string record(36, '\0');
    put32(record, 0, static_cast<std::uint32_t>(id));
    putString(record, 4, 32, name);
    categories_.push_back(record);
    return *this;
  }

  struct Site {
    std::int32_t categoryId = 1;
    std::string name, address, user, password;
    std::int32_t port = 21;
    std::string remote, local;
    std::uint32_t anonymous = 0, relative = 0, noCache = 0, passive = 0;
  };

  // The fields lie end to end: the anonymous flag at offset 660 closes the 664-byte layout. Only
  // the 700-byte layout adds relative, no cache and passive after it, followed by a tail.
  LegacyFileBuilder& site(const Site& s) {
    std::string record(siteSize_, '\0');
    put32(record, 0, static_cast<std::uint32_t>(s.categoryId));
    putString(record, 4, 30, s.name);
    putString(record, 34, 50, s.address);
    putString(record, 84, 30, s.user);
    putString(record, 114, 22, s.password);
    put32(record, 136, static_cast<std::uint32_t>(s.port));
    putString(record, 140, 260, s.remote);
    putString(record, 400, 260, s.local);
    put32(record, 660, s.anonymous);
    if (siteSize_ == 700) {
      put32(record, 664, s.relative);
      put32(record, 668, s.noCache);
      put32(record, 672, s.passive);
      // The tail is filled with nonzero bytes, so an import that read them would give results
      // different from one that skips them.
      for (size_t i = 676; i < 700; ++i) record[i] = '\x5A';  // unused tail
    }
    sites_.push_back(record);
    return *this;
  }

  // Both counts come from the records actually added, so a builder always yields a complete file;
  // tests cut or pad the string afterwards for broken ones. For example, one category and one site
  // of version "012" give 11 + 4 + 36 + 4 + 700 = 755 bytes.
  std::string bytes() const {
    std::string out = bytes_;
    std::string count(4, '\0');
    put32(count, 0, static_cast<std::uint32_t>(categories_.size()));
    out += count;
    for (const auto& c : categories_) out += c;
    put32(count, 0, static_cast<std::uint32_t>(sites_.size()));
    out += count;
    for (const auto& s : sites_) out += s;
    return out;
  }

  // Writes the lowest byte first: port 2121 (0x0849) becomes 49 08 00 00.
  static void put32(std::string& record, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) record[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  // Copies at most `size` bytes: a name that fills its field has no zero.
  static void putString(std::string& record, size_t at, size_t size, const std::string& s) {
    // The replaced span and the inserted substring are both min(size, s.size()) bytes long, so the
    // record keeps its length. For example, "a&b" in the 30-byte name field overwrites 3 bytes and
    // leaves 27 zeros.
    record.replace(at, std::min(size, s.size()), s.substr(0, size));
  }

 private:
  // Holds only the header; the counts and records are added in bytes().
  std::string bytes_;
  size_t siteSize_;
  std::vector<std::string> categories_;
  std::vector<std::string> sites_;
};

// "한글 자료" and "관리자" in the Korean code page.
const std::string kHangulFolder = "\xC7\xD1\xB1\xDB \xC0\xDA\xB7\xE1";
const std::string kAdmin = "\xB0\xFC\xB8\xAE\xC0\xDA";

class LegacySiteImportTest : public ::testing::Test {
 protected:
  void SetUp() override { setAnsiCodePage("CP949"); }

  fs::path dat() const { return dir_ / "sitelist.dat"; }
  fs::path xml() const { return dir_ / "serverlist.xml"; }
  // The import keeps the serverlist.xml it replaces under this name.
  fs::path bak() const { return dir_ / "serverlist.bak"; }

  TempDir dir_;
};

// Every text field is set, several with code page bytes, so a field that is lost or decoded
// wrongly fails the comparison. The flags are fixed at relative 1, no cache 1, passive 0 so the
// version test can tell which flags each version honours.
LegacyFileBuilder::Site fullSite() {
  LegacyFileBuilder::Site s;
  s.name = "\xBC\xAD\xB9\xF6";  // 서버
  s.address = "ftp.example.co.kr";
  s.user = kAdmin;
  s.password =
      "\xBE\xCF\xC8\xA3"
      "99";  // 암호99
  s.port = 2121;
  s.remote = "/pub/" + kHangulFolder;
  s.local = "/home/kim/down";
  s.anonymous = 1;
  s.relative = 1;
  s.noCache = 1;
  s.passive = 0;
  return s;
}

// Version "010" has no flag bytes, so all three flags are false. "011" keeps relative but gives no
// cache off and passive on, whatever is stored. "012" takes all three as stored.
TEST_F(LegacySiteImportTest, EveryVersionImportsWithItsOwnFlagRules) {
  struct Case {
    const char* version;
    bool relative, noCache, passive;
  };
  // The stored bytes say relative 1, no cache 1, passive 0 in every case.
  const Case cases[] = {
      {"010", false, false, false},
      {"011", true, false, true},
      {"012", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TempDir dir;
    writeFileBytes(dir / "sitelist.dat", LegacyFileBuilder(c.version)
                                             .category(7, kHangulFolder)
                                             .site([] {
                                               auto s = fullSite();
                                               s.categoryId = 7;
                                               return s;
                                             }())
                                             .bytes());
    SiteList list(dir.str());
    EXPECT_EQ(list.ImportLegacySites(), LegacyImportResult::Imported);
    // A successful import deletes the legacy file, and it makes no backup when there was no
    // serverlist.xml to replace.
    EXPECT_FALSE(fs::exists(dir / "sitelist.dat"));
    EXPECT_FALSE(fs::exists(dir / "serverlist.bak"));
    ASSERT_TRUE(list.LoadSites());

    EXPECT_EQ(U8(list.ListCategories().at(0)), "한글 자료");
    const auto site = list.ReadSite(u"한글 자료", u"서버");
    ASSERT_TRUE(site.has_value());
    EXPECT_EQ(U8(site->address), "ftp.example.co.kr");
    EXPECT_EQ(U8(site->userId), "관리자");
    EXPECT_EQ(U8(site->password), "암호99");
    EXPECT_EQ(site->port, 2121);
    EXPECT_EQ(U8(site->remotePath), "/pub/한글 자료");
    EXPECT_EQ(U8(site->localPath), "/home/kim/down");
    EXPECT_TRUE(site->anonymous);
    EXPECT_EQ(site->relativePaths, c.relative);
    EXPECT_EQ(site->noCache, c.noCache);
    EXPECT_EQ(site->passive, c.passive);
    EXPECT_FALSE(site->utf8);
  }
}

// Pins the exact output: CRLF lines, empty fields as self-closing tags, "&" escaped, port -1 kept
// signed, and anonymous 5 written as 1. On "011", passive is written as 1. The password is the
// base64 of the stored bytes, not of decoded text.
TEST_F(LegacySiteImportTest, WritesTheSiteListLayoutWithTheRawPasswordBytesInBase64) {
  LegacyFileBuilder::Site s;
  s.name = "a&b";
  s.address = "h";
  s.password = "\xFF\x80pw";  // not valid in the code page: the bytes are kept as they are
  s.port = -1;
  s.anonymous = 5;
  writeFileBytes(dat(), LegacyFileBuilder("011").category(1, "c").site(s).bytes());
  SiteList list(dir_.str());
  ASSERT_EQ(list.ImportLegacySites(), LegacyImportResult::Imported);
  EXPECT_EQ(readFileBytes(xml()),
            "<SERVERLIST>\r\n"
            "<CATEGORY>\r\n"
            "<NAME>c</NAME>\r\n"
            "<SERVER>\r\n"
            "<NAME>a&amp;b</NAME>\r\n"
            "<ADDRESS>h</ADDRESS>\r\n"
            "<ID/>\r\n"
            "<PASSWORD>" +
                base64Encode("\xFF\x80pw") +
                "</PASSWORD>\r\n"
                "<PORT>-1</PORT>\r\n"
                "<REMOTEPATH/>\r\n"
                "<LOCALPATH/>\r\n"
                "<ANONYMOUS>1</ANONYMOUS>\r\n"
                "<RELATIVE>0</RELATIVE>\r\n"
                "<NOCACHE>0</NOCACHE>\r\n"
                "<PASVMODE>1</PASVMODE>\r\n"
                "<UTF8>0</UTF8>\r\n"
                "</SERVER>\r\n"
                "</CATEGORY>\r\n"
                "</SERVERLIST>\r\n");
  // Only the owner may read and write the written list, since it holds the passwords.
  EXPECT_EQ(fs::status(xml()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// Categories keep file order, not id order, and a category with no sites is still written. Sites
// keep file order within their category. Ids 99 and -1 match no category, so those sites are
// dropped.
TEST_F(LegacySiteImportTest, SitesGoToTheirCategoriesInFileOrderAndOrphansAreDropped) {
  auto site = [](std::int32_t category, const char* name) {
    LegacyFileBuilder::Site s;
    s.categoryId = category;
    s.name = name;
    return s;
  };
  writeFileBytes(dat(), LegacyFileBuilder("012")
                            .category(20, "second id")
                            .category(10, "first id")
                            .category(30, "empty")
                            .site(site(10, "a"))
                            .site(site(99, "orphan"))
                            .site(site(20, "b"))
                            .site(site(10, "c"))
                            .site(site(-1, "orphan too"))
                            .bytes());
  SiteList list(dir_.str());
  ASSERT_EQ(list.ImportLegacySites(), LegacyImportResult::Imported);
  list.LoadSites();
  EXPECT_EQ(list.ListCategories(),
            (std::vector<std::u16string>{u"second id", u"first id", u"empty"}));
  EXPECT_EQ(list.ListSites(u"first id"), (std::vector<std::u16string>{u"a", u"c"}));
  EXPECT_EQ(list.ListSites(u"second id"), (std::vector<std::u16string>{u"b"}));
  EXPECT_TRUE(list.ListSites(u"empty").empty());
  // Text() is the whole loaded markup, so this shows the orphans were not written anywhere, not
  // only that they are missing from the listings.
  EXPECT_EQ(std::u16string(list.Document().Text()).find(u"orphan"), std::u16string::npos);
}

// A damaged file of 3 200 categories that share one id and 100 sites of that
// id: each site is imported once, into the first category, and the site list
// stays about the size of the file.
TEST_F(LegacySiteImportTest, RepeatedCategoryIdsGiveEachSiteOneCategory) {
  // With identical records the 3200 categories become one. With distinct names all 3200 stay, but
  // the sites go only to the first.
  struct Case {
    const char* label;
    bool sameNames;  // every category record the same, or only the same id
    size_t categories;
  };
  for (const Case& c : {Case{"identical records", true, 1}, Case{"same id", false, 3200}}) {
    SCOPED_TRACE(c.label);
    LegacyFileBuilder builder("012");
    for (int i = 0; i < 3200; ++i) {
      builder.category(7, c.sameNames ? kHangulFolder : "c" + std::to_string(i));
    }
    std::vector<std::u16string> names;
    for (int i = 0; i < 100; ++i) {
      LegacyFileBuilder::Site s = fullSite();
      s.categoryId = 7;
      s.name = "site " + std::to_string(i);
      names.push_back(fromUtf8(s.name));
      builder.site(s);
    }
    const std::string bytes = builder.bytes();
    writeFileBytes(dat(), bytes);

    SiteList list(dir_.str());
    ASSERT_EQ(list.ImportLegacySites(), LegacyImportResult::Imported);
    // Here the .dat is 11 + 4 + 3200 × 36 + 4 + 100 × 700 = 185 219 bytes, so the list may reach
    // 370 438. Copying 100 sites into each of 3200 categories would far exceed that.
    EXPECT_LE(fs::file_size(xml()), 2 * bytes.size());
    list.LoadSites();
    const std::vector<std::u16string> categories = list.ListCategories();
    ASSERT_EQ(categories.size(), c.categories);
    EXPECT_EQ(list.ListSites(categories.front()), names);
    size_t servers = 0;
    for (const std::u16string& category : categories) {
      servers += list.ListSites(category).size();
    }
    EXPECT_EQ(servers, names.size());
  }
}

// Each field filled to its full width has no zero byte in it. The parser must stop at the field
// end and not run into the next field: the 30 'N' of the name lie right against the 50 'A' of the
// address.
TEST_F(LegacySiteImportTest, FieldsWithoutTerminatorEndAtTheirField) {
  LegacyFileBuilder::Site s;
  s.name = std::string(30, 'N');
  s.address = std::string(50, 'A');
  s.user = std::string(30, 'U');
  s.password = std::string(22, 'P');
  s.remote = std::string(260, 'R');
  s.local = std::string(260, 'L');
  const std::string bytes =
      LegacyFileBuilder("012").category(1, std::string(32, 'C')).site(s).bytes();
  // The parser returns the fields as raw bytes, so they compare directly with the builder's
  // strings.
  const LegacySiteFile file = parseLegacySiteFile(bytes);
  ASSERT_EQ(file.format, LegacyFormat::Ok);
  EXPECT_TRUE(file.complete);
  ASSERT_EQ(file.categories.size(), 1u);
  EXPECT_EQ(file.categories[0].name, std::string(32, 'C'));
  ASSERT_EQ(file.sites.size(), 1u);
  EXPECT_EQ(file.sites[0].name, s.name);
  EXPECT_EQ(file.sites[0].address, s.address);
  EXPECT_EQ(file.sites[0].userId, s.user);
  EXPECT_EQ(file.sites[0].password, s.password);
  EXPECT_EQ(file.sites[0].remotePath, s.remote);
  EXPECT_EQ(file.sites[0].localPath, s.local);
}

// The refused cases are: empty, a header cut short, versions 013 and 009, a version made of a zero
// byte and "12", the wrong signature, and all zeros. A refusal must change neither file and make
// no backup.
TEST_F(LegacySiteImportTest, UnknownOrShortHeaderLeavesBothFilesUntouched) {
  const std::string valid = LegacyFileBuilder("012").category(1, "c").bytes();
  const std::string cases[] = {
      "",
      "SITEDAT01",
      std::string("SITEDAT012", 10),  // one byte short of the header
      LegacyFileBuilder("013").category(1, "c").bytes(),
      LegacyFileBuilder("009").category(1, "c").bytes(),
      LegacyFileBuilder(std::string("\0"
                                    "12",
                                    3))
          .bytes(),
      "NOTADAT012" + valid.substr(10),
      std::string(200, '\0'),
  };
  const std::string existing =
      "<SERVERLIST>\r\n<CATEGORY>\r\n<NAME>mine</NAME>\r\n</CATEGORY>\r\n"
      "</SERVERLIST>\r\n";
  for (const std::string& bytes : cases) {
    // Shows the first 12 bytes escaped, so the binary cases can be told apart in a failure.
    SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 12)));
    writeFileBytes(dat(), bytes);
    writeFileBytes(xml(), existing);
    SiteList list(dir_.str());
    EXPECT_EQ(list.ImportLegacySites(), LegacyImportResult::UnknownFormat);
    EXPECT_EQ(readFileBytes(dat()), bytes);
    EXPECT_EQ(readFileBytes(xml()), existing);
    EXPECT_FALSE(fs::exists(bak()));
  }
}

// The file is padded with zeros past kMaxLegacyFileSize. It is refused even though its header is
// valid, it is not deleted, and no list is created.
TEST_F(LegacySiteImportTest, FileFarTooLargeIsLeftAlone) {
  writeFileBytes(dat(), LegacyFileBuilder("012").category(1, "c").bytes());
  fs::resize_file(dat(), kMaxLegacyFileSize + 1);
  SiteList list(dir_.str());
  EXPECT_EQ(list.ImportLegacySites(), LegacyImportResult::UnknownFormat);
  EXPECT_EQ(fs::file_size(dat()), kMaxLegacyFileSize + 1);
  EXPECT_FALSE(fs::exists(xml()));
}

// Each refusal has its own reason. Fewer than 11 bytes is ShortHeader. A version other than 010 to
// 012 is UnknownVersion. The signature is compared case by case, so lowercase is BadSignature.
// Anything over the limit is TooLarge.
TEST_F(LegacySiteImportTest, ParsingReportsWhyAHeaderIsRefused) {
  EXPECT_EQ(parseLegacySiteFile("SITEDAT01").format, LegacyFormat::ShortHeader);
  EXPECT_EQ(parseLegacySiteFile(std::string("SITEDAT013\0", 11)).format,
            LegacyFormat::UnknownVersion);
  EXPECT_EQ(parseLegacySiteFile(std::string("sitedat012\0", 11)).format,
            LegacyFormat::BadSignature);
  std::string huge = LegacyFileBuilder("012").category(1, "c").bytes();
  huge.resize(kMaxLegacyFileSize + 1);
  EXPECT_EQ(parseLegacySiteFile(huge).format, LegacyFormat::TooLarge);
  // Only the header is needed to accept a version; the counts may be missing.
  const LegacySiteFile bare = parseLegacySiteFile(std::string("SITEDAT011\0", 11));
  EXPECT_EQ(bare.format, LegacyFormat::Ok);
  EXPECT_EQ(bare.version, 11);
  EXPECT_FALSE(bare.complete);
}

// The counts lie at bytes 11 to 14, so there are no categories before 15 bytes. After that, each
// full 36 bytes adds one, up to 2. Sites start at 91. For "012" at length 800, (800 − 91) / 700 =
// 1 site. The cut starts at 11 because shorter input is ShortHeader.
TEST_F(LegacySiteImportTest, TruncatedFilesKeepEveryWholeRecordAndNeverReadPastTheEnd) {
  for (const char* version : {"010", "011", "012"}) {
    SCOPED_TRACE(version);
    LegacyFileBuilder::Site a, b;
    a.name = "a";
    b.name = "b";
    const std::string full =
        LegacyFileBuilder(version).category(1, "x").category(1, "y").site(a).site(b).bytes();
    const size_t siteSize = std::string(version) == "010" ? 664 : 700;
    const size_t sitesAt = 11 + 4 + 2 * 36 + 4;
    ASSERT_EQ(full.size(), sitesAt + 2 * siteSize);

    // Every prefix: the whole records before the cut, nothing after it.
    for (size_t length = 11; length <= full.size(); ++length) {
      const std::string prefix = full.substr(0, length);  // its own buffer, ends at the cut
      const LegacySiteFile file = parseLegacySiteFile(prefix);
      ASSERT_EQ(file.format, LegacyFormat::Ok);
      const size_t categories = length < 15 ? 0 : std::min<size_t>(2, (length - 15) / 36);
      const size_t sites = length < sitesAt ? 0 : (length - sitesAt) / siteSize;
      ASSERT_EQ(file.categories.size(), categories) << length;
      ASSERT_EQ(file.sites.size(), sites) << length;
      ASSERT_EQ(file.complete, length == full.size()) << length;
      if (sites > 0) {
        ASSERT_EQ(file.sites[0].name, "a");
      }
    }
  }
}

// A category count of 0xFFFFFFFF with one record behind it: the parser reads the single category
// present, finds no site count at all, and reports the file incomplete.
TEST_F(LegacySiteImportTest, HugeCountsOnlyReadWhatIsThere) {
  std::string bytes = std::string("SITEDAT012\0", 11) + std::string("\xFF\xFF\xFF\xFF", 4);
  std::string category(36, '\0');
  LegacyFileBuilder::putString(category, 4, 32, "only");
  bytes += category;
  const LegacySiteFile file = parseLegacySiteFile(bytes);
  EXPECT_EQ(file.categories.size(), 1u);
  EXPECT_TRUE(file.sites.empty());
  EXPECT_FALSE(file.complete);
}

// Cutting 350 bytes leaves the second 700-byte site half present. The import keeps the whole first
// site, drops the cut one, still reports Imported and deletes the legacy file.
TEST_F(LegacySiteImportTest, TruncatedFileImportsItsWholeRecords) {
  LegacyFileBuilder::Site a, b;
  a.name = "whole";
  a.address = "kept.example";
  b.name = "cut";
  std::string bytes = LegacyFileBuilder("012").category(1, "c").site(a).site(b).bytes();
  bytes.resize(bytes.size() - 350);
  writeFileBytes(dat(), bytes);
  SiteList list(dir_.str());
  ASSERT_EQ(list.ImportLegacySites(), LegacyImportResult::Imported);
  EXPECT_FALSE(fs::exists(dat()));
  list.LoadSites();
  EXPECT_EQ(list.ListSites(u"c"), (std::vector<std::u16string>{u"whole"}));
  EXPECT_EQ(U8(list.ReadSite(u"c", u"whole")->address), "kept.example");
}

// The backup holds the previous list byte for byte, and the new list holds only the imported
// categories.
TEST_F(LegacySiteImportTest, ReplacedSiteListIsKeptAsBackup) {
  const std::string existing =
      "<SERVERLIST>\r\n<CATEGORY>\r\n<NAME>mine</NAME>\r\n</CATEGORY>\r\n"
      "</SERVERLIST>\r\n";
  writeFileBytes(xml(), existing);
  writeFileBytes(dat(), LegacyFileBuilder("010").category(1, "old").bytes());
  SiteList list(dir_.str());
  ASSERT_EQ(list.ImportLegacySites(), LegacyImportResult::Imported);
  EXPECT_EQ(readFileBytes(bak()), existing);
  list.LoadSites();
  EXPECT_EQ(list.ListCategories(), (std::vector<std::u16string>{u"old"}));
}

// A directory at the legacy path counts as no file and is left in place.
TEST_F(LegacySiteImportTest, NothingHappensWithoutALegacyFile) {
  SiteList list(dir_.str());
  EXPECT_EQ(list.ImportLegacySites(), LegacyImportResult::NoFile);
  fs::create_directory(dat());  // not a file either
  EXPECT_EQ(list.ImportLegacySites(), LegacyImportResult::NoFile);
  EXPECT_FALSE(fs::exists(xml()));
  EXPECT_TRUE(fs::is_directory(dat()));
}

TEST_F(LegacySiteImportTest, LegacyFileStaysWhenTheSiteListCannotBeWritten) {
  const std::string bytes = LegacyFileBuilder("012").category(1, "c").bytes();
  writeFileBytes(dat(), bytes);
  // A folder where the backup must go makes the backup impossible; the
  // current list is then not replaced and the old file is not lost.
  writeFileBytes(xml(), "<SERVERLIST/>");
  fs::create_directory(bak());
  // The file inside makes the directory non-empty, so it cannot simply be replaced by the backup
  // file.
  writeFileBytes(bak() / "x", "x");
  SiteList list(dir_.str());
  EXPECT_EQ(list.ImportLegacySites(), LegacyImportResult::WriteFailed);
  EXPECT_EQ(readFileBytes(dat()), bytes);
  EXPECT_EQ(readFileBytes(xml()), "<SERVERLIST/>");
}

}  // namespace
}  // namespace velkaro
