// The remote pane browsed as a person does: double clicks, the Up button and
// Backspace with the row one came from selected again, a typed path, the
// offline cache after a disconnect, and what Enter on a file or a link does.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "fixtures/scripted_ftp_server.h"
#include "fixtures/temp_dir.h"
#include "fixtures/virtual_tree.h"
#include "modal_test_support.h"
#include "platform/codepage.h"
#include "remote_pane_test_support.h"
#include "res/strings_remote.h"

namespace velkaro::test {
namespace {

void buildTree(VirtualTree& tree) {
  tree.folder("/pub");
  tree.folder("/pub/a");
  tree.folder("/pub/a/b");
  tree.file("/pub/a/b/deep.txt");
  tree.file("/pub/notes.txt");
  tree.file("/pub/a/inner.txt");
  tree.link("/pub/latest", "/pub/notes.txt");
}

std::u16string selectedName(RemoteWindow& w) {
  const int row = w.model().firstSelectedRow();
  return row < 0 ? u"" : w.model().row(row).name;
}

TEST(RemotePaneNavigation, DoubleClickUpWithReselectionAndTypedPath) {
  VirtualTree tree;
  buildTree(tree);
  ScriptedFtpServer server(tree.script());
  RemoteWindow w;
  ASSERT_TRUE(w.connect(server.port(), u"/pub")) << w.log().toStdString();
  ASSERT_EQ(w.model().currentPath(), u"/pub");

  // Folders first whatever the order: "a" and the link before the file.
  EXPECT_TRUE(w.model().row(0).mayEnter());

  w.doubleClick(w.rowOf(u"a"));
  ASSERT_TRUE(w.showsFolder(u"/pub/a")) << w.log().toStdString();
  w.doubleClick(w.rowOf(u"b"));
  ASSERT_TRUE(w.showsFolder(u"/pub/a/b"));
  EXPECT_EQ(w.pane->pathBox()->currentText(), QStringLiteral("/pub/a/b"));

  // Up from /pub/a/b shows /pub/a with "b" selected and focused.
  w.pane->findChild<QToolButton*>(QStringLiteral("upButton"))->click();
  ASSERT_TRUE(w.showsFolder(u"/pub/a"));
  ASSERT_TRUE(waitFor([&] { return selectedName(w) == u"b"; }));
  EXPECT_EQ(w.model().focusedRow(), w.rowOf(u"b"));
  EXPECT_EQ(w.list().currentIndex().row(), w.rowOf(u"b")) << "the view follows the model";
  EXPECT_EQ(w.list().selectedRows(), QList<int>{w.rowOf(u"b")});

  // Backspace in the list goes up as well.
  w.key(Qt::Key_Backspace);
  ASSERT_TRUE(w.showsFolder(u"/pub"));
  ASSERT_TRUE(waitFor([&] { return selectedName(w) == u"a"; }));

  // "/pub/a/" typed in the path box, then Enter: /pub/a.
  QLineEdit* edit = w.pane->pathBox()->lineEdit();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("/pub/a/"));
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(w.showsFolder(u"/pub/a"));

  // "/" and the go button: the root; going up from there does nothing.
  w.pane->pathBox()->setEditText(QStringLiteral("/"));
  w.pane->findChild<QPushButton*>(QStringLiteral("goButton"))->click();
  ASSERT_TRUE(w.showsFolder(u"/"));
  const auto cwdsBefore = tree.commandsLike("CWD").size();
  w.pane->goUp();
  EXPECT_TRUE(w.idle()) << "nothing was submitted";
  EXPECT_EQ(w.model().currentPath(), u"/");
  EXPECT_EQ(tree.commandsLike("CWD").size(), cwdsBefore);

  // The path box lists the folders seen.
  QStringList seen;
  for (int i = 0; i < w.pane->pathBox()->count(); ++i) seen << w.pane->pathBox()->itemText(i);
  for (const char* folder : {"/", "/pub", "/pub/a", "/pub/a/b"}) {
    EXPECT_TRUE(seen.contains(QString::fromLatin1(folder))) << folder;
  }
}

TEST(RemotePaneNavigation, EnterOnAFileQueuesItWithoutStartingAndALinkToAFileOffersIt) {
  VirtualTree tree;
  buildTree(tree);
  ScriptedFtpServer server(tree.script());
  RemoteWindow w;
  TempDir local;
  ASSERT_TRUE(w.connect(server.port(), u"/pub"));
  w.frame.engine().localModel().showFolder(fromUtf8(local.path().string()));
  TransferQueue& queue = w.frame.engine().queue();

  // Enter on the file row: queued, nothing started.
  w.click(w.rowOf(u"notes.txt"));
  w.key(Qt::Key_Return);
  ASSERT_EQ(queue.size(), 1);
  EXPECT_TRUE(w.idle());
  EXPECT_TRUE(tree.commandsLike("RETR").empty());

  // A double click on the link: the folder change fails, then the download
  // question comes. "No" queues nothing more.
  answerWhenUp(clicking("cancelButton"), [&] {
    w.doubleClick(w.rowOf(u"latest"));
    return 0;
  });
  EXPECT_TRUE(w.log().contains(toQString(str::kRemoteChangeFolderFailed).trimmed()));
  EXPECT_EQ(queue.size(), 1);
  EXPECT_EQ(w.model().currentPath(), u"/pub") << "the pane stays where it was";
}

TEST(RemotePaneNavigation, OfflineTheCachedFoldersOfTheLastSiteStillOpen) {
  VirtualTree tree;
  buildTree(tree);
  ScriptedFtpServer server(tree.script());
  RemoteWindow w;
  ASSERT_TRUE(w.connect(server.port(), u"/pub"));
  w.doubleClick(w.rowOf(u"a"));
  ASSERT_TRUE(w.showsFolder(u"/pub/a"));

  ASSERT_TRUE(w.frame.runCommand(cmd::kDisconnect));
  ASSERT_TRUE(waitFor([&] { return !w.frame.connection().connected() && w.idle(); }));
  EXPECT_GT(w.model().rowCount(), 0) << "the rows stay after a disconnect";

  // Up and into "a" again, from the cache alone.
  w.pane->goUp();
  EXPECT_EQ(w.model().currentPath(), u"/pub");
  EXPECT_EQ(selectedName(w), u"a");
  EXPECT_GE(w.rowOf(u"notes.txt"), 0);
  w.doubleClick(w.rowOf(u"a"));
  EXPECT_EQ(w.model().currentPath(), u"/pub/a");
  EXPECT_GE(w.rowOf(u"inner.txt"), 0);

  // /pub/a/b was never listed: the log says so and the rows stay.
  w.doubleClick(w.rowOf(u"b"));
  EXPECT_TRUE(w.log().contains(toQString(str::kRemoteFolderNotCached).trimmed()));
  EXPECT_GE(w.rowOf(u"inner.txt"), 0);

  // Commands that need the server are off; the offline ones are on.
  EXPECT_FALSE(w.pane->commandEnabled(cmd::kRefresh));
  EXPECT_FALSE(w.pane->commandEnabled(cmd::kNewFolder));
  EXPECT_TRUE(w.pane->commandEnabled(cmd::kClearFolderCache));
  EXPECT_TRUE(w.pane->commandEnabled(cmd::kSelectAll));
}

}  // namespace
}  // namespace velkaro::test
