// The local pane's commands as a user gives them: by keys, the window's
// actions and the pane's context menu; renaming in place, deleting to the
// desktop's trash, new folders, uploads queued from the selection, and the
// selection's summary in the status bar.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include "local_pane_test_support.h"
#include "modal_test_support.h"
#include "ui/frame/main_actions.h"
#include "ui/main_status_bar.h"

namespace velkaro::test {
namespace {

// $XDG_DATA_HOME pointed somewhere for the length of a test.
class DataHome {
 public:
  // Remembers whether the variable was set and its old value, then points it at `path`. The trash
  // lands under $XDG_DATA_HOME/Trash, which the delete test reads.
  explicit DataHome(const fs::path& path)
      : had_(qEnvironmentVariableIsSet("XDG_DATA_HOME")), old_(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path.string()));
  }
  // Restores the variable exactly: it is put back if it was set, even to an empty value, and
  // removed if it was not.
  ~DataHome() {
    if (had_) {
      qputenv("XDG_DATA_HOME", old_);
    } else {
      qunsetenv("XDG_DATA_HOME");
    }
  }

 private:
  // Needed because qgetenv gives an empty value both for an unset variable and for one set to
  // empty.
  bool had_;
  QByteArray old_;
};

// Returns an empty string when the dialog is not a QMessageBox.
QString messageText(QDialog& dialog) {
  auto* box = qobject_cast<QMessageBox*>(&dialog);
  return box ? box->text() : QString();
}

// Answers the modal dialogs that come up, the n-th with the n-th act, for
// as long as it lives; for dialogs that open after a queued step.
class ModalAnswers {
 public:
  // Polls every 20 ms for the active modal dialog.
  explicit ModalAnswers(std::vector<DialogAct> acts) : acts_(std::move(acts)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // A dialog equal to last_ was already answered and is still closing, so it is skipped. Once
      // every act has been used, nothing more is answered.
      if (!dialog || !dialog->isVisible() || dialog == last_ || answered >= acts_.size()) return;
      last_ = dialog;
      // The counter moves on before the act runs, so the n-th new dialog always gets the n-th act.
      acts_[answered++](*dialog);
    });
    timer_.start(20);
  }
  bool allAnswered() const { return answered == acts_.size(); }
  std::size_t answered = 0;

 private:
  std::vector<DialogAct> acts_;
  // QPointer turns null when the dialog is deleted, so the comparison with a later dialog never
  // uses a dangling pointer.
  QPointer<QDialog> last_;
  // Declared last, so it is destroyed first, and its handler stops before acts_ and last_ go.
  QTimer timer_;
};

TEST(LocalPaneCommands, RenameInPlaceWithF2AndARefusedClashThatKeepsBothFiles) {
  TempDir dir;
  writeFileBytes(dir / "old.txt", "old");
  writeFileBytes(dir / "taken.txt", "taken");
  LocalPaneRig rig(dir.path());

  rig.select({QStringLiteral("old.txt")});
  // F2 opens an in-place editor, a QLineEdit child of the list.
  QTest::keyClick(rig.list(), Qt::Key_F2);
  auto* editor = rig.list()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "F2 opens the name for editing";
  // The editor's focus is awaited before typing, so the keys reach the editor.
  ASSERT_TRUE(waitUntil([&] { return editor->hasFocus(); }));
  editor->setText(QString::fromUtf16(u"새 이름.txt"));
  QTest::keyClick(editor, Qt::Key_Return);
  // The rename happens after Return is handled, so the new file is awaited rather than checked at
  // once.
  ASSERT_TRUE(waitUntil([&] { return fs::exists(dir / "새 이름.txt"); }));
  EXPECT_FALSE(fs::exists(dir / "old.txt"));
  EXPECT_EQ(readFileBytes(dir / "새 이름.txt"), "old");
  // The renamed row stays selected under its new name.
  ASSERT_TRUE(waitUntil([&] {
    return rig.pane->selectedNames() == QStringList{QString::fromUtf16(u"새 이름.txt")};
  }));

  // A name that is taken: told so, and neither file changes.
  QString told;
  rig.select({QString::fromUtf16(u"새 이름.txt")});
  // Armed before F2, since the clash message opens only after a queued step.
  ModalAnswers answers({[&](QDialog& dialog) {
    told = messageText(dialog);
    dialog.accept();
  }});
  QTest::keyClick(rig.list(), Qt::Key_F2);
  auto* edit = rig.list()->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
  // Selecting all first makes the typed text replace the whole old name.
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("taken.txt"));
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return answers.allAnswered(); }));
  EXPECT_EQ(told, QString::fromUtf16(u"입력한 파일명은 이미 사용중입니다."));
  EXPECT_EQ(readFileBytes(dir / "taken.txt"), "taken");
  EXPECT_EQ(readFileBytes(dir / "새 이름.txt"), "old");
}

// Deleting moves the selection to the trash under $XDG_DATA_HOME, after a question that can be
// refused.
TEST(LocalPaneCommands, DeleteAsksAndMovesTheSelectionToTheDesktopTrash) {
  TempDir dir;
  TempDir data;
  // The trash goes into a temporary folder for the length of this test.
  DataHome home(data.path());
  fs::create_directory(dir / "folder");
  writeFileBytes(dir / "folder" / "inside.txt", "in");
  writeFileBytes(dir / "a.txt", "a");
  writeFileBytes(dir / "keep.txt", "k");
  LocalPaneRig rig(dir.path());

  // "취소" keeps everything.
  rig.select({QStringLiteral("a.txt")});
  answerModal(clicking("noButton"), [&] {
    QTest::keyClick(rig.list(), Qt::Key_Delete);
    return 0;
  });
  EXPECT_TRUE(fs::exists(dir / "a.txt"));
  // The window's keys work again once it is active after the question (the
  // offscreen platform does not hand the activation back by itself).
  rig.frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.frame));
  // Focus is returned to the list so that the next Delete key reaches the pane.
  rig.list()->setFocus();

  QString question;
  rig.select({QStringLiteral("folder"), QStringLiteral("a.txt")});
  answerModal(
      [&](QDialog& dialog) {
        question = messageText(dialog);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf16(u"삭제"));
        clickButton(dialog, "yesButton");
      },
      [&] {
        QTest::keyClick(rig.list(), Qt::Key_Delete);
        return 0;
      });
  EXPECT_EQ(question, QString::fromUtf16(u"선택한 항목을 삭제하겠습니까?"));
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
  EXPECT_FALSE(fs::exists(dir / "folder"));
  // Under the trash's files folder, a.txt keeps its content and the folder keeps what it held.
  EXPECT_EQ(readFileBytes(data / "Trash" / "files" / "a.txt"), "a");
  EXPECT_EQ(readFileBytes(data / "Trash" / "files" / "folder" / "inside.txt"), "in");
  EXPECT_EQ(rig.names(), QStringList{QStringLiteral("keep.txt")});
  // The row at the place of the first deleted one is selected.
  EXPECT_EQ(rig.pane->selectedNames(), QStringList{QStringLiteral("keep.txt")});
}

// Deleting a folder tree removes a symbolic link inside it without touching the files the link
// points to.
TEST(LocalPaneCommands, DeleteFolderTreeRemovesEverythingButWhatLinksPointTo) {
  TempDir dir;
  TempDir outside;
  writeFileBytes(outside / "precious.txt", "p");
  fs::create_directories(dir / "tree" / "a" / "b");
  writeFileBytes(dir / "tree" / "a" / "b" / "f.txt", "f");
  writeFileBytes(dir / "tree" / "top.txt", "t");
  // A link inside the tree points to a folder outside it that holds a file which must survive.
  fs::create_directory_symlink(outside.path(), dir / "tree" / "a" / "link");
  LocalPaneRig rig(dir.path());

  rig.select({QStringLiteral("tree")});
  // Enabled because the selection is a folder.
  EXPECT_TRUE(rig.pane->commandEnabled(cmd::kDeleteFolderTree));
  answerModal(clicking("noButton"), [&] {
    rig.pane->runCommand(cmd::kDeleteFolderTree);
    return 0;
  });
  EXPECT_TRUE(fs::exists(dir / "tree" / "top.txt"));
  answerModal(clicking("yesButton"), [&] {
    rig.pane->runCommand(cmd::kDeleteFolderTree);
    return 0;
  });
  EXPECT_FALSE(fs::exists(dir / "tree"));
  // The file reached through the link is untouched, so the deletion did not follow the link.
  EXPECT_EQ(readFileBytes(outside / "precious.txt"), "p");
  EXPECT_TRUE(rig.names().isEmpty());
}

TEST(LocalPaneCommands, NewFolderIsMadeAndSelectedAndBadOrTakenNamesAreRefused) {
  TempDir dir;
  writeFileBytes(dir / "taken", "x");
  LocalPaneRig rig(dir.path());

  // Builds an act that checks the prompt's title, types `name` and presses OK. The name is
  // captured by value, so the act stays valid after the loop variable is gone.
  auto typeName = [](const QString& name) {
    return [name](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QString::fromUtf16(u"새 폴더 생성"));
      auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("promptEdit"));
      // ASSERT_NE inside this void lambda leaves only the lambda, not the test.
      ASSERT_NE(edit, nullptr);
      edit->setText(name);
      clickButton(dialog, "okButton");
    };
  };
  // Runs through the window's command, which must reach the local pane.
  answerModal(typeName(QString::fromUtf16(u"새 폴더")),
              [&] { return rig.frame.runCommand(cmd::kNewFolder); });
  EXPECT_TRUE(fs::is_directory(dir / "새 폴더"));
  // The new folder becomes the selected row.
  EXPECT_EQ(rig.pane->selectedNames(), QStringList{QString::fromUtf16(u"새 폴더")});

  // An existing name, a name with a slash and ".." must each be refused with a message after the
  // prompt.
  for (const QString& bad :
       {QStringLiteral("taken"), QStringLiteral("a/b"), QStringLiteral("..")}) {
    QString told;
    // Two dialogs are expected in turn: the prompt, answered by typing the bad name, then the
    // message, which is recorded and closed.
    ModalAnswers answers({typeName(bad), [&](QDialog& dialog) {
                            told = messageText(dialog);
                            dialog.accept();
                          }});
    rig.pane->runCommand(cmd::kNewFolder);
    ASSERT_TRUE(waitUntil([&] { return answers.allAnswered(); })) << bad.toStdString();
    // Only checks that some message text was shown; its wording differs per name.
    EXPECT_FALSE(told.isEmpty()) << bad.toStdString();
  }
  EXPECT_TRUE(fs::is_regular_file(dir / "taken"));
  // "a/b" made no folder "a", so the slash did not create a path.
  EXPECT_FALSE(fs::exists(dir / "a"));
}

TEST(LocalPaneCommands, UploadQueueQueuesTheSelectionWithTheSizesShown) {
  TempDir dir;
  fs::create_directory(dir / "photos");
  // 1,234,567 bytes must be shown as "1,234,567" in the queue.
  writeSized(dir / "big.bin", 1234567);
  writeSized(dir / "empty.txt", 0);
  writeSized(dir / "left-out.txt", 5);
  LocalPaneRig rig(dir.path());
  // The queue holds paths as UTF-16, so the root is converted once for the comparisons.
  const std::u16string root = fromUtf8(dir.str());

  rig.select({QStringLiteral("photos"), QStringLiteral("big.bin"), QStringLiteral("empty.txt")});
  // Nowhere to upload to before the remote pane shows a folder.
  EXPECT_FALSE(rig.pane->commandEnabled(cmd::kUploadQueue));
  // Once the remote side has a current folder, it becomes the upload destination.
  rig.frame.engine().remoteModel().setCurrentPath(u"/pub");
  ASSERT_TRUE(rig.pane->commandEnabled(cmd::kUploadQueue));
  rig.pane->runCommand(cmd::kUploadQueue);

  const TransferQueue& queue = rig.frame.engine().queue();
  // Three items, one for each selected row; left-out.txt was not selected.
  ASSERT_EQ(queue.size(), 3);
  struct Expect {
    std::u16string path;
    std::u16string size;
    // A folder has an empty size text, and an empty file has "0".
    bool folder;
  } expected[] = {{root + u"/photos", u"", true},
                  {root + u"/big.bin", u"1,234,567", false},
                  {root + u"/empty.txt", u"0", false}};
  // The queue keeps the pane's row order: the folder first, then the files by name.
  for (int i = 0; i < 3; ++i) {
    const QueueItem& item = queue.at(i);
    EXPECT_EQ(item.sourcePath, expected[i].path);
    EXPECT_EQ(item.sizeText, expected[i].size);
    EXPECT_EQ(item.isFolder(), expected[i].folder);
    EXPECT_FALSE(item.isDownload());
    EXPECT_EQ(item.destinationFolder, u"/pub");
  }
  // Uploading now needs a connection.
  EXPECT_FALSE(rig.pane->commandEnabled(cmd::kUpload));
}

TEST(LocalPaneCommands, SelectionSummaryCountsTheSelectionOrElseEveryRow) {
  TempDir dir;
  fs::create_directory(dir / "d");
  // Selecting d, a and b counts 1,000 + 234 = 1,234 bytes. All files together are 1,000 + 234 +
  // 1,000,000 = 1,001,234 bytes.
  writeSized(dir / "a", 1000);
  writeSized(dir / "b", 234);
  writeSized(dir / "c", 1000000);
  LocalPaneRig rig(dir.path());
  MainStatusBar& status = rig.frame.mainStatusBar();

  rig.select({QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_TRUE(waitUntil([&] {
    return status.paneText(0) == QString::fromUtf16(u"1 폴더, 2 파일 1,234 바이트 선택됨");
  })) << status.paneText(0).toStdString();
  // With nothing selected, the summary counts every row and drops the "selected" ending.
  rig.list()->clearSelection();
  EXPECT_TRUE(waitUntil([&] {
    return status.paneText(0) == QString::fromUtf16(u"1 폴더, 3 파일 1,001,234 바이트");
  })) << status.paneText(0).toStdString();
  // Ctrl+A (the window's "전체 선택") selects every row.
  QTest::keyClick(rig.list(), Qt::Key_A, Qt::ControlModifier);
  // Three files and the folder make four selected rows.
  EXPECT_EQ(rig.list()->selectedRows().size(), 4);
  EXPECT_TRUE(waitUntil([&] {
    return status.paneText(0) == QString::fromUtf16(u"1 폴더, 3 파일 1,001,234 바이트 선택됨");
  })) << status.paneText(0).toStdString();
}

TEST(LocalPaneCommands, EveryCommandIsOfferedOnTheKeyboardWithTheRightEnabling) {
  TempDir dir;
  fs::create_directory(dir / "sub");
  writeSized(dir / "note.txt", 10);
  LocalPaneRig rig(dir.path());
  // A remote folder is set so that the upload-queue entry is enabled.
  rig.frame.engine().remoteModel().setCurrentPath(u"/");
  rig.select({QStringLiteral("note.txt")});

  // Shift+F10 opens the context menu at the current row.
  QStringList offered;
  QList<bool> enabled;
  // Armed before the key press, because the menu's exec blocks it. The menu's actions are read 100
  // ms later, then the menu is closed so the press returns.
  QTimer::singleShot(100, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      // Separators are not commands and are left out of both lists.
      if (action->isSeparator()) continue;
      offered.push_back(action->text());
      enabled.push_back(action->isEnabled());
    }
    menu->close();
  });
  // Shift+F10 opens the context menu at the current row.
  QTest::keyClick(rig.list(), Qt::Key_F10, Qt::ShiftModifier);
  const QStringList expected = {QString::fromUtf16(u"업로드"),
                                QString::fromUtf16(u"업로드 예약"),
                                QString::fromUtf16(u"열기"),
                                QString::fromUtf16(u"메모장으로 열기"),
                                QString::fromUtf16(u"이름 바꾸기..."),
                                QString::fromUtf16(u"삭제..."),
                                QString::fromUtf16(u"선택된 폴더 삭제"),
                                QString::fromUtf16(u"새 폴더..."),
                                QString::fromUtf16(u"전체 선택"),
                                QString::fromUtf16(u"탐색기로 열기"),
                                QString::fromUtf16(u"새로 고침")};
  EXPECT_EQ(offered, expected);
  // Not connected: no upload now; a file: no folder tree to delete.
  EXPECT_EQ(enabled,
            (QList<bool>{false, true, true, true, true, true, false, true, true, true, true}));

  // A menu item is a key press away: the menu's own Down and Enter.
  QTimer::singleShot(100, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      if (action->text() == QString::fromUtf16(u"메모장으로 열기")) menu->setActiveAction(action);
    }
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QTest::keyClick(rig.list(), Qt::Key_F10, Qt::ShiftModifier);
  // The fake desktop records the file handed to the editor.
  EXPECT_EQ(rig.desktop.edited, QStringList{qpath(dir / "note.txt")});

  // F5 re-reads, keeping the selection.
  writeSized(dir / "new.txt", 1);
  QTest::keyClick(rig.list(), Qt::Key_F5);
  EXPECT_TRUE(rig.names().contains(QStringLiteral("new.txt")));
  EXPECT_EQ(rig.pane->selectedNames(), QStringList{QStringLiteral("note.txt")});
}

}  // namespace
}  // namespace velkaro::test
