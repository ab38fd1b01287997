// Pictures of the queue window for review: a queue with every kind of item,
// one failed, and the search results tab. Written to the folder named by
// VELKARO_SCREENSHOT_DIR (scripts/screenshots.sh sets it); skipped without it.
#include <QPixmap>

#include <gtest/gtest.h>

#include <iostream>

#include "engine/models/search_results_model.h"
#include "queue_window_test_support.h"

namespace velkaro::test {
namespace {

namespace fs = std::filesystem;

TEST(QueueWindowRender, AQueueOfEveryKindAndTheSearchResults) {
  const char* dir = std::getenv("VELKARO_SCREENSHOT_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "VELKARO_SCREENSHOT_DIR is not set";

  QueueWindowHarness h;
  TransferQueue& queue = h.queue();
  // The item that failed in the last run, then the others.
  queue.AddDownload(u"/pub/없는 파일.txt", u"120", u"/home/me/Down", false);
  PendingTransfer pending;
  ASSERT_EQ(queue.TakeFirstPending(&pending), 1);
  queue.MarkCurrentFailed();
  queue.AddDownload(u"/pub/release-0.9.7.tar.gz", u"8,388,608", u"/home/me/Down", false);
  queue.AddDownload(u"/pub/자료실", u"", u"/home/me/Down", true);
  queue.AddUpload(u"/home/me/사진/여름.jpg", u"2,345,678", u"/incoming", false);
  queue.AddUpload(u"/home/me/프로젝트", u"", u"/incoming", true);
  queue.MoveToTail({0});

  CMainFrame& frame = h.frame();
  frame.resize(900, 600);
  frame.setPaneSizes({60, 200, 400});
  frame.show();
  CQueueWnd& window = h.window();
  window.queueList().selectionModel()->select(
      window.queueList().model()->index(2, 0),
      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QApplication::processEvents();

  const fs::path out = fs::path(dir);
  fs::create_directories(out);
  const fs::path queuePicture = out / "queue_window.png";
  ASSERT_TRUE(window.grab().save(QString::fromStdString(queuePicture.string())));
  std::cout << "queue window: " << queuePicture.string() << "\n";

  SearchResultsModel& results = h.frame().engine().searchResults();
  results.add(u"보고서.pdf", u"/docs/2026");
  results.add(u"report.txt", u"/pub");
  results.add(u"report-images", u"/pub/자료실");
  results.add(u"report.zip", u"/backup/old");
  window.showTab(CQueueWnd::kSearchTab);
  const fs::path searchPicture = out / "queue_window_search.png";
  ASSERT_TRUE(window.grab().save(QString::fromStdString(searchPicture.string())));
  std::cout << "search results: " << searchPicture.string() << "\n";
}

}  // namespace
}  // namespace velkaro::test
