// The local pane keeps itself current: changes made behind its back show up
// by themselves, a burst of changes is read a bounded number of times, and a
// folder that goes away hands over to the folder above it.
#include <QElapsedTimer>
#include <QLineEdit>

#include <atomic>
#include <iostream>
#include <thread>

#include "local_pane_test_support.h"
#include "ui/local/local_folder_watcher.h"

namespace velkaro::test {
namespace {

// Counts the times the model read its folder again.
class RereadCounter : public LocalModelListener {
 public:
  explicit RereadCounter(LocalFolderModel& model) : subscription_(model.subscribe(*this)) {}
  void localModelChanged(const LocalModelChange& change) override {
    if (change.kind == LocalModelChange::Kind::RowsReset) ++rereads;
  }
  int rereads = 0;

 private:
  Subscription subscription_;
};

TEST(LocalPaneWatcher, AFileMadeBehindThePanesBackShowsUpAndTheSelectionStays) {
  TempDir dir;
  writeSized(dir / "a.txt", 1);
  writeSized(dir / "m.txt", 1);
  LocalPaneRig rig(dir.path());
  rig.select({QStringLiteral("m.txt")});

  writeSized(dir / "b.txt", 1);
  ASSERT_TRUE(waitUntil([&] { return rig.names().contains(QStringLiteral("b.txt")); }));
  EXPECT_EQ(rig.pane->selectedNames(), QStringList{QStringLiteral("m.txt")});
  EXPECT_EQ(rig.list()->currentIndex().row(), rig.rowOf(QStringLiteral("m.txt")));

  fs::remove(dir / "a.txt");
  ASSERT_TRUE(waitUntil([&] { return !rig.names().contains(QStringLiteral("a.txt")); }));
  EXPECT_EQ(rig.pane->selectedNames(), QStringList{QStringLiteral("m.txt")});
}

TEST(LocalPaneWatcher, ARenameBeingTypedIsNotEndedByAChangeAndTheChangeShowsAfterIt) {
  TempDir dir;
  writeSized(dir / "a.txt", 1);
  LocalPaneRig rig(dir.path());
  rig.select({QStringLiteral("a.txt")});
  rig.pane->runCommand(cmd::kRename);
  auto* editor = rig.list()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(waitUntil([&] { return editor->isVisible(); }));
  editor->setText(QStringLiteral("renamed"));

  writeSized(dir / "b.txt", 1);
  // The change has been seen and is waiting for the edit to end.
  ASSERT_TRUE(waitUntil([&] { return rig.pane->watcher().pending(); }));
  QTest::qWait(LocalFolderWatcher::kSettleMs * 2);
  EXPECT_TRUE(rig.list()->isEditing());
  EXPECT_FALSE(rig.names().contains(QStringLiteral("b.txt")));
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return rig.names().contains(QStringLiteral("b.txt")); }));
  EXPECT_TRUE(rig.names().contains(QStringLiteral("renamed")));
}

TEST(LocalPaneWatcher, AFolderThatGoesAwayHandsOverToTheFolderAboveIt) {
  TempDir dir;
  fs::create_directories(dir / "gone" / "deeper");
  LocalPaneRig rig(dir.path());
  ASSERT_TRUE(rig.pane->showFolder(qpath(dir / "gone" / "deeper")));
  fs::remove_all(dir / "gone");
  ASSERT_TRUE(waitUntil([&] { return rig.pane->currentFolder() == qpath(dir.path()); }));
  EXPECT_TRUE(rig.names().isEmpty());
}

TEST(LocalPaneWatcher, TenThousandNewFilesAreReadABoundedNumberOfTimes) {
  constexpr int kFiles = 10000;
  TempDir dir;
  writeSized(dir / "already-here.txt", 1);
  LocalPaneRig rig(dir.path());
  rig.select({QStringLiteral("already-here.txt")});
  RereadCounter counter(rig.model());

  // Written by another thread, as a download would, while the window goes on
  // handling its events.
  std::atomic<bool> written{false};
  QElapsedTimer writing;
  writing.start();
  std::thread writer([&] {
    for (int i = 0; i < kFiles; ++i) {
      writeSized(dir / ("file-" + std::to_string(i) + ".dat"), 100);
    }
    written = true;
  });
  const bool finished = waitUntil([&] { return written.load(); }, 120000);
  const qint64 writeMs = writing.elapsed();
  writer.join();
  ASSERT_TRUE(finished);
  ASSERT_TRUE(waitUntil([&] { return rig.model().rowCount() == kFiles + 1; }, 30000))
      << rig.model().rowCount();
  ASSERT_TRUE(waitUntil([&] { return !rig.pane->watcher().pending(); }, 30000));

  // Every re-read waits for a settled second (or the longest wait) after the
  // change that started it, so there is at most one per second of writing,
  // plus the one after the last change. Read per change, it would be
  // thousands.
  const qint64 bound = 2 + writeMs / LocalFolderWatcher::kSettleMs;
  std::cout << "rereads " << counter.rereads << " while writing for " << writeMs << " ms\n";
  EXPECT_GE(counter.rereads, 1);
  EXPECT_LE(counter.rereads, bound);
  EXPECT_EQ(rig.pane->selectedNames(), QStringList{QStringLiteral("already-here.txt")});
}

}  // namespace
}  // namespace velkaro::test
