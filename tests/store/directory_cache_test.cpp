/*
 * Tests the per-site directory cache. Listings are stored by normalised path in a markup file
 * named from host and user inside a cache folder, and LookupFolder reads them back with type names
 * filled in. A folder can be dropped alone or together with its subfolders. Stores and resets
 * reach the file at once, while drops wait for FlushCache, and an empty folder name keeps
 * everything in memory. File names are encoded so that hostile hosts and users stay inside the
 * cache folder without sharing files; files under the older plain name are read but left
 * unchanged, and a broken file is moved aside under a numbered name while the connection starts
 * empty.
 */
#include "store/directory_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include "fixtures/temp_dir.h"
#include "platform/codepage.h"
#include "store/cache_file_name.h"
#include "store/markup_document.h"

namespace velkaro {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// Sizes are passed as display text, such as "1,234,567"; the cache stores them as text and never
// parses them.
RemoteRow fileRow(std::u16string name, std::u16string size, std::u16string date = u"2024-01-02",
                  std::u16string attr = u"-rw-r--r--") {
  RemoteRow row;
  row.name = std::move(name);
  row.sizeText = std::move(size);
  row.dateText = std::move(date);
  row.attrText = std::move(attr);
  row.flags = RemoteItemFlags::fileRow;
  return row;
}

// A folder row has no size. Its date holds Hangul, so non-ASCII dates are checked on the way
// through the file as well.
RemoteRow folderRow(std::u16string name) {
  RemoteRow row;
  row.name = std::move(name);
  row.dateText = u"2023-05-06 오후 02:07";
  row.attrText = u"drwxr-xr-x";
  row.flags = RemoteItemFlags::folderRow;
  return row;
}

class DirectoryCacheTest : public ::testing::Test {
 protected:
  // The fixture does not create this folder. Some tests create it themselves, and others leave
  // that to OpenSiteCache.
  std::string cacheFolder() const { return (tmp_ / "cache").string(); }
  std::string fileOf(std::u16string_view host, std::u16string_view user) const {
    return cacheFilePath(cacheFolder(), host, user);
  }
  // Names of the folders a fresh cache object finds in the file.
  std::vector<std::u16string> namesIn(DirectoryCache& cache, std::u16string_view path) {
    std::vector<RemoteRow> rows;
    // The marker differs from every real listing, so a failed lookup never equals an expected one.
    if (!cache.LookupFolder(path, rows, types_)) return {u"<not cached>"};
    std::vector<std::u16string> names;
    for (const RemoteRow& r : rows) names.push_back(r.name);
    return names;
  }
  std::set<std::string> filesInCacheFolder() const {
    std::set<std::string> names;
    // directory_iterator throws when the folder is missing, so call this only once the cache
    // folder exists.
    for (const auto& e : fs::directory_iterator(cacheFolder())) {
      names.insert(e.path().filename().string());
    }
    return names;
  }

  TempDir tmp_;
  PlainFileTypeInfo types_;
};

// Only one trailing '/' goes, and never from a root. "/" and "a/" are too short, and "C:/" and
// "/a:/" end in ":/". A trailing backslash is never dropped, and "/pub//" loses only its last
// slash.
TEST(CachePath, NormalisationDropsOneTrailingSlash) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"/pub/", u"/pub"},      {u"/", u"/"},       {u"C:/", u"C:/"},
      {u"/a:/", u"/a:/"},       {u"ab/", u"ab"},    {u"a/", u"a/"},
      {u"/pub//", u"/pub/"},    {u"/pub", u"/pub"}, {u"", u""},
      {u"C:\\d\\", u"C:\\d\\"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(normalizeCachePath(in), out) << std::string(in.begin(), in.end());
  }
}

TEST_F(DirectoryCacheTest, WithoutAFolderTheCacheStaysInMemory) {
  // Started from the temporary folder, so that a file written under a
  // relative name would show up there.
  const fs::path before = fs::current_path();
  fs::current_path(tmp_.path());
  {
    // An empty folder name makes the cache memory-only: FilePath stays empty and FlushCache still
    // succeeds.
    DirectoryCache cache("");
    EXPECT_TRUE(cache.OpenSiteCache(u"127.0.0.1", u"anonymous"));
    cache.StoreFolder(u"/pub", std::vector{fileRow(u"a.txt", u"1")});
    EXPECT_TRUE(cache.OpenSiteCache(u"127.0.0.1", u"anonymous"));  // the same site again
    EXPECT_EQ(namesIn(cache, u"/pub"), std::vector<std::u16string>{u"a.txt"});
    EXPECT_TRUE(cache.FlushCache());
    EXPECT_TRUE(cache.FilePath().empty());
    EXPECT_TRUE(cache.OpenSiteCache(u"example.org", u"anonymous"));  // another site starts empty
    EXPECT_EQ(namesIn(cache, u"/pub"), std::vector<std::u16string>{u"<not cached>"});
  }
  // The working folder is restored before the check that nothing at all was written there.
  fs::current_path(before);
  EXPECT_TRUE(fs::is_empty(tmp_.path()));
}

TEST_F(DirectoryCacheTest, NewSiteStartsWithTheEmptyFile) {
  DirectoryCache cache(cacheFolder());
  ASSERT_TRUE(cache.OpenSiteCache(u"ftp.example.com", u"anonymous"));
  // The file name is host and user joined by '_' with ".xml" added.
  EXPECT_EQ(cache.FilePath(), cacheFolder() + "/ftp.example.com_anonymous.xml");
  // A new site's file is written at once with the empty layout, without a final newline.
  EXPECT_EQ(readFileBytes(cache.FilePath()), "<CACHE>\n</CACHE>");
  EXPECT_FALSE(cache.IsDirty());
}

// The rows cover markup characters, Hangul, a size beyond 32 bits, an empty size and an empty
// name.
TEST_F(DirectoryCacheTest, MarkupAndKoreanNamesSurviveStoreFlushReopenLookup) {
  std::vector<RemoteRow> stored = {
      folderRow(u"한글 폴더"),
      fileRow(u"<b>&amp;.txt", u"1,234,567"),
      fileRow(u"a&b<c>d", u"0", u"2020-12-31 오전 12:30", u"-r--r-----"),
      fileRow(u"R&D 보고서.hwp", u"4,294,967,296"),
      fileRow(u"README", u""),
      fileRow(u"", u"5"),
  };
  {
    DirectoryCache cache(cacheFolder());
    ASSERT_TRUE(cache.OpenSiteCache(u"ftp.example.com", u"홍길동"));
    // Stored with a trailing slash and markup in the path, and looked up later without the slash.
    cache.StoreFolder(u"/자료/<x>&y/", stored);
    EXPECT_FALSE(cache.IsDirty()) << "a store is written at once";
    cache.FlushCache();
  }
  const std::string bytes = readFileBytes(fileOf(u"ftp.example.com", u"홍길동"));
  EXPECT_EQ(bytes.rfind("<CACHE>", 0), 0u) << "no byte order mark, no declaration";
  // Markup in a name is escaped exactly once, so the "&amp;" typed into the name becomes
  // "&amp;amp;" in the file.
  EXPECT_NE(bytes.find("&lt;b&gt;&amp;amp;.txt"), std::string::npos);
  EXPECT_NE(bytes.find("<PATH>/자료/&lt;x&gt;&amp;y</PATH>"), std::string::npos);

  DirectoryCache reopened(cacheFolder());
  ASSERT_TRUE(reopened.OpenSiteCache(u"ftp.example.com", u"홍길동"));
  std::vector<RemoteRow> rows;
  // Both spellings normalise to "/자료/<x>&y", which is why the lookup finds the folder stored with
  // the slash.
  ASSERT_TRUE(reopened.LookupFolder(u"/자료/<x>&y", rows, types_));
  ASSERT_EQ(rows.size(), stored.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].name, stored[i].name);
    EXPECT_EQ(rows[i].sizeText, stored[i].sizeText);
    EXPECT_EQ(rows[i].dateText, stored[i].dateText);
    EXPECT_EQ(rows[i].attrText, stored[i].attrText);
    EXPECT_EQ(rows[i].flags, stored[i].flags);
  }
  // The file holds no type names; LookupFolder fills them in from types_ by the folder flag and
  // extension.
  EXPECT_EQ(rows[0].typeName, u"파일 폴더");
  EXPECT_EQ(rows[3].typeName, u"HWP 파일");
  EXPECT_EQ(rows[4].typeName, u"파일") << "a name without '.' is typed by *.* from the cache";
}

TEST_F(DirectoryCacheTest, TrailingSlashAndRootPaths) {
  DirectoryCache cache(cacheFolder());
  ASSERT_TRUE(cache.OpenSiteCache(u"h", u"u"));
  cache.StoreFolder(u"/pub/", std::vector{fileRow(u"p", u"1")});
  cache.StoreFolder(u"/", std::vector{fileRow(u"r", u"1")});
  cache.StoreFolder(u"C:/", std::vector{fileRow(u"c", u"1")});
  EXPECT_EQ(namesIn(cache, u"/pub"), std::vector<std::u16string>{u"p"});
  EXPECT_EQ(namesIn(cache, u"/pub/"), std::vector<std::u16string>{u"p"});
  EXPECT_EQ(namesIn(cache, u"/"), std::vector<std::u16string>{u"r"});
  EXPECT_EQ(namesIn(cache, u"C:/"), std::vector<std::u16string>{u"c"});
  // Paths are compared case-sensitively, so "/PUB" is a different folder.
  EXPECT_EQ(namesIn(cache, u"/PUB"), std::vector<std::u16string>{u"<not cached>"});
  const std::string bytes = readFileBytes(cache.FilePath());
  // The file holds each path in its normalised form: "/pub/" became "/pub", while the roots are
  // kept whole.
  EXPECT_NE(bytes.find("<PATH>/pub</PATH>"), std::string::npos);
  EXPECT_NE(bytes.find("<PATH>/</PATH>"), std::string::npos);
  EXPECT_NE(bytes.find("<PATH>C:/</PATH>"), std::string::npos);
}

TEST_F(DirectoryCacheTest, LookupOfUncachedFolderLeavesTheRows) {
  DirectoryCache cache(cacheFolder());
  ASSERT_TRUE(cache.OpenSiteCache(u"h", u"u"));
  std::vector<RemoteRow> rows = {fileRow(u"keep", u"1")};
  // A failed lookup leaves the vector untouched, so callers must check the result before using the
  // rows.
  EXPECT_FALSE(cache.LookupFolder(u"/nowhere", rows, types_));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, u"keep");
}

// Both stores normalise to "/pub" and both are kept, which FolderCount shows as 2. Lookup returns
// the one stored first.
TEST_F(DirectoryCacheTest, StoredTwiceLooksUpTheOlderAndADropRemovesBoth) {
  DirectoryCache cache(cacheFolder());
  ASSERT_TRUE(cache.OpenSiteCache(u"h", u"u"));
  cache.StoreFolder(u"/pub", std::vector{fileRow(u"old", u"1")});
  cache.StoreFolder(u"/pub/", std::vector{fileRow(u"newer", u"1")});
  EXPECT_EQ(cache.FolderCount(), 2u);
  EXPECT_EQ(namesIn(cache, u"/pub"), std::vector<std::u16string>{u"old"});

  // A refresh drops and stores again; no stale copy may win afterwards.
  cache.DropFolder(u"/pub", false);
  // The drop removed both copies of "/pub", so this store is the only one left and its rows are
  // the ones returned.
  cache.StoreFolder(u"/pub", std::vector{fileRow(u"fresh", u"1")});
  EXPECT_EQ(namesIn(cache, u"/pub"), std::vector<std::u16string>{u"fresh"});
  EXPECT_EQ(cache.FolderCount(), 1u);
}

TEST_F(DirectoryCacheTest, DropWithSubfoldersTakesOnlyWhatIsBelow) {
  struct Case {
    std::u16string drop;
    std::vector<std::u16string> stored;
    std::set<std::u16string> kept;
  };
  // A subfolder is the path followed by a separator. "/pub/xy" and "C:\database" share a prefix
  // without one and stay, and "/other/pub/x/a" contains the path without starting with it.
  // "/pub/x/" is normalised to "/pub/x" before matching, and "" drops only itself.
  const Case cases[] = {
      {u"/pub/x",
       {u"/pub", u"/pub/x", u"/pub/x/a", u"/pub/x/a/b", u"/pub/xy", u"/other/pub/x/a"},
       {u"/pub", u"/pub/xy", u"/other/pub/x/a"}},
      {u"/pub/x/", {u"/pub/x", u"/pub/x/a", u"/pub/xa"}, {u"/pub/xa"}},
      {u"C:\\data", {u"C:\\data", u"C:\\data\\sub", u"C:\\database"}, {u"C:\\database"}},
      // A root is one folder of its own: below it are only paths under "//".
      {u"/", {u"/", u"/a", u"/a/b", u"//x"}, {u"/a", u"/a/b"}},
      {u"C:/", {u"C:/", u"C:/a"}, {u"C:/a"}},
      {u"", {u"", u"/a"}, {u"/a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.drop.begin(), c.drop.end()));
    DirectoryCache cache(cacheFolder());
    ASSERT_TRUE(cache.OpenSiteCache(u"h", u"u"));
    // Every case reopens the same site file, so the previous case's folders are cleared first.
    cache.ResetSiteCache();
    for (const auto& p : c.stored) cache.StoreFolder(p, std::vector{fileRow(u"f", u"1")});
    EXPECT_TRUE(cache.DropFolder(c.drop, true));
    std::set<std::u16string> kept;
    for (const auto& p : c.stored) {
      if (cache.IsCached(p)) kept.insert(p);
    }
    EXPECT_EQ(kept, c.kept);
    // FolderCount matching the kept set shows that no hidden duplicate entries survived.
    EXPECT_EQ(cache.FolderCount(), c.kept.size());
  }
}

TEST_F(DirectoryCacheTest, DropIsWrittenByTheNextFlushNotAtOnce) {
  std::string path;
  {
    DirectoryCache cache(cacheFolder());
    ASSERT_TRUE(cache.OpenSiteCache(u"h", u"u"));
    path = cache.FilePath();
    cache.StoreFolder(u"/a", std::vector{fileRow(u"1", u"1")});
    cache.StoreFolder(u"/b", std::vector{fileRow(u"2", u"1")});
    const std::string before = readFileBytes(path);
    // A drop changes only memory: the file bytes stay as they were, and the cache turns dirty
    // until flushed.
    cache.DropFolder(u"/a", false);
    EXPECT_EQ(readFileBytes(path), before);
    EXPECT_TRUE(cache.IsDirty());
    // Disconnect.
    EXPECT_TRUE(cache.FlushCache());
  }
  DirectoryCache reopened(cacheFolder());
  ASSERT_TRUE(reopened.OpenSiteCache(u"h", u"u"));
  EXPECT_FALSE(reopened.IsCached(u"/a"));
  EXPECT_TRUE(reopened.IsCached(u"/b"));
}

// Rows are read run by run. Each FOLDER element starts a new row, missing elements leave fields
// empty, and unknown elements, text outside ITEM and an ITEM without PATH are ignored. An ITEM
// with only a PATH is a cached empty folder.
TEST_F(DirectoryCacheTest, HandEditedFileReadsRunByRun) {
  fs::create_directories(cacheFolder());
  writeFileBytes(fileOf(u"h", u"u"),
                 "<CACHE>\r\n<!-- kept by hand -->\r\n"
                 "<ITEM><PATH>/x</PATH>"
                 "<FOLDER>1</FOLDER><NAME>dir</NAME><SIZE>4,096</SIZE><DATE>d1</DATE>"
                 "<ATTR>drwx------</ATTR>"
                 "<FOLDER>0</FOLDER><SIZE>12</SIZE><DATE>d2</DATE>"
                 "<FOLDER> 7 </FOLDER><NAME>seven</NAME>"
                 "<FOLDER>x</FOLDER><NAME>plain.TXT</NAME><SIZE>1,000</SIZE><EXTRA>?</EXTRA>"
                 "<ATTR>-rw-------</ATTR></ITEM>\r\n"
                 "<NOTE>not an item</NOTE>\r\n"
                 "<ITEM><NAME>no path</NAME></ITEM>\r\n"
                 "<ITEM><PATH>/y</PATH></ITEM>\r\n"
                 "</CACHE>");
  DirectoryCache cache(cacheFolder());
  ASSERT_TRUE(cache.OpenSiteCache(u"h", u"u"));
  std::vector<RemoteRow> rows;
  ASSERT_TRUE(cache.LookupFolder(u"/x", rows, types_));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].sizeText, u"") << "a folder shows no size whatever SIZE holds";
  EXPECT_EQ(rows[0].flags, RemoteItemFlags::folderRow);
  EXPECT_EQ(rows[1].name, u"") << "a missing NAME must not borrow the next row's";
  EXPECT_EQ(rows[1].sizeText, u"12");
  EXPECT_EQ(rows[2].name, u"seven");
  // " 7 " makes an enterable folder row, while "x" below gives a file row.
  EXPECT_TRUE(rows[2].mayEnter());
  EXPECT_EQ(rows[3].flags, RemoteItemFlags::fileRow);
  EXPECT_EQ(rows[3].attrText, u"-rw-------");
  EXPECT_EQ(rows[3].typeName, u"TXT 파일");
  ASSERT_TRUE(cache.LookupFolder(u"/y", rows, types_));
  EXPECT_TRUE(rows.empty());

  // The next write puts the file in the program's own layout and keeps every
  // listing that can be found.
  cache.StoreFolder(u"/z", std::vector{fileRow(u"z", u"1")});
  // Storing "/z" rewrote the whole file. A new reader finds "/x", the empty "/y" and "/z", and the
  // hand-made ITEM without a path is gone.
  DirectoryCache reopened(cacheFolder());
  ASSERT_TRUE(reopened.OpenSiteCache(u"h", u"u"));
  EXPECT_EQ(reopened.FolderCount(), 3u);
  ASSERT_TRUE(reopened.LookupFolder(u"/x", rows, types_));
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2].name, u"seven");
  EXPECT_EQ(namesIn(reopened, u"/z"), std::vector<std::u16string>{u"z"});
}

// The file must read exactly as if every ITEM had been built element by
// element in the markup document.
TEST_F(DirectoryCacheTest, FileLayoutIsTheDocumentsOwn) {
  // The cases cover a trailing slash to be normalised, an empty folder, the root, and names with
  // markup, emoji, blanks or nothing at all.
  const std::pair<std::u16string, std::vector<RemoteRow>> folders[] = {
      {u"/pub/",
       {folderRow(u"sub"), fileRow(u"a<b>&c", u"1,024"), fileRow(u"", u""),
        fileRow(u"😀 한글", u"7", u"", u"")}},
      {u"/empty", {}},
      {u"/", {fileRow(u" spaced ", u"0", u"d", u"-")}},
  };
  DirectoryCache cache(cacheFolder());
  ASSERT_TRUE(cache.OpenSiteCache(u"h", u"u"));
  MarkupDocument doc;
  // The document starts from the same empty text that a new site file is given.
  doc.ReplaceText(kEmptyCacheText);
  for (const auto& [path, rows] : folders) {
    cache.StoreFolder(path, rows);
    doc.Rewind();
    // Each store adds one ITEM as the last child of the CACHE element.
    ASSERT_TRUE(doc.SeekElement() && doc.Descend() && doc.AppendElement(u"ITEM"));
    doc.AppendChild(u"PATH");
    doc.ReplaceChildText(normalizeCachePath(path));
    for (const RemoteRow& r : rows) {
      // FOLDER is "1" for rows that may be entered and "0" otherwise, whatever the size text
      // holds.
      doc.AppendChild(u"FOLDER", r.mayEnter() ? u"1" : u"0");
      doc.AppendChild(u"NAME");
      doc.ReplaceChildText(r.name);
      doc.AppendChild(u"SIZE", r.sizeText);
      doc.AppendChild(u"DATE");
      doc.ReplaceChildText(r.dateText);
      doc.AppendChild(u"ATTR", r.attrText);
    }
  }
  // The file must equal the document's text in UTF-8 byte for byte, so any change in element
  // order, escaping or spacing shows up here.
  EXPECT_EQ(readFileBytes(cache.FilePath()), toUtf8(doc.Text()));
}

// Unlike a drop, a reset writes the empty layout to the file at once.
TEST_F(DirectoryCacheTest, ResetEmptiesTheFileAtOnce) {
  DirectoryCache cache(cacheFolder());
  ASSERT_TRUE(cache.OpenSiteCache(u"h", u"u"));
  cache.StoreFolder(u"/a", std::vector{fileRow(u"1", u"1")});
  cache.ResetSiteCache();
  EXPECT_EQ(readFileBytes(cache.FilePath()), "<CACHE>\n</CACHE>");
  EXPECT_FALSE(cache.IsCached(u"/a"));
}

TEST_F(DirectoryCacheTest, UsersAndSitesKeepTheirOwnFiles) {
  // An anonymous login maps to "anonymous" whatever name was typed, so all anonymous users of a
  // site share one file.
  EXPECT_EQ(cacheUserPart(u"bob", true), u"anonymous");
  EXPECT_EQ(cacheUserPart(u"bob", false), u"bob");

  DirectoryCache cache(cacheFolder());
  ASSERT_TRUE(cache.OpenSiteCache(u"ftp.example.com", u"bob"));
  cache.StoreFolder(u"/home/bob", std::vector{fileRow(u"b", u"1")});
  cache.DropFolder(u"/home/bob", false);  // pending when the user changes

  // Switching user writes bob's pending drop to his file first, then opens the anonymous file,
  // which starts without his folders.
  ASSERT_TRUE(cache.OpenSiteCache(u"ftp.example.com", cacheUserPart(u"", true)));
  EXPECT_FALSE(cache.IsCached(u"/home/bob"));
  cache.StoreFolder(u"/pub", std::vector{fileRow(u"p", u"1")});

  ASSERT_TRUE(cache.OpenSiteCache(u"ftp.example.com", u"bob"));
  EXPECT_FALSE(cache.IsCached(u"/pub"));
  EXPECT_FALSE(cache.IsCached(u"/home/bob")) << "the drop went to bob's file before switching";
  // Exactly one file per user exists, each named from host and user.
  EXPECT_EQ(filesInCacheFolder(),
            (std::set<std::string>{"ftp.example.com_anonymous.xml", "ftp.example.com_bob.xml"}));
}

// '_' joins host and user in the file name, so host "a_b" with user "c" and host "a" with user
// "b_c" would both give "a_b_c.xml". Escaping '_' in the address keeps them apart.
TEST(CacheFileName, OrdinaryNamesStayPlainAndEveryNameDecodes) {
  const std::pair<std::u16string, std::string> plain[] = {
      {u"ftp.example.com", "ftp.example.com"},
      {u"192.168.0.10", "192.168.0.10"},
      {u"user.name@mail.kr", "user.name@mail.kr"},
      {u"홍길동", "홍길동"},
  };
  for (const auto& [text, encoded] : plain) {
    EXPECT_EQ(encodeCacheNamePart(text, true), encoded);
    EXPECT_EQ(encodeCacheNamePart(text, false), encoded);
  }
  EXPECT_EQ(encodeCacheNamePart(u"web_admin", false), "web_admin");
  EXPECT_EQ(encodeCacheNamePart(u"a_b", true), "a%5Fb");
  // A leading '.' and the '/' are escaped, so the name cannot climb out of the folder.
  EXPECT_EQ(encodeCacheNamePart(u"../x", true), "%2E.%2Fx");
  EXPECT_EQ(encodeCacheNamePart(u"c:\\x", false), "c%3A%5Cx");

  // Every text must encode without path or reserved characters and decode back exactly: empty
  // text, a lone surrogate, an emoji, control characters, and "%2F", whose '%' must itself be
  // escaped.
  const std::u16string odd[] = {
      u"../../x", u"a/b",    u"..",
      u"c:\\x",   u"100%",   u"~",
      u"a\nb",    u"\u0085", std::u16string(1, char16_t(0xD800)) + u"x",
      u"😀",       u" lead",  u"",
      u"%2F",
  };
  for (const auto& text : odd) {
    for (bool isAddress : {true, false}) {
      const std::string encoded = encodeCacheNamePart(text, isAddress);
      EXPECT_EQ(encoded.find_first_of("/\\:*?\"<>|~\n"), std::string::npos) << encoded;
      EXPECT_EQ(decodeCacheNamePart(encoded), text) << encoded;
    }
  }
  // A bad hex digit or a short escape decodes to no value at all, rather than to text.
  EXPECT_FALSE(decodeCacheNamePart("%G0").has_value());
  EXPECT_FALSE(decodeCacheNamePart("%4").has_value());
}

TEST_F(DirectoryCacheTest, HostileNamesStayInsideTheCacheFolderAndNeverShare) {
  const std::pair<std::u16string, std::u16string> sites[] = {
      {u"../../x", u"u"},
      {u"a/b", u"u"},
      {u"..", u"u"},
      {u"c:\\x", u"u"},
      {u"host", u"../../etc/passwd"},
      {u"host", u"a/b"},
      {u"a_b", u"c"},
      {u"a", u"b_c"},
      {u".", u"."},
      {u"", u""},
      {u"a%2Fb", u"u"},
      {std::u16string(300, u'h'), u"u"},
      {std::u16string(300, u'h'), u"v"},
      {std::u16string(150, u'한'), u"u"},
  };
  // All 14 pairs are expected to give distinct paths, each inside the cache folder.
  std::set<std::string> paths;
  DirectoryCache cache(cacheFolder());
  for (const auto& [host, user] : sites) {
    const std::string path = cacheFilePath(cacheFolder(), host, user);
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(cacheFolder())) << path;
    // Hosts of 300 characters still give file names within 255 bytes, while the 'v' user keeps the
    // two long names apart.
    EXPECT_LE(fs::path(path).filename().string().size(), 255u);
    paths.insert(path);
    ASSERT_TRUE(cache.OpenSiteCache(host, user)) << path;
    // Each site stores a row naming itself, so that the second pass can tell whose file it reads.
    cache.StoreFolder(u"/only-here", std::vector{fileRow(host + u"|" + user, u"1")});
  }
  EXPECT_EQ(paths.size(), std::size(sites));
  // Nothing landed beside or above the cache folder.
  std::set<std::string> top;
  // Nothing may appear beside the cache folder, for example from "../../x" or "../../etc/passwd".
  for (const auto& e : fs::directory_iterator(tmp_.path())) top.insert(e.path().filename());
  EXPECT_EQ(top, std::set<std::string>{"cache"});
  EXPECT_EQ(filesInCacheFolder().size(), std::size(sites));
  for (const auto& [host, user] : sites) {
    ASSERT_TRUE(cache.OpenSiteCache(host, user));
    EXPECT_EQ(namesIn(cache, u"/only-here"), std::vector<std::u16string>{host + u"|" + user});
  }
}

TEST(CacheFileName, NameOfOlderVersionsIsTheAddressAndUserAsTyped) {
  const std::u16string longHost(260, u'h');
  const std::u16string loneSurrogate(1, u'\xD800');
  // A case with no name expects no older path: either the plain name equals the encoded one, or it
  // could never have been written.
  const struct {
    std::u16string host, user;
    std::optional<std::string> name;
  } cases[] = {
      {u"ftp_srv", u"kim", "ftp_srv_kim.xml"},
      {u"host:2121", u"u", "host:2121_u.xml"},
      {u" lead", u"u", " lead_u.xml"},
      {u"a~b", u"u~", "a~b_u~.xml"},
      {u"50%", u"100%", "50%_100%.xml"},
      {u"ftp.자료.kr", u"관리:자", "ftp.자료.kr_관리:자.xml"},
      // Names that never needed encoding have only the one name.
      {u"ftp.example.com", u"kim", std::nullopt},
      {u"ftp.example.com", u"anonymous", std::nullopt},
      // The encoded name of another site, which never had it before.
      {u"a%2Fb", u"u", std::nullopt},
      {u"h", u"x%25", std::nullopt},
      {u"h", std::u16string(u"x~") + std::u16string(16, u'A'), std::nullopt},
      // Names that could not have been written as typed.
      {u"a/b", u"u", std::nullopt},
      {u"h", u"../x", std::nullopt},
      {std::u16string(u"h\0x", 3), u"u", std::nullopt},
      {longHost, u"u", std::nullopt},
      {u"h" + loneSurrogate, u"u", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.host) + " / " + toUtf8(c.user));
    const auto path = legacyCacheFilePath("/p/cache", c.host, c.user);
    if (!c.name) {
      // The message dereferences path only when the check fails, and it fails only when a path is
      // present.
      EXPECT_FALSE(path) << *path;
    } else {
      EXPECT_EQ(path, "/p/cache/" + *c.name);
    }
  }
}

TEST_F(DirectoryCacheTest, FileUnderTheNameOfOlderVersionsIsReadAndLeftAsItWas) {
  const std::pair<std::u16string, std::u16string> sites[] = {
      {u"ftp_srv", u"kim"}, {u"host:2121", u"u"}, {u" lead", u"u"},
      {u"a~b", u"u"},       {u"50%", u"x%4"},
  };
  fs::create_directories(cacheFolder());
  for (const auto& [host, user] : sites) {
    SCOPED_TRACE(toUtf8(host) + " / " + toUtf8(user));
    const std::string legacy = *legacyCacheFilePath(cacheFolder(), host, user);
    // The old file mixes "\n" and "\r\n" line ends and names its row after the host, so that the
    // reader can be checked per site.
    const std::string old = "<CACHE>\n<ITEM>\r\n<PATH>/pub</PATH>\r\n<FOLDER>0</FOLDER>\r\n<NAME>" +
                            toUtf8(host) +
                            "</NAME>\r\n<SIZE>1</SIZE>\r\n<DATE>d</DATE>\r\n<ATTR>a</ATTR>\r\n"
                            "</ITEM>\r\n</CACHE>";
    writeFileBytes(legacy, old);

    DirectoryCache cache(cacheFolder());
    ASSERT_TRUE(cache.OpenSiteCache(host, user));
    // FilePath is the encoded name even though the listing came from the file under the older
    // name.
    EXPECT_EQ(cache.FilePath(), fileOf(host, user));
    EXPECT_EQ(namesIn(cache, u"/pub"), std::vector<std::u16string>{host});
    cache.StoreFolder(u"/new", std::vector{fileRow(u"n", u"1")});
    // Storing "/new" left the old file byte for byte as it was.
    EXPECT_EQ(readFileBytes(legacy), old);

    // A second cache object finds both the old listing and the new folder.
    DirectoryCache reopened(cacheFolder());
    ASSERT_TRUE(reopened.OpenSiteCache(host, user));
    EXPECT_EQ(namesIn(reopened, u"/pub"), std::vector<std::u16string>{host});
    EXPECT_TRUE(reopened.IsCached(u"/new"));
  }
}

TEST_F(DirectoryCacheTest, BrokenFileUnderTheOldNameIsLeftAloneAndTheCacheStartsEmpty) {
  fs::create_directories(cacheFolder());
  // The old file has the wrong root element; it is neither moved aside nor changed, and the new
  // file starts empty.
  const std::string legacy = *legacyCacheFilePath(cacheFolder(), u"ftp_srv", u"kim");
  writeFileBytes(legacy, "<SERVERLIST/>");
  DirectoryCache cache(cacheFolder());
  ASSERT_TRUE(cache.OpenSiteCache(u"ftp_srv", u"kim"));
  EXPECT_EQ(cache.FolderCount(), 0u);
  EXPECT_EQ(readFileBytes(fileOf(u"ftp_srv", u"kim")), "<CACHE>\n</CACHE>");
  EXPECT_EQ(readFileBytes(legacy), "<SERVERLIST/>");
}

class BrokenCacheFileTest : public DirectoryCacheTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(BrokenCacheFileTest, IsMovedAsideAndTheConnectionStartsEmpty) {
  const std::string broken = GetParam();
  const std::string path = fileOf(u"broken.example", u"u");
  fs::create_directories(cacheFolder());
  // The marker puts a directory where the file should be, so that reading it fails.
  if (broken == "<folder>") {
    fs::create_directories(path);  // a file that cannot be read
  } else {
    writeFileBytes(path, broken);
  }

  DirectoryCache cache(cacheFolder());
  // Another site's folder is stored first, to check that none of it carries over into the broken
  // site's cache.
  ASSERT_TRUE(cache.OpenSiteCache(u"good.example", u"u"));
  cache.StoreFolder(u"/secret", std::vector{fileRow(u"other site", u"1")});

  // Opening reports failure but still switches to the site: FilePath points at the site's file,
  // which now holds the empty layout.
  EXPECT_FALSE(cache.OpenSiteCache(u"broken.example", u"u"));
  EXPECT_EQ(cache.FilePath(), path);
  EXPECT_FALSE(cache.IsCached(u"/secret"));
  EXPECT_EQ(readFileBytes(path), "<CACHE>\n</CACHE>");
  // The broken content is kept under ".bad-1" beside the new file.
  ASSERT_TRUE(fs::exists(path + ".bad-1"));
  if (broken == "<folder>") {
    EXPECT_TRUE(fs::is_directory(path + ".bad-1"));
  } else {
    EXPECT_EQ(readFileBytes(path + ".bad-1"), broken) << "kept aside unchanged";
  }

  // Later stores go to the fresh file and are found by a new reader.
  cache.StoreFolder(u"/mine", std::vector{fileRow(u"m", u"1")});
  DirectoryCache reopened(cacheFolder());
  ASSERT_TRUE(reopened.OpenSiteCache(u"broken.example", u"u"));
  EXPECT_TRUE(reopened.IsCached(u"/mine"));
  EXPECT_FALSE(reopened.IsCached(u"/secret"));
}

// The broken kinds are an empty file, unclosed markup, binary bytes, the wrong root, two roots and
// a directory.
INSTANTIATE_TEST_SUITE_P(Kinds, BrokenCacheFileTest,
                         ::testing::Values("", "<CACHE><ITEM><PATH>/a</PATH>", "\x01\x02garbage",
                                           "<SERVERLIST>\n</SERVERLIST>",
                                           "<CACHE></CACHE><CACHE></CACHE>", "<folder>"));

TEST_F(DirectoryCacheTest, SecondBrokenFileGetsTheNextAsideName) {
  const std::string path = fileOf(u"h", u"u");
  fs::create_directories(cacheFolder());
  // ".bad-1" is already taken, so the second broken file must go to ".bad-2" and leave the first
  // one as it was.
  writeFileBytes(path + ".bad-1", "first");
  writeFileBytes(path, "second <");
  DirectoryCache cache(cacheFolder());
  EXPECT_FALSE(cache.OpenSiteCache(u"h", u"u"));
  EXPECT_EQ(readFileBytes(path + ".bad-1"), "first");
  EXPECT_EQ(readFileBytes(path + ".bad-2"), "second <");
}

TEST_F(DirectoryCacheTest, OnlyTheNewestBrokenFilesAreKeptAside) {
  const std::string path = fileOf(u"h", u"u");
  const std::string name = fs::path(path).filename().string();
  fs::create_directories(cacheFolder());
  for (int n = 1; n <= 5; ++n) {
    writeFileBytes(path, "broken " + std::to_string(n) + " <");
    DirectoryCache cache(cacheFolder());
    EXPECT_FALSE(cache.OpenSiteCache(u"h", u"u"));
  }
  // After five breakages only ".bad-3" to ".bad-5" remain; the two oldest copies were removed.
  EXPECT_EQ(filesInCacheFolder(),
            (std::set<std::string>{name, name + ".bad-3", name + ".bad-4", name + ".bad-5"}));
  for (int n = 3; n <= 5; ++n) {
    EXPECT_EQ(readFileBytes(path + ".bad-" + std::to_string(n)),
              "broken " + std::to_string(n) + " <");
  }
}

TEST_F(DirectoryCacheTest, BrokenFileThatCannotBeMovedIsNeverOverwritten) {
  const std::string path = fileOf(u"h", u"u");
  fs::create_directories(cacheFolder());
  writeFileBytes(path, "<CACHE>");
  // A cache folder the program may read but not change.
  fs::permissions(tmp_.path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(cacheFolder(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);

  test::runWithOrdinaryFileRights([&] {
    DirectoryCache cache(cacheFolder());
    ASSERT_TRUE(cache.OpenSiteCache(u"other", u"u"));
    cache.StoreFolder(u"/secret", std::vector{fileRow(u"s", u"1")});
    EXPECT_FALSE(cache.OpenSiteCache(u"h", u"u"));
    // With no file to write, FilePath is empty and the cache for this site lives in memory only.
    EXPECT_EQ(cache.FilePath(), "");
    EXPECT_FALSE(cache.IsCached(u"/secret"));
    // Caching goes on in memory for this connection but never reaches the file.
    cache.StoreFolder(u"/a", std::vector{fileRow(u"a", u"1")});
    // The folder is cached in memory even though no file can be written.
    EXPECT_TRUE(cache.IsCached(u"/a"));
    cache.ResetSiteCache();
    EXPECT_TRUE(cache.FlushCache());
  });
  // The broken file stays unchanged, and no other file appeared in the cache folder.
  EXPECT_EQ(readFileBytes(path), "<CACHE>");
  EXPECT_EQ(filesInCacheFolder(), std::set<std::string>{fs::path(path).filename().string()});
}

}  // namespace
}  // namespace velkaro
