// Drag and drop on the remote pane with real QMimeData (rows dragged out,
// files dropped from a file manager, an empty file among them) and the
// search: the dialog's remembered words and check box, the walk over the
// cached folders and the server search, with matches coloured in the list
// and gathered in the search results.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>

#include <algorithm>
#include <fstream>

#include "fixtures/scripted_ftp_server.h"
#include "fixtures/temp_dir.h"
#include "fixtures/virtual_tree.h"
#include "modal_test_support.h"
#include "platform/codepage.h"
#include "remote_pane_test_support.h"
#include "store/cache_search.h"

namespace velkaro::test {
namespace {

// Writes exactly the given number of 'x' bytes in binary mode; zero bytes leaves an empty file.
void writeFile(const std::filesystem::path& path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(bytes, 'x');
}

// Five URLs are dropped: a file, an empty file, a folder, a path that does not exist and a
// non-local https URL. The drop is allowed as a whole, and each drop asks a confirming question
// first. Only the file and the folder end up queued.
TEST(RemotePaneDragDrop, DroppedFilesQueueAsUploadsButAnEmptyFileDoesNot) {
  RemoteWindow w;
  w.frame.show();
  // With no connection, this path alone sets the upload destination that the queue rows carry.
  w.model().setCurrentPath(u"/incoming");
  TempDir dir;
  writeFile(dir.path() / "full.bin", 1234);
  writeFile(dir.path() / "empty.bin", 0);
  std::filesystem::create_directory(dir.path() / "photos");

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir.path() / "full.bin").string())),
                QUrl::fromLocalFile(QString::fromStdString((dir.path() / "empty.bin").string())),
                QUrl::fromLocalFile(QString::fromStdString((dir.path() / "photos").string())),
                QUrl::fromLocalFile(QString::fromStdString((dir.path() / "gone.bin").string())),
                QUrl(QStringLiteral("https://example.com/x"))});
  RemoteFolderItemModel& items = *w.pane->itemModel();
  // Row and column -1 mean a drop onto the list itself rather than onto a row.
  ASSERT_TRUE(items.canDropMimeData(&data, Qt::CopyAction, -1, -1, {}));

  TransferQueue& queue = w.frame.engine().queue();
  // "No": nothing queued.
  answerWhenUp(clicking("cancelButton"),
               [&] { return items.dropMimeData(&data, Qt::CopyAction, -1, -1, {}); });
  EXPECT_EQ(queue.size(), 0);

  answerWhenUp(clicking("okButton"),
               [&] { return items.dropMimeData(&data, Qt::CopyAction, -1, -1, {}); });
  ASSERT_EQ(queue.size(), 2) << "the file and the folder; not the empty or missing file";
  const auto& rows = queue.items();
  EXPECT_EQ(toUtf8(rows[0].sourcePath), (dir.path() / "full.bin").string());
  // 1234 bytes are shown with a thousands separator.
  EXPECT_EQ(rows[0].sizeText, u"1,234");
  EXPECT_EQ(rows[0].destinationFolder, u"/incoming");
  EXPECT_EQ(toUtf8(rows[1].sourcePath), (dir.path() / "photos").string());
  EXPECT_TRUE(rows[1].sizeText.empty());

  // The program's own rows are never dropped back onto the list.
  QMimeData own;
  // The payload uses the same shape that mimeData writes: the folder on the first line, then one
  // name per line. The drop is refused even though it carries the same local URLs, so the presence
  // of this format alone decides the refusal.
  own.setData(QString::fromLatin1(kRemoteRowsMime), "/incoming\nx");
  own.setUrls(data.urls());
  EXPECT_FALSE(items.canDropMimeData(&own, Qt::CopyAction, -1, -1, {}));
}

TEST(RemotePaneDragDrop, RowsDraggedOutCarryTheirNamesAndFtpAddresses) {
  VirtualTree tree;
  tree.folder("/pub");
  tree.file("/pub/한글 파일.txt");
  tree.folder("/pub/docs");
  ScriptedFtpServer server(tree.script());
  RemoteWindow w;
  ASSERT_TRUE(w.connect(server.port(), u"/pub"));
  RemoteFolderItemModel& items = *w.pane->itemModel();
  // Two of the three indexes point at the same row in different columns, so the checks below show
  // that rows are counted once and not once per index.
  const QModelIndexList drag = {items.index(w.rowOf(u"docs"), 0),
                                items.index(w.rowOf(u"한글 파일.txt"), 0),
                                items.index(w.rowOf(u"docs"), 3)};
  // mimeData hands back a new object, which the unique_ptr owns here.
  std::unique_ptr<QMimeData> data(items.mimeData(drag));
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat(QString::fromLatin1(kRemoteRowsMime)));
  const QStringList lines =
      QString::fromUtf8(data->data(QString::fromLatin1(kRemoteRowsMime))).split(QLatin1Char('\n'));
  EXPECT_EQ(lines.first(), QStringLiteral("/pub"));
  EXPECT_EQ(lines.size(), 3) << "each row once";
  ASSERT_EQ(data->urls().size(), 2);
  const QUrl first = data->urls()[0];
  EXPECT_EQ(first.scheme(), QStringLiteral("ftp"));
  EXPECT_EQ(first.host(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(first.port(), server.port());
  EXPECT_TRUE(data->urls()[0].path().startsWith(QStringLiteral("/pub/")));

  // The local pane or the queue answers such a drop by asking this pane:
  // the rows dragged are the selected ones.
  w.frame.engine().localModel().showFolder(u"/tmp");
  w.model().clearSelection();
  w.model().setSelected(w.rowOf(u"한글 파일.txt"), true);
  ASSERT_TRUE(w.frame.runPaneCommand(CMainFrame::PaneSlot::Remote, cmd::kDownloadQueue));
  ASSERT_EQ(w.frame.engine().queue().size(), 1);
  EXPECT_EQ(w.frame.engine().queue().items()[0].sourcePath, u"/pub/한글 파일.txt");
}

// The server is held by pointer because it can only be built from tree.script() after SetUp has
// filled the tree. Matches for "notes" sit in /pub, /pub/x and /pub/y, one of them in upper case,
// and other.bin matches none of them.
struct RemotePaneSearch : ::testing::Test {
  VirtualTree tree;
  std::unique_ptr<ScriptedFtpServer> server;
  RemoteWindow w;

  void SetUp() override {
    tree.folder("/pub");
    tree.folder("/pub/x");
    tree.folder("/pub/y");
    tree.file("/pub/Notes.TXT");
    tree.file("/pub/x/old-notes.txt");
    tree.file("/pub/y/notes-y.txt");
    tree.file("/pub/other.bin");
    server = std::make_unique<ScriptedFtpServer>(tree.script());
    ASSERT_TRUE(w.connect(server->port(), u"/pub"));
  }

  // Runs the search command and answers its dialog. The dialog's remembered words must equal
  // expectHistory. The check box is clicked only when its state differs from inCache, so the pane
  // sees a real click, and then the word is typed and OK pressed.
  void searchFor(const QString& word, bool inCache, const QStringList& expectHistory = {}) {
    answerWhenUp(
        [&](QDialog& dialog) {
          auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("combo1044"));
          auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("check1001"));
          ASSERT_NE(combo, nullptr);
          ASSERT_NE(box, nullptr);
          QStringList history;
          for (int i = 0; i < combo->count(); ++i) history << combo->itemText(i);
          EXPECT_EQ(history, expectHistory);
          if (box->isChecked() != inCache) box->click();
          combo->setEditText(word);
          clickButton(dialog, "okButton");
        },
        [&] { return w.frame.runCommand(cmd::kSearch); });
  }

  // Returns a copy, so later searches do not change a vector that was already taken.
  std::vector<SearchResult> results() { return w.frame.engine().searchResults().rows(); }
};

// Only /pub/x is visited, so the cache holds /pub and /pub/x. "NOTES" in upper case still matches
// Notes.TXT and old-notes.txt, while notes-y.txt in the never-listed /pub/y is not found.
TEST_F(RemotePaneSearch, CachedWalkFindsNamesInAnyCaseAndStopsAtTheFirstUncachedFolder) {
  // /pub/x is listed (cached), /pub/y never was.
  w.doubleClick(w.rowOf(u"x"));
  ASSERT_TRUE(w.showsFolder(u"/pub/x"));
  w.pane->goUp();
  ASSERT_TRUE(w.showsFolder(u"/pub"));

  searchFor(QStringLiteral("NOTES"), true);
  ASSERT_TRUE(
      waitFor([&] { return w.idle() && w.frame.engine().searchResults().finishedCount() == 1; }));
  EXPECT_EQ(results(),
            (std::vector<SearchResult>{{u"Notes.TXT", u"/pub"}, {u"old-notes.txt", u"/pub/x"}}));
  EXPECT_EQ(w.model().currentPath(), u"/pub") << "back where the search started";
  EXPECT_TRUE(w.frame.settings().searchCache);
  // The match is drawn in its colour; others are not.
  RemoteFolderItemModel& items = *w.pane->itemModel();
  // A matching row gets this foreground colour; a row that does not match returns an invalid
  // variant, so the view draws it in its default colour.
  EXPECT_EQ(items.data(items.index(w.rowOf(u"Notes.TXT"), 0), Qt::ForegroundRole).value<QColor>(),
            QColor(200, 0, 156));
  EXPECT_FALSE(items.data(items.index(w.rowOf(u"other.bin"), 0), Qt::ForegroundRole).isValid());
  EXPECT_TRUE(tree.commandsLike("CWD /pub/y").empty()) << "offline walk asks no server";
}

TEST_F(RemotePaneSearch, ServerSearchWalksEveryFolderAndTheWordsAreRemembered) {
  searchFor(QStringLiteral("notes"), false);
  ASSERT_TRUE(
      waitFor([&] { return w.idle() && w.frame.engine().searchResults().finishedCount() == 1; }));
  auto found = results();
  // The order of server search results is not fixed, so they are sorted by path before they are
  // compared.
  std::sort(found.begin(), found.end(),
            [](const SearchResult& a, const SearchResult& b) { return a.path < b.path; });
  EXPECT_EQ(found, (std::vector<SearchResult>{{u"Notes.TXT", u"/pub"},
                                              {u"old-notes.txt", u"/pub/x"},
                                              {u"notes-y.txt", u"/pub/y"}}));
  EXPECT_FALSE(w.frame.settings().searchCache) << "the box was stored when clicked";

  // The word is entry 1 next time; the same word again changes nothing; a
  // new search empties the results first.
  searchFor(QStringLiteral("notes"), true, {QStringLiteral("notes")});
  ASSERT_TRUE(
      waitFor([&] { return w.idle() && w.frame.engine().searchResults().finishedCount() == 2; }));
  searchFor(QStringLiteral("bin"), true, {QStringLiteral("notes")});
  ASSERT_TRUE(
      waitFor([&] { return w.idle() && w.frame.engine().searchResults().finishedCount() == 3; }));
  EXPECT_EQ(results(), (std::vector<SearchResult>{{u"other.bin", u"/pub"}}));
}

// The box starts checked here, since a single click leaves searchCache false. The click is stored
// even though Cancel is pressed, yet no search runs: the results are empty and finishedCount stays
// 0.
TEST_F(RemotePaneSearch, CancellingTheDialogStillKeepsTheCheckBox) {
  answerWhenUp(
      [](QDialog& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("check1001"))->click();
        clickButton(dialog, "cancelButton");
      },
      [&] { return w.frame.runCommand(cmd::kSearch); });
  EXPECT_FALSE(w.frame.settings().searchCache);
  EXPECT_TRUE(results().empty());
  EXPECT_EQ(w.frame.engine().searchResults().finishedCount(), 0);
}

}  // namespace
}  // namespace velkaro::test
