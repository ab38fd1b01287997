/*
 * Tests searching the cached folder listings of one site. Search words are folded to lower case
 * for ASCII letters only, and LookupFolder marks each row whose name contains the folded word.
 * Matches go into a list that keeps each name and folder pair once, and recent words are kept four
 * deep in the settings file. walkCachedFolders descends depth first through cached subfolders via
 * a folder view. It stops at the first uncached folder or at the folder limit, and refuses folders
 * beyond the depth limit.
 */
#include "store/cache_search.h"

#include <gtest/gtest.h>

#include <map>

#include "fixtures/temp_dir.h"
#include "platform/ini_file.h"
#include "store/window_layout_store.h"

namespace velkaro {
namespace {

using test::TempDir;
using Words = std::vector<std::u16string>;

// Only the name and the folder or file flag matter to the search; files get the size "1" and
// folders none.
RemoteRow row(std::u16string name, bool folder) {
  RemoteRow r;
  r.name = std::move(name);
  r.flags = folder ? RemoteItemFlags::folderRow : RemoteItemFlags::fileRow;
  if (!folder) r.sizeText.push_back(u'1');
  return r;
}

class CacheSearchTest : public ::testing::Test {
 protected:
  CacheSearchTest() : cache_((tmp_ / "cache").string()) {
    EXPECT_TRUE(cache_.OpenSiteCache(u"h", u"u"));
  }
  void store(std::u16string_view path, std::vector<RemoteRow> rows) {
    cache_.StoreFolder(path, rows);
  }

  // Declared before cache_ so that the temporary folder exists when cache_'s initializer builds
  // its path from it; members are constructed in declaration order.
  TempDir tmp_;
  PlainFileTypeInfo types_;
  DirectoryCache cache_;
};

TEST(SearchWord, FoldsOnlyAsciiCapitals) {
  EXPECT_EQ(foldSearchWord(u"ReadMe.TXT"), u"readme.txt");
  // Full-width letters, accented capitals and Hangul stay as they are; only the final ASCII 'Z'
  // becomes 'z'.
  EXPECT_EQ(foldSearchWord(u"ÄÖ ＡＢ 한글Z"), u"ÄÖ ＡＢ 한글z");
}

TEST_F(CacheSearchTest, CachedRowsAreMarkedByTheMatchingRule) {
  struct Case {
    std::u16string name;
    std::u16string word;
    bool match;
  };
  // A match is a substring test after ASCII folding. "Read" is shorter than "readme", full-width
  // "ＲＥＡＤ" and capital 'Ä' are not folded, and '*' is a literal character, so "a*c" misses
  // "abc.txt". An empty word matches nothing, and "R.G" is found inside "x.tar.gz" as "r.g".
  const Case cases[] = {
      {u"README.TXT", u"readme", true}, {u"readme.md", u"README", true},
      {u"Read", u"readme", false},      {u"ＲＥＡＤ", u"read", false},
      {u"Ärger", u"ärger", false},      {u"ärger", u"ärger", true},
      {u"자료_read_me", u"READ", true}, {u"a*b.txt", u"*", true},
      {u"abc.txt", u"a*c", false},      {u"report", u"", false},
      {u"x.tar.gz", u"R.G", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    // A folder stored twice keeps both copies, and lookup returns the older one. Without this
    // reset, every case would read back the first case's rows.
    cache_.ResetSiteCache();
    // The folder "zzz" contains none of the words, so it checks that a non-matching row in the
    // same lookup stays unmarked.
    store(u"/f", {row(c.name, false), row(u"zzz", true)});
    std::vector<RemoteRow> rows;
    // LookupFolder receives the word already folded; folding is left to the caller.
    ASSERT_TRUE(cache_.LookupFolder(u"/f", rows, types_, foldSearchWord(c.word)));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].searchMatch(), c.match);
    EXPECT_FALSE(rows[1].searchMatch());
  }
}

// Both name and folder are compared exactly, case included. The list keeps insertion order, and
// clear lets a pair be added again.
TEST(SearchResults, PairsAreListedOnce) {
  SearchResultList results;
  EXPECT_TRUE(results.add(u"a", u"/x"));
  EXPECT_TRUE(results.add(u"a", u"/y"));
  EXPECT_FALSE(results.add(u"a", u"/y")) << "not only the first row named a is compared";
  EXPECT_FALSE(results.add(u"a", u"/x"));
  EXPECT_TRUE(results.add(u"A", u"/x")) << "names differing in case are different files";
  EXPECT_TRUE(results.add(u"a", u"/X"));
  EXPECT_EQ(results.results(), (std::vector<SearchResult>{
                                   {u"a", u"/x"}, {u"a", u"/y"}, {u"A", u"/x"}, {u"a", u"/X"}}));
  results.clear();
  EXPECT_EQ(results.size(), 0u);
  EXPECT_TRUE(results.add(u"a", u"/x"));
}

TEST(SearchHistory, MostRecentFirstFourKept) {
  struct Case {
    Words before;
    std::u16string word;
    Words after;
  };
  // A new word goes in front and the fifth one drops off. A word already first is not added again,
  // but a word further down is still pushed in front, so "b" appears twice. Words differing in
  // case are different, and an empty word is ignored.
  const Case cases[] = {
      {{}, u"a", {u"a"}},
      {{u"a", u"b", u"c", u"d"}, u"e", {u"e", u"a", u"b", u"c"}},
      {{u"a", u"b"}, u"a", {u"a", u"b"}},
      {{u"a", u"b", u"c"}, u"b", {u"b", u"a", u"b", u"c"}},
      {{u"abc"}, u"ABC", {u"ABC", u"abc"}},
      {{u"a"}, u"", {u"a"}},
  };
  for (const Case& c : cases) {
    Words history = c.before;
    pushSearchWord(history, c.word);
    EXPECT_EQ(history, c.after);
  }
}

TEST(SearchHistory, SurvivesTheSettingsFile) {
  TempDir tmp;
  const std::string ini = (tmp / "Velkaro.ini").string();
  // Each pass loads, pushes and saves, so only the file carries the history between words. "one"
  // falls off once "five" arrives, and the repeated "five" is already first.
  for (const char16_t* word : {u"one", u"두울", u"three", u"four", u"five", u"five"}) {
    Words history = loadSearchWords(ini);
    pushSearchWord(history, word);
    ASSERT_TRUE(saveSearchWords(ini, history));
  }
  EXPECT_EQ(loadSearchWords(ini), (Words{u"five", u"four", u"three", u"두울"}));
  // Words are kept in the Search section under keys numbered from "1", newest first.
  EXPECT_EQ(iniGetString(ini, u"Search", u"1", u""), u"five");
  EXPECT_EQ(iniGetString(ini, u"Search", u"4", u""), u"두울");
}

// A folder written with backslashes gets a backslash and other folders get '/'. No separator is
// added after a folder that already ends in one.
TEST(CachedPathJoin, SeparatorFollowsTheFolder) {
  EXPECT_EQ(joinCachedPath(u"/", u"pub"), u"/pub");
  EXPECT_EQ(joinCachedPath(u"/pub", u"x"), u"/pub/x");
  EXPECT_EQ(joinCachedPath(u"C:/", u"x"), u"C:/x");
  EXPECT_EQ(joinCachedPath(u"C:\\data", u"x"), u"C:\\data\\x");
  EXPECT_EQ(joinCachedPath(u"C:\\", u"x"), u"C:\\x");
}

TEST_F(CacheSearchTest, WalkFindsMatchesInEveryCachedSubfolder) {
  // "." and ".." are folder rows that are not walked. "matches" is both reported as a match and
  // then walked as a subfolder.
  store(u"/", {row(u"..", true), row(u".", true), row(u"pub", true), row(u"Match.txt", false)});
  store(u"/pub", {row(u"..", true), row(u"x", true), row(u"other", false)});
  store(u"/pub/x", {row(u"deep_MATCH.c", false), row(u"matches", true)});
  store(u"/pub/x/matches", {});

  DirectoryCacheFolderView view(cache_, types_, u"match");
  SearchResultList results;
  const CacheWalkOutcome outcome = walkCachedFolders(view, u"/", results);
  EXPECT_TRUE(outcome.complete);
  EXPECT_EQ(view.shownPaths(), (Words{u"/", u"/pub", u"/pub/x", u"/pub/x/matches"}));
  EXPECT_EQ(results.results(),
            (std::vector<SearchResult>{
                {u"Match.txt", u"/"}, {u"deep_MATCH.c", u"/pub/x"}, {u"matches", u"/pub/x"}}));
  // The view is left on the last folder it showed.
  EXPECT_EQ(view.currentPath(), u"/pub/x/matches");
}

TEST_F(CacheSearchTest, WalkStopsAtTheFirstUncachedFolder) {
  store(u"/", {row(u"a", true), row(u"b", true), row(u"c", true), row(u"hit0", false)});
  store(u"/a", {row(u"a1", true), row(u"hit1", false)});
  store(u"/a/a1", {row(u"hit2", false)});
  // "/b" is not cached.
  store(u"/c", {row(u"hit3", false)});

  // The word is given in capitals, and rows named "hit0" to "hit3" still match.
  DirectoryCacheFolderView view(cache_, types_, u"HIT");
  SearchResultList results;
  const CacheWalkOutcome outcome = walkCachedFolders(view, u"/", results);
  EXPECT_FALSE(outcome.complete);
  EXPECT_EQ(outcome.failedPath, u"/b");
  // "/a/a1" is shown before "/b" is tried, so the walk goes depth first. "/c" and its "hit3" are
  // never reached because the walk ends at "/b".
  EXPECT_EQ(view.shownPaths(), (Words{u"/", u"/a", u"/a/a1"}));
  EXPECT_EQ(results.results(),
            (std::vector<SearchResult>{{u"hit0", u"/"}, {u"hit1", u"/a"}, {u"hit2", u"/a/a1"}}));
}

TEST_F(CacheSearchTest, UncachedStartEndsTheWalkAtOnce) {
  DirectoryCacheFolderView view(cache_, types_, u"x");
  SearchResultList results;
  // The start itself is not cached, so the walk fails before showing anything. failedPath keeps
  // the text as given, trailing slash included.
  const CacheWalkOutcome outcome = walkCachedFolders(view, u"/nowhere/", results);
  EXPECT_FALSE(outcome.complete);
  EXPECT_EQ(outcome.failedPath, u"/nowhere/");
  EXPECT_EQ(outcome.foldersShown, 0u);
}

TEST_F(CacheSearchTest, FolderListedTwiceIsWalkedOnce) {
  // Both "d" rows and "d/" lead to "/d" once its trailing slash is dropped. The folder is walked
  // once, and the two later rows count as revisits.
  store(u"/", {row(u"d", true), row(u"d", true), row(u"d/", true)});
  store(u"/d", {row(u"hit", false)});
  DirectoryCacheFolderView view(cache_, types_, u"hit");
  SearchResultList results;
  const CacheWalkOutcome outcome = walkCachedFolders(view, u"/", results);
  EXPECT_TRUE(outcome.complete);
  EXPECT_EQ(view.shownPaths(), (Words{u"/", u"/d"}));
  EXPECT_EQ(outcome.revisitsSkipped, 2u);
}

// A view whose folders lead back to themselves: "loop" is a link to the
// folder it is in, as a server that follows links would list it.
class LoopingView : public CachedFolderView {
 public:
  // Every path lists two subfolders and a file, so only the walk's limits can end it.
  bool showCachedFolder(const std::u16string& path, std::vector<RemoteRow>& shown) override {
    ++shows;
    shown = {row(u"loop", true), row(u"again", true), row(u"hit", false)};
    lastPath = path;
    return true;
  }
  int shows = 0;
  std::u16string lastPath;
};

TEST(CacheWalk, LinksBackIntoTheTreeCannotLoopForever) {
  LoopingView view;
  SearchResultList results;
  CacheWalkLimits limits;
  limits.maxDepth = 3;
  CacheWalkOutcome outcome = walkCachedFolders(view, u"/", results, limits);
  // 1 + 2 + 4 + 8 folders down to depth 3; the next level is refused.
  EXPECT_EQ(view.shows, 15);
  // Each of the 8 folders at depth 3 offers 2 subfolders, 16 in all, and each is refused as too
  // deep. Refusing them still leaves the walk complete.
  EXPECT_EQ(outcome.tooDeepSkipped, 16u);
  EXPECT_TRUE(outcome.complete);

  LoopingView wide;
  limits.maxDepth = 1000;
  limits.maxFolders = 50;
  outcome = walkCachedFolders(wide, u"/", results, limits);
  // With depth out of the way, the folder limit stops the walk at exactly 50 shown folders. Unlike
  // the depth limit, it marks the walk incomplete.
  EXPECT_EQ(wide.shows, 50);
  EXPECT_TRUE(outcome.limitReached);
  EXPECT_FALSE(outcome.complete);
}

}  // namespace
}  // namespace velkaro
