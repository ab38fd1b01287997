// The queue window's commands as a user reaches them: the context menu's
// actions, their keys and the main window's Delete; queue files through the
// file dialogs; drops; the search results; the stored column widths.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "modal_test_support.h"
#include "queue_window_test_support.h"
#include "engine/models/search_results_model.h"
#include "store/window_layout_store.h"
#include "ui/command_ids.h"
#include "ui/frame/command_router.h"
#include "ui/frame/pane_commands.h"
#include "ui/models/search_results_item_model.h"
#include "ui/models/transfer_queue_item_model.h"
#include "ui/qt_text.h"

namespace velkaro::test {
namespace {

using Command = CQueueWnd::Command;

// Clears the view's selection first, so only the listed rows end up selected, then adds each one
// as a whole row through the selection model. The numbers are row positions in the view's model,
// so they name queue positions and not file names; an empty list leaves nothing selected.
void selectRows(SortableListView& list, const std::vector<int>& rows) {
  list.clearSelection();
  for (const int row : rows) {
    list.selectionModel()->select(list.model()->index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

// Copies the view's QList of selected rows into a std::vector so EXPECT_EQ can compare it with the
// vectors written in the case table.
std::vector<int> selectedRows(SortableListView& list) {
  const QList<int> rows = list.selectedRows();
  return {rows.begin(), rows.end()};
}

// One row of the move table: the rows selected before the command, the command, whether its action
// is offered, the queue afterwards as indices of the harness's names, and the rows the selection
// should cover afterwards.
struct MoveCase {
  const char* what;
  std::vector<int> selected;
  Command command;
  bool enabled;
  std::vector<int> order;
  std::vector<int> selectedAfter;
};

TEST(QueueWindowCommands, MovesKeepTheSelectionAndRespectTheEnds) {
  // Worked example from the first case: rows 2 and 4 of {0..5} go to the head, giving {2, 4, 0, 1,
  // 3, 5}, and the selection follows the moved items to rows 0 and 1. Commands at an end that
  // cannot move anything are expected to be disabled and to leave the order as it was.
  const std::vector<MoveCase> cases{
      {"rows 2 and 4 to the head", {2, 4}, Command::MoveToHead, true, {2, 4, 0, 1, 3, 5}, {0, 1}},
      {"head row up", {0}, Command::MoveUp, false, {0, 1, 2, 3, 4, 5}, {0}},
      {"head row to the head", {0}, Command::MoveToHead, false, {0, 1, 2, 3, 4, 5}, {0}},
      {"head row to the tail", {0}, Command::MoveToTail, true, {1, 2, 3, 4, 5, 0}, {5}},
      {"head row down", {0}, Command::MoveDown, true, {1, 0, 2, 3, 4, 5}, {1}},
      {"last row down", {5}, Command::MoveDown, true, {0, 1, 2, 3, 4, 5}, {5}},
      {"rows 1 and 2 down", {1, 2}, Command::MoveDown, true, {0, 3, 1, 2, 4, 5}, {2, 3}},
      {"row 3 up", {3}, Command::MoveUp, true, {0, 1, 3, 2, 4, 5}, {2}},
      {"rows 1 and 3 to the tail", {1, 3}, Command::MoveToTail, true, {0, 2, 4, 5, 1, 3}, {4, 5}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds its own harness and six fresh items, so no order or selection carries over
    // from the case before.
    QueueWindowHarness h;
    h.addFiles(6);
    SortableListView& list = h.window().queueList();
    selectRows(list, c.selected);
    QAction* action = h.window().commandAction(c.command);
    ASSERT_NE(action, nullptr);
    // Checked before triggering, so the enabled state reflects the selection just made and not the
    // result of the move.
    EXPECT_EQ(action->isEnabled(), c.enabled);
    action->trigger();
    EXPECT_EQ(h.order(), c.order);
    // The selection is expected to follow the moved items to their new rows.
    EXPECT_EQ(selectedRows(list), c.selectedAfter);
  }
}

// Goes through the real keyboard path, so the frame must be shown and active before any key can
// reach the list's focus.
TEST(QueueWindowCommands, EveryCommandHasAKeyOrTheMainWindowsAccelerator) {
  QueueWindowHarness h;
  h.addFiles(4);
  h.frame().show();
  SortableListView& list = h.window().queueList();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&h.frame()));
  // F6 from the remote pane (the active one at start) reaches the queue list.
  h.frame().router().focusNextPane(false);
  EXPECT_TRUE(list.hasFocus());
  selectRows(list, {2});

  // Row 2 is selected in {0, 1, 2, 3}. Each key moves the selected item and the selection follows
  // it: Ctrl+Home gives {2, 0, 1, 3}, Ctrl+Down moves it from row 0 to row 1, Ctrl+End to the
  // tail, and Ctrl+Up brings it back to row 2.
  QTest::keyClick(&list, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(h.order(), (std::vector<int>{2, 0, 1, 3}));
  QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(h.order(), (std::vector<int>{0, 2, 1, 3}));
  QTest::keyClick(&list, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(h.order(), (std::vector<int>{0, 1, 3, 2}));
  QTest::keyClick(&list, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(h.order(), (std::vector<int>{0, 1, 2, 3}));

  // Delete is the main window's accelerator, routed to the active pane.
  selectRows(list, {1});
  // Delete is routed to the active pane, so the queue window has to be the active pane for the key
  // to reach it.
  EXPECT_EQ(h.frame().router().activePane(), &h.window());
  // Row 1 holds item 1, so deleting it leaves {0, 2, 3}; after that, row 1 holds item 2.
  QTest::keyClick(&list, Qt::Key_Delete);
  EXPECT_EQ(h.order(), (std::vector<int>{0, 2, 3}));
  // The next row has the focus, so Delete goes on deleting.
  QTest::keyClick(&list, Qt::Key_Delete);
  EXPECT_EQ(h.order(), (std::vector<int>{0, 3}));

  // Ctrl+PgDown and Ctrl+PgUp change the tab.
  QTest::keyClick(&list, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(h.window().currentTab(), CQueueWnd::kSearchTab);
  // After the tab change the queue list may be hidden, so the key goes to the search list when
  // that one is visible and to the queue list otherwise.
  QTest::keyClick(
      h.window().searchList().isVisible() ? &h.window().searchList() : static_cast<QWidget*>(&list),
      Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(h.window().currentTab(), CQueueWnd::kQueueTab);

  // Shift+F10 opens the context menu with the commands that apply.
  auto* menu = h.window().findChild<QMenu*>(QStringLiteral("queueContextMenu"));
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(&list, Qt::Key_F10, Qt::ShiftModifier);
  // Polled rather than checked at once, since the menu does not have to be visible by the time
  // keyClick returns.
  ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
  EXPECT_TRUE(h.window().commandAction(Command::SaveFile)->isEnabled());
  EXPECT_TRUE(h.window().commandAction(Command::LoadFile)->isEnabled());
  EXPECT_FALSE(h.window().commandAction(Command::StartTransfer)->isEnabled()) << "not connected";
  menu->close();

  // Ctrl+Shift+Delete empties the whole queue. Both empty() and hasItems() are checked, so the two
  // queries have to agree.
  QTest::keyClick(&list, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(h.queue().empty());
  EXPECT_FALSE(h.queue().hasItems());
}

// Goes through the frame's command router by id instead of the window's own action.
TEST(QueueWindowCommands, DeleteTakesTheSelectionAndNothingElse) {
  QueueWindowHarness h;
  h.addFiles(5);
  selectRows(h.window().queueList(), {0, 2, 4});
  // The router sends the command to the active pane, and updateCommands refreshes which commands
  // are offered. Without it, runCommand would act on a stale enabled state.
  h.frame().router().setActivePane(&h.window());
  h.frame().updateCommands();
  ASSERT_TRUE(h.frame().runCommand(cmd::kDelete));
  // Rows 0, 2 and 4 of five are removed, which leaves items 1 and 3.
  EXPECT_EQ(h.order(), (std::vector<int>{1, 3}));
  // Nothing selected: Delete is not offered.
  h.window().queueList().clearSelection();
  h.frame().updateCommands();
  // runCommand returns false when the command is not offered; here that is because nothing is
  // selected, and the queue keeps its two items.
  EXPECT_FALSE(h.frame().runCommand(cmd::kDelete));
  EXPECT_EQ(h.queue().size(), 2);
}

// Types the name into the dialog's file name box and presses Enter.
void chooseFile(QDialog& dialog, const QString& path) {
  // The dynamic_cast to a reference throws std::bad_cast if the modal is not a QFileDialog, so a
  // different dialog fails the test.
  auto& files = dynamic_cast<QFileDialog&>(dialog);
  const QFileInfo info(path);
  files.setDirectory(info.absolutePath());
  auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // fileNameEdit is the object name of the file name box inside Qt's own dialog widget; the
  // assertion fails if that box is not there.
  ASSERT_NE(name, nullptr);
  name->setText(info.fileName());
  QTest::keyClick(name, Qt::Key_Return);
}

TEST(QueueWindowCommands, AQueueFileSavedAndLoadedThroughTheDialogsComesBackWhole) {
  QueueWindowHarness h;
  TransferQueue& queue = h.queue();
  // The items cover each kind and the awkward text: Hangul names, a size text of 2^32 with
  // thousands separators, empty sizes for folders, and a path with &, < and > in it.
  queue.AddDownload(u"/pub/큰 파일.iso", u"4,294,967,296", u"/home/me/Down", false);
  queue.AddDownload(u"/pub/사진", u"", u"/home/me/Down", true);
  queue.AddUpload(u"/home/me/a&b <c>.txt", u"12", u"/incoming", false);
  queue.AddUpload(u"/home/me/folder", u"", u"/incoming", true);
  const std::deque<QueueItem> before = queue.items();

  // The path is given without an extension, so the save command has to add ".que" itself.
  const QString path = QString::fromStdString((h.folder() / "saved").string());
  answerModal([&](QDialog& d) { chooseFile(d, path); },
              [&] {
                h.window().runQueueCommand(Command::SaveFile);
                return 0;
              });
  ASSERT_TRUE(std::filesystem::exists(h.folder() / "saved.que")) << "the extension is added";

  // The queue is emptied first, so whatever is there after the load came from the file.
  h.window().runQueueCommand(Command::DeleteAll);
  ASSERT_TRUE(queue.empty());
  h.window().showTab(CQueueWnd::kSearchTab);
  h.window().showTab(CQueueWnd::kQueueTab);
  answerModal([&](QDialog& d) { chooseFile(d, path + ".que"); },
              [&] {
                h.window().runQueueCommand(Command::LoadFile);
                return 0;
              });
  // The load must give back every field of every item, and the list must show the path and an icon
  // on each row.
  ASSERT_EQ(queue.size(), static_cast<int>(before.size()));
  QAbstractItemModel& model = *h.window().queueList().model();
  for (int i = 0; i < queue.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(queue.at(i).sourcePath, before[static_cast<size_t>(i)].sourcePath);
    EXPECT_EQ(queue.at(i).sizeText, before[static_cast<size_t>(i)].sizeText);
    EXPECT_EQ(queue.at(i).destinationFolder, before[static_cast<size_t>(i)].destinationFolder);
    EXPECT_EQ(queue.at(i).kindFlags, before[static_cast<size_t>(i)].kindFlags);
    EXPECT_EQ(model.index(i, 0).data().toString(),
              toQString(before[static_cast<size_t>(i)].sourcePath));
    EXPECT_FALSE(model.index(i, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
  }
}

TEST(QueueWindowCommands, ACancelledOrUnreadableLoadLeavesTheQueueAlone) {
  QueueWindowHarness h;
  h.addFiles(3);
  const std::filesystem::path bad = h.folder() / "bad.que";
  // The file is cut off in the middle of an item, so it cannot be read as a whole queue.
  std::ofstream(bad) << "<QUEUE><ITEM><PATH>x";
  answerModal([&](QDialog& d) { chooseFile(d, QString::fromStdString(bad.string())); },
              [&] {
                h.window().runQueueCommand(Command::LoadFile);
                return 0;
              });
  // After a failed read the three items are still there, in the same order.
  EXPECT_EQ(h.order(), (std::vector<int>{0, 1, 2}));
  // Rejecting the dialog is the cancelled case, and it must change nothing either.
  answerModal([](QDialog& d) { d.reject(); },
              [&] {
                h.window().runQueueCommand(Command::LoadFile);
                return 0;
              });
  EXPECT_EQ(h.order(), (std::vector<int>{0, 1, 2}));
}

// A pane that records the commands it was asked to run.
class RecordingPane : public QWidget, public PaneCommands {
 public:
  // Handles just the two queue commands, offers them always, and records each id it is asked to
  // run in ran, so the test can see which pane a drop reached.
  bool handlesCommand(int id) const override {
    return id == cmd::kDownloadQueue || id == cmd::kUploadQueue;
  }
  bool commandEnabled(int) const override { return true; }
  void runCommand(int id) override { ran.push_back(id); }
  std::vector<int> ran;
};

// Sends a drag-enter and then a drop at the widget's centre, the order in which a real drag
// delivers them. The ASSERT in this void helper returns only from the helper, so if the enter is
// refused the test goes on without a drop.
void drop(QWidget& target, QMimeData& data) {
  const QPointF at(target.width() / 2.0, target.height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &dropped);
  EXPECT_TRUE(dropped.isAccepted());
}

TEST(QueueWindowCommands, DropsQueueRowsThroughTheirPanesAndFilesAsUploads) {
  QueueWindowHarness h;
  auto* remote = new RecordingPane;
  auto* local = new RecordingPane;
  h.frame().plugPane(CMainFrame::PaneSlot::Remote, remote);
  h.frame().plugPane(CMainFrame::PaneSlot::Local, local);
  h.window().resize(400, 200);
  // Starting on the search tab lets the test show that a drop switches back to the queue tab.
  h.window().showTab(CQueueWnd::kSearchTab);

  QMimeData remoteRows;
  // Rows dragged from the remote pane carry this MIME type; the queue window passes them to that
  // pane as its download-queue command and does not read the data itself.
  remoteRows.setData(QStringLiteral("application/x-velkaro-remote-rows"), "rows");
  drop(h.window(), remoteRows);
  EXPECT_EQ(remote->ran, std::vector<int>{cmd::kDownloadQueue});
  EXPECT_EQ(h.window().currentTab(), CQueueWnd::kQueueTab);
  QMimeData localRows;
  localRows.setData(QStringLiteral("application/x-velkaro-local-rows"), "rows");
  drop(h.window(), localRows);
  EXPECT_EQ(local->ran, std::vector<int>{cmd::kUploadQueue});

  // From a file manager: a folder, an empty file and a file; the empty one
  // is not queued.
  h.frame().engine().remoteModel().setCurrentPath(u"/incoming");
  std::filesystem::create_directories(h.folder() / "photos");
  // flush on a fresh stream creates a file of zero bytes, which the drop must skip.
  std::ofstream(h.folder() / "empty.txt").flush();
  std::ofstream(h.folder() / "notes.txt") << std::string(1234, 'n');
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString((h.folder() / "photos").string())),
                 QUrl::fromLocalFile(QString::fromStdString((h.folder() / "empty.txt").string())),
                 QUrl::fromLocalFile(QString::fromStdString((h.folder() / "notes.txt").string()))});
  drop(h.window(), files);
  // Three URLs in, two items out: the empty file is left out, and the folder and notes.txt keep
  // their drop order.
  ASSERT_EQ(h.queue().size(), 2);
  EXPECT_EQ(h.queue().at(0).sourcePath, fromUtf8((h.folder() / "photos").string()));
  EXPECT_EQ(h.queue().at(0).kindFlags, static_cast<std::uint32_t>(QueueKind::UploadFolder));
  EXPECT_EQ(h.queue().at(0).destinationFolder, u"/incoming");
  // notes.txt holds 1234 bytes, and its size text is expected as "1,234".
  EXPECT_EQ(h.queue().at(1).sizeText, u"1,234");
  EXPECT_EQ(h.queue().at(1).kindFlags, static_cast<std::uint32_t>(QueueKind::UploadFile));
}

TEST(QueueWindowCommands, SearchMatchesFillTheResultsTabUntilANewSessionClearsThem) {
  QueueWindowHarness h;
  RemoteFolderModel& remote = h.frame().engine().remoteModel();
  RemoteSearchSink* sink = remote.searchSink();
  // The remote model must hand out a search sink for the results tab to receive matches.
  ASSERT_NE(sink, nullptr) << "the search results take the server search's matches";
  sink->searchMatch(u"report.pdf", u"/docs");
  // A second report of the same name in the same folder adds no row; the same name in /old does,
  // which gives two rows.
  sink->searchMatch(u"report.pdf", u"/docs");  // listed already
  sink->searchMatch(u"report.pdf", u"/old");
  // Matches alone do not switch tabs; the tab changes only when the search finishes.
  EXPECT_EQ(h.window().currentTab(), CQueueWnd::kQueueTab);
  sink->searchFinished();
  EXPECT_EQ(h.window().currentTab(), CQueueWnd::kSearchTab);

  QAbstractItemModel& model = *h.window().searchList().model();
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("서버 경로"));
  EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("report.pdf"));
  // The /old match is expected in row 1, after the /docs match.
  EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("/old"));
  EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());

  // The frame's signal empties the results model.
  emit h.frame().searchResultsCleared();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(QueueWindowCommands, StoredColumnWidthsAreRestoredWithTenPixelsAtTheLeast) {
  QueueWindowHarness h;
  // Closing first means the window's own write on closing happens before the stored widths are
  // written, so it cannot overwrite them.
  h.close();  // it writes its own widths when it goes
  // The stored queue widths include a 5 and the search widths are empty. On reopening, the 5 is
  // raised to the least width of 10, and the empty search list falls back to the widths 300 and
  // 400.
  saveQueueColumnWidths(h.iniPath(), {{120, 5, 60, 200}, {}});
  h.reopen();
  EXPECT_EQ(h.window().queueList().columnWidths(), (std::vector<int>{120, 10, 60, 200}));
  EXPECT_EQ(h.window().searchList().columnWidths(), (std::vector<int>{300, 400}));
  // A width changed by hand is written when the window closes.
  h.window().searchList().setColumnWidth(0, 250);
  h.close();
  EXPECT_EQ(loadQueueColumnWidths(h.iniPath()).search, (std::vector<int>{250, 400}));
}

// In Fatal mode the model testers stop the test at the first broken model rule, while the steps
// below insert, insert at the head, move, remove, change statuses, clear, and add to the search
// results and clear them.
TEST(QueueWindowCommands, TheAdaptersPassTheModelTesterThroughEveryKindOfChange) {
  QueueWindowHarness h;
  QAbstractItemModelTester queueTester(h.window().queueList().model(),
                                       QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester searchTester(h.window().searchList().model(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
  h.addFiles(6);
  h.queue().AddDownloadAtHead(u"/x", u"", u"/d", true);
  selectRows(h.window().queueList(), {1, 3});
  // Rows 1 and 3 go to the tail, and the selection follows them there, so the Delete after it
  // removes those same two items.
  h.window().runQueueCommand(Command::MoveToTail);
  h.window().runQueueCommand(Command::Delete);
  PendingTransfer pending;
  // TakeFirstPending returns a negative value when no item can be taken, so the assertion checks
  // that an item was taken before it is marked failed.
  ASSERT_GE(h.queue().TakeFirstPending(&pending), 0);
  h.queue().MarkCurrentFailed();
  // Column 2 shows the status text, and row 0 is expected to read Error after the failure.
  EXPECT_EQ(h.window().queueList().model()->index(0, 2).data().toString(), QStringLiteral("Error"));
  h.queue().ClearStatuses();
  h.window().runQueueCommand(Command::DeleteAll);
  SearchResultsModel& results = h.frame().engine().searchResults();
  results.add(u"a", u"/");
  results.add(u"b.txt", u"/x");
  results.clear();
  EXPECT_EQ(h.window().searchList().model()->rowCount(), 0);
}

}  // namespace
}  // namespace velkaro::test
