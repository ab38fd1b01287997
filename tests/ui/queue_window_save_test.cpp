// The queue file kept current: writes coalesced to about one a second, at
// once when a job ends and when the window goes. Against a real server: a
// queue run shows its changes in the list as they happen, and a search
// result opens its folder in the remote pane.
#include <QAbstractItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/front_end/ui_timer.h"
#include "engine/queue/queue_auto_save.h"
#include "fixtures/vsftpd_server.h"
#include "queue_window_test_support.h"
#include "ui/command_ids.h"
#include "ui/frame/main_actions.h"
#include "ui/qt_text.h"

namespace velkaro::test {
namespace {

namespace fs = std::filesystem;

// A timer that fires when the test says a second has passed.
class ManualTimer : public UiTimer {
 public:
  // Ignores the interval given to start; it arms the timer and counts each start, so a test can
  // check how often a change re-armed it.
  explicit ManualTimer(std::function<void()> fired) : fired_(std::move(fired)) {}
  void start(unsigned) override {
    armed = true;
    ++starts;
  }
  void stop() override { armed = false; }
  // Works once per start, like a single-shot timer. It disarms before calling back, so a callback
  // that starts the timer again leaves it armed.
  void secondPassed() {
    if (!armed) return;
    armed = false;
    fired_();
  }
  bool armed = false;
  int starts = 0;

 private:
  std::function<void()> fired_;
};

// The members are built in the order they are declared: the folder, then the queue saving into it,
// then the saver, whose timer factory fills in timer. Each write is counted before the queue is
// saved under kAutoQueueFileName, which the tests read back as queuelist.que.
struct CountedSaves {
  TempDir dir;
  TransferQueue queue{dir.str()};
  int writes = 0;
  ManualTimer* timer = nullptr;
  std::unique_ptr<QueueAutoSave> saver = std::make_unique<QueueAutoSave>(
      queue,
      [this] {
        ++writes;
        return queue.SaveFile(kAutoQueueFileName);
      },
      [this](std::function<void()> fired) -> std::unique_ptr<UiTimer> {
        auto made = std::make_unique<ManualTimer>(std::move(fired));
        timer = made.get();
        return made;
      });
};

// Counts the "<ITEM>" tags in the file's text, searching again from one character past each match.
// A missing file reads as empty and counts 0.
std::size_t itemsInFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::size_t count = 0;
  for (std::size_t at = s.find("<ITEM>"); at != std::string::npos; at = s.find("<ITEM>", at + 1)) {
    ++count;
  }
  return count;
}

TEST(QueueWindowSave, ARunOverTenThousandItemsWritesOncePerSecondNotPerItem) {
  CountedSaves s;
  // Ten thousand additions inside one second must start the timer once and write nothing yet.
  for (int i = 0; i < 10000; ++i) {
    s.queue.AddDownload(u"/pub/f" + fromUtf8(std::to_string(i)), u"10", u"/down", false);
  }
  EXPECT_EQ(s.writes, 0) << "nothing before the timer fires";
  EXPECT_EQ(s.timer->starts, 1) << "armed once, not re-armed by every change";
  s.timer->secondPassed();
  EXPECT_EQ(s.writes, 1);
  EXPECT_EQ(itemsInFile(s.dir / "queuelist.que"), 10000u);

  // The run: statuses cleared, every item taken, every tenth failing; a
  // second passes every 500 items.
  s.queue.ClearStatuses();
  PendingTransfer pending;
  int step = 0;
  for (int kind = s.queue.TakeFirstPending(&pending); kind >= 0;
       kind = s.queue.FinishCurrent(&pending)) {
    // step is 0, 10, 20 and so on when this fires, so 1000 of the 10000 items fail and stay in the
    // queue.
    if (step % 10 == 0) s.queue.MarkCurrentFailed();
    // 10000 items with a second every 500 make 20 timer firings, each one writing, so the count is
    // 21 with the first write.
    if (++step % 500 == 0) s.timer->secondPassed();
  }
  EXPECT_EQ(step, 10000);
  EXPECT_EQ(s.writes, 1 + 20) << "one write per second of the run";
  // flush writes at once, which makes 22 writes; the second flush finds nothing new and writes
  // nothing.
  s.saver->flush();  // the run's end
  EXPECT_EQ(s.writes, 22);
  EXPECT_EQ(itemsInFile(s.dir / "queuelist.que"), 1000u) << "the failed items stay queued";
  s.saver->flush();
  EXPECT_EQ(s.writes, 22) << "nothing changed since";
}

TEST(QueueWindowSave, StatusChangesAloneWriteNothingAndTheLastChangeIsWrittenOnDestruction) {
  CountedSaves s;
  s.queue.AddUpload(u"/home/a", u"1", u"/up", false);
  s.timer->secondPassed();
  ASSERT_EQ(s.writes, 1);
  PendingTransfer pending;
  ASSERT_EQ(s.queue.TakeFirstPending(&pending), 0);
  // Taking an item, failing it and clearing statuses change only statuses, so the timer stays
  // disarmed.
  s.queue.MarkCurrentFailed();
  s.queue.ClearStatuses();
  EXPECT_FALSE(s.timer->armed) << "the file holds no statuses";
  s.queue.AddUpload(u"/home/b", u"2", u"/up", false);
  // Destroying the saver writes the unsaved addition at once, which brings the count to 2 and the
  // file to two items.
  s.saver.reset();
  EXPECT_EQ(s.writes, 2);
  EXPECT_EQ(itemsInFile(s.dir / "queuelist.que"), 2u);
}

TEST(QueueWindowSave, TheWindowWritesShortlyAfterAChangeAndOnClosingAndLoadsAtStart) {
  QueueWindowHarness h;
  const fs::path file = h.queueFile();
  EXPECT_FALSE(fs::exists(file));
  h.addFiles(3);
  // Written by the window's timer, with no other help.
  ASSERT_TRUE(waitUntil([&] { return fs::exists(file) && itemsInFile(file) == 3; }));
  h.queue().DeleteRows({0});
  // Closing right after the delete can only leave two items in the file if the window writes as it
  // closes.
  h.close();  // the program ends well within the second
  EXPECT_EQ(itemsInFile(file), 2u);

  // Reopening over the same folder loads the file, so items 1 and 2 come back in order and the
  // list shows both rows.
  h.reopen();
  EXPECT_EQ(h.order(), (std::vector<int>{1, 2}));
  EXPECT_EQ(h.window().queueList().model()->rowCount(), 2);
  h.window().runQueueCommand(CQueueWnd::Command::DeleteAll);
  h.close();
  EXPECT_FALSE(fs::exists(file)) << "an empty queue leaves no file";
}

// A frame built with no settings has no program folder, so saveQueueNow must not drop
// queuelist.que into the current directory.
TEST(QueueWindowSave, AWindowWithoutAProgramFolderWritesNoQueueFile) {
  // The frame of the tests keeps no files; nor does its queue window.
  const fs::path here = fs::current_path() / "queuelist.que";
  ASSERT_FALSE(fs::exists(here));
  {
    CMainFrame frame;
    auto* window = new CQueueWnd(frame);
    frame.plugPane(CMainFrame::PaneSlot::Queue, window);
    frame.engine().queue().AddUpload(u"/home/a", u"1", u"/up", false);
    window->saveQueueNow();
  }
  EXPECT_FALSE(fs::exists(here));
}

void writeFile(const fs::path& path, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(size, 'q');
}

TEST(QueueWindowSave, AQueueRunAgainstARealServerShowsEachItemsStateAsItChanges) {
  // Skipped where vsftpd is missing; the two files give the run two downloads that succeed.
  if (!VsftpdServer::available()) GTEST_SKIP() << "vsftpd is not installed";
  VsftpdServer server;
  writeFile(server.rootPath() / "here.bin", 3000);
  writeFile(server.rootPath() / "also.bin", 5000);

  QueueWindowHarness h;
  TempDir local;
  // The connect command reads the server, port and folders from these settings.
  AppSettings& settings = h.frame().settings();
  settings.lastServer = u"127.0.0.1";
  settings.lastPort = server.port();
  settings.lastRemote = fromUtf8(server.remoteRoot());
  settings.lastLocal = fromUtf8(local.str());
  EngineAssembly& engine = h.frame().engine();
  ASSERT_TRUE(h.frame().runCommand(cmd::kConnect));
  // Waits for the listing to arrive and the connection to go idle, so the run does not start while
  // the listing is still going on.
  ASSERT_TRUE(waitUntil(
      [&] { return engine.remoteModel().rowCount() >= 2 && !h.frame().connection().busy(); }));

  const std::u16string root = fromUtf8(server.remoteRoot());
  TransferQueue& queue = h.queue();
  queue.AddDownload(root + u"/here.bin", u"3,000", fromUtf8(local.str()), false);
  // missing.bin is not on the server, so this item must fail and stay queued.
  queue.AddDownload(root + u"/missing.bin", u"10", fromUtf8(local.str()), false);
  queue.AddDownload(root + u"/also.bin", u"5,000", fromUtf8(local.str()), false);
  QAbstractItemModel& model = *h.window().queueList().model();

  // What the list showed while the run went on, row by row.
  std::vector<QString> seen;
  // Each dataChanged adds "path=status" for every row in its range, recording what the list showed
  // while the run went on.
  QObject::connect(&model, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex& to) {
                     for (int row = from.row(); row <= to.row(); ++row) {
                       seen.push_back(model.index(row, 0).data().toString() + "=" +
                                      model.index(row, 2).data().toString());
                     }
                   });
  int removed = 0;
  // Counts each rowsRemoved signal; two finished items removed one at a time give 2.
  QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++removed; });

  h.frame().updateCommands();
  h.window().runQueueCommand(CQueueWnd::Command::StartTransfer);
  // busy() right after the command shows the run started at once.
  ASSERT_TRUE(h.frame().connection().busy()) << "the menu's 전송 시작 started the run";
  bool runEnded = false;
  // (The end of the listing before it may still be on its way.)
  QObject::connect(&h.frame(), &CMainFrame::sessionJobEnded,
                   [&] { runEnded = !h.frame().connection().busy(); });
  ASSERT_TRUE(waitUntil([&] { return runEnded; }));
  // Checked before anything else runs: the file was written when the run
  // ended, not by the timer a second later.
  EXPECT_EQ(itemsInFile(h.queueFile()), 1u);

  EXPECT_TRUE(fs::exists(local / "here.bin"));
  EXPECT_TRUE(fs::exists(local / "also.bin"));
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.index(0, 0).data().toString(), toQString(root + u"/missing.bin"));
  EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("Error"));
  EXPECT_EQ(removed, 2) << "each finished item left the list as it finished";
  EXPECT_NE(std::find(seen.begin(), seen.end(),
                      toQString(root + u"/missing.bin") + QStringLiteral("=Error")),
            seen.end())
      << "the failure was shown as it happened";
}

// A result in the folder already shown is selected at once; a result in another folder first needs
// a folder change on the worker, so that half has to wait.
TEST(QueueWindowSave, OpeningASearchResultShowsItsFolderAndSelectsIt) {
  if (!VsftpdServer::available()) GTEST_SKIP() << "vsftpd is not installed";
  VsftpdServer server;
  fs::create_directories(server.rootPath() / "docs");
  writeFile(server.rootPath() / "docs" / "report.pdf", 100);
  writeFile(server.rootPath() / "top.txt", 100);

  QueueWindowHarness h;
  TempDir local;
  AppSettings& settings = h.frame().settings();
  settings.lastServer = u"127.0.0.1";
  settings.lastPort = server.port();
  settings.lastRemote = fromUtf8(server.remoteRoot());
  settings.lastLocal = fromUtf8(local.str());
  EngineAssembly& engine = h.frame().engine();
  RemoteFolderModel& remote = engine.remoteModel();
  ASSERT_TRUE(h.frame().runCommand(cmd::kConnect));
  // Waits for the root listing, with at least top.txt and docs, and for the connection to go idle.
  ASSERT_TRUE(waitUntil([&] { return remote.rowCount() >= 2 && !h.frame().connection().busy(); }));

  const std::u16string root = remote.currentPath();
  // The results are given the remote model's own current path, so the first one is in the folder
  // shown.
  engine.searchResults().add(u"top.txt", root);
  engine.searchResults().add(u"report.pdf", root + u"/docs");
  CQueueWnd& window = h.window();
  window.showTab(CQueueWnd::kSearchTab);
  SortableListView& list = window.searchList();
  h.frame().show();
  list.setFocus();

  // In the folder shown: selected at once.
  list.setCurrentIndex(list.model()->index(0, 0));
  // Enter on the current result opens it.
  QTest::keyClick(&list, Qt::Key_Return);
  ASSERT_GE(remote.firstSelectedRow(), 0);
  EXPECT_EQ(remote.row(remote.firstSelectedRow()).name, u"top.txt");

  // In another folder: entered (a job on the worker), then selected.
  list.setFocus();
  list.setCurrentIndex(list.model()->index(1, 0));
  QTest::keyClick(&list, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] {
    return !h.frame().connection().busy() && remote.currentPath() == root + u"/docs" &&
           remote.firstSelectedRow() >= 0;
  }));
  EXPECT_EQ(remote.row(remote.firstSelectedRow()).name, u"report.pdf");
}

}  // namespace
}  // namespace velkaro::test
