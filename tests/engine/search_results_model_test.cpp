// The search results model: each name-and-folder pair once, every change
// announced before and after (as an item model adapter needs), and the end
// of a walk reported; as the remote folder model's sink it gets the matches
// of rows taken while a walk is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/models/remote_folder_model.h"
#include "engine/models/search_results_model.h"
#include "store/directory_cache.h"
#include "store/file_type_info.h"

namespace velkaro {
namespace {

struct Recorder : SearchResultsListener {
  SearchResultsModel* model = nullptr;
  std::vector<std::string> seen;
  void searchResultsAboutToChange(const SearchResultsChange& c) override {
    seen.push_back("before " + std::to_string(static_cast<int>(c.kind)) + " " +
                   std::to_string(c.row) + " rows " + std::to_string(model->rowCount()));
  }
  void searchResultsChanged(const SearchResultsChange& c) override {
    seen.push_back("after " + std::to_string(static_cast<int>(c.kind)) + " " +
                   std::to_string(c.row) + " rows " + std::to_string(model->rowCount()));
  }
};

TEST(SearchResultsModel, EachPairOnceAnnouncedAroundTheChange) {
  SearchResultsModel model;
  Recorder recorder;
  recorder.model = &model;
  Subscription s = model.subscribe(recorder);

  EXPECT_TRUE(model.add(u"a.txt", u"/pub"));
  EXPECT_FALSE(model.add(u"a.txt", u"/pub"));
  EXPECT_TRUE(model.add(u"a.txt", u"/pub/x"));
  EXPECT_TRUE(model.add(u"A.txt", u"/pub")) << "servers tell letter case apart";
  model.searchFinished();
  model.clear();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.finishedCount(), 1);
  EXPECT_EQ(recorder.seen,
            (std::vector<std::string>{"before 1 0 rows 0", "after 1 0 rows 1",  // a.txt /pub
                                      "before 1 1 rows 1", "after 1 1 rows 2",  // a.txt /pub/x
                                      "before 1 2 rows 2", "after 1 2 rows 3",  // A.txt /pub
                                      "after 2 -1 rows 3",                      // walk ended
                                      "before 0 -1 rows 3", "after 0 -1 rows 0"}));
}

TEST(SearchResultsModel, TakesTheMatchesOfRowsShownDuringAWalkOnly) {
  DirectoryCache cache{std::string()};
  PlainFileTypeInfo types;
  RemoteFolderModel remote(cache, types);
  SearchResultsModel results;
  remote.setSearchSink(&results);
  remote.setSearchWord(u"NOTE");
  remote.setCurrentPath(u"/pub");
  // Rows come marked from the listing or the cache; the model reports them.
  auto row = [&](std::u16string name) {
    RemoteRow r;
    r.name = std::move(name);
    applySearchMatch(r, remote.searchWord());
    return r;
  };
  remote.setRows({row(u"notes.txt"), row(u"other.bin")});
  EXPECT_EQ(results.rowCount(), 0) << "no walk, nothing reported";
  remote.setSearchWalkActive(true);
  remote.setRows({row(u"Notes.TXT"), row(u"other.bin"), row(u"footnote")});
  ASSERT_EQ(results.rowCount(), 2);
  EXPECT_EQ(results.row(0).path, u"/pub");
}

}  // namespace
}  // namespace velkaro
