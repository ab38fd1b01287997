// The remote pane's editing commands driven through their keys, menus and
// dialogs against the scripted file tree: in-place rename (with the refusal
// of a name another row has in other letter case), permissions, new folder,
// delete with its question, the raw command's one-shot "LIST -la", and the
// selection summary.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include <QFile>

#include <filesystem>

#include "fixtures/scripted_ftp_server.h"
#include "fixtures/temp_dir.h"
#include "fixtures/virtual_tree.h"
#include "modal_test_support.h"
#include "platform/codepage.h"
#include "remote_pane_test_support.h"
#include "res/strings_remote_pane.h"
#include "ui/main_status_bar.h"

namespace velkaro::test {
namespace {

struct RemotePaneEdit : ::testing::Test {
  VirtualTree tree;
  std::unique_ptr<ScriptedFtpServer> server;
  RemoteWindow w;

  void SetUp() override {
    tree.folder("/pub");
    tree.folder("/pub/docs");
    tree.file("/pub/Readme.txt");
    tree.file("/pub/notes.txt");
    tree.extraListing["/pub"] = "-rwxr-x---   1 u  g   1234567 Jan  1  2020 run.sh\r\n";
    server = std::make_unique<ScriptedFtpServer>(tree.script());
    // On a failed connection the window's log is printed with the failure.
    ASSERT_TRUE(w.connect(server->port(), u"/pub")) << w.log().toStdString();
  }

  // Clicks the row and asserts it became the focused row, since the commands act on the focused
  // row and selection.
  void select(const std::u16string& name) {
    const int row = w.rowOf(name);
    ASSERT_GE(row, 0);
    w.click(row);
    ASSERT_EQ(w.model().focusedRow(), row);
  }

  // Starts the in-place editor (F2's command) and types the new name.
  void renameInPlace(const std::u16string& name, const QString& newName) {
    select(name);
    ASSERT_TRUE(w.frame.runCommand(cmd::kRename));
    QLineEdit* editor = nullptr;
    // The last visible line edit under the list's viewport is taken as the row's editor.
    for (QLineEdit* e : w.list().viewport()->findChildren<QLineEdit*>()) {
      if (e->isVisible()) editor = e;
    }
    ASSERT_NE(editor, nullptr) << "the row's editor is open";
    editor->setFocus();
    // The editor opens holding the row's current name.
    EXPECT_EQ(editor->text(), toQString(name));
    editor->selectAll();
    editor->insert(newName);  // typed text (QTest types ASCII only)
    QTest::keyClick(editor, Qt::Key_Return);
  }
};

TEST_F(RemotePaneEdit, RenameInPlaceSendsTheNameAndTheRowTakesItOnlyThen) {
  renameInPlace(u"notes.txt", QStringLiteral("메모.txt"));
  // Waits for RNTO to reach the server, then checks that RNFR named the old path and RNTO the new
  // one.
  ASSERT_TRUE(waitFor([&] { return w.idle() && !tree.commandsLike("RNTO").empty(); }));
  EXPECT_EQ(tree.commandsLike("RNFR").back(), "RNFR /pub/notes.txt");
  EXPECT_EQ(tree.commandsLike("RNTO").back(), "RNTO /pub/메모.txt");
  // The new name appears in the list, and notes.txt leaves it, only after the server has done the
  // rename.
  ASSERT_TRUE(waitFor([&] { return w.rowOf(u"메모.txt") >= 0; }));
  EXPECT_LT(w.rowOf(u"notes.txt"), 0);
  EXPECT_TRUE(tree.exists("/pub/메모.txt"));
}

TEST_F(RemotePaneEdit, RenameToAnotherRowsNameInOtherLetterCaseIsRefused) {
  // The question comes up while the editor commits: answer it from there.
  answerWhenUp(
      [](QDialog& box) {
        auto* message = qobject_cast<QMessageBox*>(&box);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), toQString(str::kNameInUse));
        EXPECT_EQ(message->icon(), QMessageBox::Critical);
        clickMessageBoxButton(box, QMessageBox::Ok);
      },
      [&] {
        renameInPlace(u"notes.txt", QStringLiteral("README.TXT"));
        return 0;
      });
  EXPECT_TRUE(tree.commandsLike("RNFR").empty()) << "nothing is sent";
  EXPECT_GE(w.rowOf(u"notes.txt"), 0);

  // The same name with nothing changed sends nothing either.
  renameInPlace(u"notes.txt", QStringLiteral("notes.txt"));
  // A short wait gives any rename that might be sent time to reach the server before the check.
  QTest::qWait(50);
  EXPECT_TRUE(tree.commandsLike("RNFR").empty());
}

TEST_F(RemotePaneEdit, PermissionsDialogShowsTheModeAndSendsTheTickedOne) {
  // run.sh lists as rwxr-x---, so the dialog opens with mode 750.
  select(u"run.sh");
  answerWhenUp(
      [](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edit1006"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("750"));
        auto* publicExecute = dialog.findChild<QCheckBox*>(QStringLiteral("check1037"));
        auto* ownerRead = dialog.findChild<QCheckBox*>(QStringLiteral("check1022"));
        ASSERT_NE(publicExecute, nullptr);
        EXPECT_TRUE(ownerRead->isChecked());
        EXPECT_FALSE(publicExecute->isChecked());
        // Ticking execute for others adds 1 to the last digit, so 750 becomes 751, and that mode
        // is what SITE CHMOD sends.
        publicExecute->click();
        EXPECT_EQ(edit->text(), QStringLiteral("751"));
        clickButton(dialog, "okButton");
      },
      [&] { return w.frame.runCommand(cmd::kPermissions); });
  ASSERT_TRUE(waitFor([&] { return w.idle() && !tree.commandsLike("SITE").empty(); }));
  EXPECT_EQ(tree.commandsLike("SITE").back(), "SITE CHMOD 751 /pub/run.sh");
}

TEST_F(RemotePaneEdit, NewFolderAndDeleteWithTheirDialogs) {
  answerWhenUp(
      [](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("promptEdit"));
        ASSERT_NE(edit, nullptr);
        edit->insert(QStringLiteral("새 폴더"));
        clickButton(dialog, "okButton");
      },
      [&] { return w.frame.runCommand(cmd::kNewFolder); });
  ASSERT_TRUE(waitFor([&] { return w.idle() && w.rowOf(u"새 폴더") >= 0; }))
      << w.log().toStdString();
  EXPECT_TRUE(tree.exists("/pub/새 폴더"));
  // The new row must be one that can be entered, as a folder.
  EXPECT_TRUE(w.model().row(w.rowOf(u"새 폴더")).mayEnter());

  // Del asks; Cancel keeps the file, OK deletes it.
  select(u"notes.txt");
  answerWhenUp([](QDialog& box) { clickMessageBoxButton(box, QMessageBox::Cancel); },
               [&] { return w.frame.runCommand(cmd::kDelete); });
  // With Cancel no DELE is sent.
  EXPECT_TRUE(tree.commandsLike("DELE").empty());
  answerWhenUp([](QDialog& box) { clickMessageBoxButton(box, QMessageBox::Ok); },
               [&] { return w.frame.runCommand(cmd::kDelete); });
  ASSERT_TRUE(waitFor([&] { return w.idle() && w.rowOf(u"notes.txt") < 0; }));
  EXPECT_FALSE(tree.exists("/pub/notes.txt"));

  // The folder tree delete asks Yes or No.
  select(u"docs");
  answerWhenUp([](QDialog& box) { clickMessageBoxButton(box, QMessageBox::Yes); },
               [&] { return w.frame.runCommand(cmd::kDeleteFolderTree); });
  ASSERT_TRUE(waitFor([&] { return w.idle() && w.rowOf(u"docs") < 0; }));
  EXPECT_FALSE(tree.exists("/pub/docs"));
}

TEST_F(RemotePaneEdit, MoveDialogOffersTheFoldersSeenAndMovesTheSelection) {
  // Visiting docs and going back up makes /pub/docs a folder seen, which the move dialog then
  // offers.
  w.doubleClick(w.rowOf(u"docs"));
  ASSERT_TRUE(w.showsFolder(u"/pub/docs"));
  w.pane->goUp();
  ASSERT_TRUE(w.showsFolder(u"/pub"));
  select(u"notes.txt");
  answerWhenUp(
      [](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("combo1002"));
        ASSERT_NE(combo, nullptr);
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
        EXPECT_TRUE(entries.contains(QStringLiteral("/pub/docs")));
        // The folder shown is preselected; the test picks /pub/docs by its place in the list.
        EXPECT_EQ(combo->currentText(), QStringLiteral("/pub")) << "the shown folder preselected";
        combo->setCurrentIndex(static_cast<int>(entries.indexOf(QStringLiteral("/pub/docs"))));
        clickButton(dialog, "okButton");
      },
      [&] { return w.frame.runCommand(cmd::kMove); });
  ASSERT_TRUE(waitFor([&] { return w.idle() && tree.exists("/pub/docs/notes.txt"); }))
      << w.log().toStdString();
  EXPECT_FALSE(tree.exists("/pub/notes.txt"));
}

TEST_F(RemotePaneEdit, DownloadAsksThenQueuesTheSelectionAndStartsTheQueue) {
  TempDir local;
  w.frame.engine().localModel().showFolder(fromUtf8(local.str()));
  select(u"notes.txt");
  // Cancelling the download question queues nothing.
  answerWhenUp(clicking("cancelButton"), [&] { return w.frame.runCommand(cmd::kDownload); });
  EXPECT_TRUE(w.frame.engine().queue().empty());
  answerWhenUp(clicking("okButton"), [&] { return w.frame.runCommand(cmd::kDownload); });
  // The queue run was started: the server was asked for the file (the
  // scripted tree has no RETR, so the item stays behind marked failed).
  ASSERT_TRUE(waitFor([&] { return w.idle() && !tree.commandsLike("RETR").empty(); }))
      << w.log().toStdString();
  EXPECT_EQ(tree.commandsLike("RETR").front(), "RETR /pub/notes.txt");
}

TEST_F(RemotePaneEdit, RawCommandListInAnyCaseListsOnceWithDashLa) {
  answerWhenUp(
      [](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("combo1002"));
        ASSERT_NE(combo, nullptr);
        // The command box starts with five listed commands.
        EXPECT_EQ(combo->count(), 5);
        combo->setEditText(QStringLiteral("LIST -LA"));
        clickButton(dialog, "okButton");
      },
      [&] { return w.frame.runCommand(cmd::kRawCommand); });
  ASSERT_TRUE(waitFor([&] { return w.idle() && tree.commandsLike("LIST").size() >= 2; }));
  // "LIST -LA" typed in capitals is sent as "LIST -la", and the model's list-all setting stays off
  // afterwards, so later listings are plain.
  EXPECT_EQ(tree.commandsLike("LIST").back(), "LIST -la");
  EXPECT_FALSE(w.model().listWithAll()) << "one listing only";

  // A listed command picked is preselected next time.
  answerWhenUp(
      [](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("combo1002"));
        // Index 2 is PWD, and the next dialog must open with it preselected.
        combo->setCurrentIndex(2);  // PWD
        clickButton(dialog, "okButton");
      },
      [&] { return w.frame.runCommand(cmd::kRawCommand); });
  ASSERT_TRUE(waitFor([&] { return w.idle(); }));
  answerWhenUp(
      [](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("combo1002"));
        EXPECT_EQ(combo->currentText(), QStringLiteral("PWD"));
        clickButton(dialog, "cancelButton");
      },
      [&] { return w.frame.runCommand(cmd::kRawCommand); });
}

TEST_F(RemotePaneEdit, RawCommandDbglistDumpsTheNextListing) {
  // The dump is written into the program folder, so a temporary one is set for this test.
  TempDir programFolder;
  w.frame.settings().programFolder = programFolder.str();
  answerWhenUp(
      [](QDialog& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("combo1002"))
            ->setEditText(QStringLiteral("dbglist"));
        clickButton(dialog, "okButton");
      },
      [&] { return w.frame.runCommand(cmd::kRawCommand); });
  // "dbglist" is handled by the program itself. The next listing is written to DBGLIST.TXT, with
  // run.sh and notes.txt in it, and nothing is sent to the server.
  const std::filesystem::path dump = programFolder.path() / "DBGLIST.TXT";
  ASSERT_TRUE(waitFor([&] { return w.idle() && std::filesystem::exists(dump); }))
      << w.log().toStdString();
  QFile file(QString::fromStdString(dump.string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string text = file.readAll().toStdString();
  EXPECT_NE(text.find("run.sh"), std::string::npos);
  EXPECT_NE(text.find("notes.txt"), std::string::npos);
  EXPECT_TRUE(tree.commandsLike("DBGLIST").empty()) << "never sent to the server";
}

TEST_F(RemotePaneEdit, SummaryCountsAllRowsOrTheSelectionAndFoldersAddNoBytes) {
  // With nothing selected the summary counts every row: docs as the folder and three files. run.sh
  // alone is 1,234,567 bytes of the 1,234,587.
  w.pane->showSummary();
  EXPECT_EQ(w.frame.mainStatusBar().paneText(0),
            QString::fromUtf16(u"1 폴더, 3 파일 1,234,587 바이트"));
  select(u"run.sh");
  // Ctrl+click adds docs to run.sh. The summary then counts the selection, and the folder adds no
  // bytes.
  QTest::mouseClick(w.list().viewport(), Qt::LeftButton, Qt::ControlModifier,
                    w.rowRect(w.rowOf(u"docs")).center());
  w.pane->showSummary();
  EXPECT_EQ(w.frame.mainStatusBar().paneText(0),
            QString::fromUtf16(u"1 폴더, 1 파일 1,234,567 바이트 선택됨"));
  EXPECT_EQ(w.model().selectedRows().size(), 2u);
}

TEST_F(RemotePaneEdit, ContextMenusOfferTheirItemsAndCtrlASelectsEveryRow) {
  select(u"notes.txt");
  std::unique_ptr<QMenu> fileMenu(w.pane->makeContextMenu());
  QStringList names;
  for (QAction* a : fileMenu->actions()) {
    if (!a->isSeparator()) names << a->objectName();
  }
  // With a file selected the menu has 13 items, not counting separators, named by their command
  // ids.
  EXPECT_EQ(names.size(), 13);
  EXPECT_TRUE(names.contains(QStringLiteral("cmd32805")));
  EXPECT_TRUE(names.contains(QStringLiteral("cmd32817")));

  w.model().clearSelection();
  std::unique_ptr<QMenu> emptyMenu(w.pane->makeContextMenu());
  QStringList emptyNames;
  for (QAction* a : emptyMenu->actions()) {
    if (!a->isSeparator()) emptyNames << a->objectName();
  }
  // With nothing selected the menu shows only the six items that need no selection, in this order.
  EXPECT_EQ(emptyNames,
            (QStringList{"cmd32785", "cmd32786", "cmd32787", "cmd32788", "cmd32806", "cmd32789"}));

  // Shift+F10 opens the menu from the keyboard, so that its items without a
  // key of their own (다운로드 예약, 폴더 캐시 지우기) are reachable; Down
  // and Enter pick one.
  auto cached = [&] {
    // LookupFolder returns whether /pub's listing is in the folder cache.
    std::vector<RemoteRow> rows;
    return w.frame.engine().cache().LookupFolder(u"/pub", rows, w.model().types());
  };
  ASSERT_TRUE(cached()) << "the listing was cached";
  w.key(Qt::Key_F10, Qt::ShiftModifier);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr) << "Shift+F10 opens the context menu";
  EXPECT_EQ(popup->objectName(), QStringLiteral("remoteContextMenu"));
  // The empty-selection menu: new folder, select all, search, raw command,
  // clear folder cache (the fifth item).
  for (int i = 0; i < 5; ++i) QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Return);
  // Polled until the cache no longer holds /pub, which shows the fifth item ran.
  ASSERT_TRUE(waitFor([&] { return !cached(); })) << "the folder cache was cleared";

  // Ctrl+A selects every row, the first focused.
  w.key(Qt::Key_A, Qt::ControlModifier);
  // Ctrl+A must leave as many selected rows as the model has rows.
  EXPECT_EQ(static_cast<int>(w.model().selectedRows().size()), w.model().rowCount());
}

}  // namespace
}  // namespace velkaro::test
