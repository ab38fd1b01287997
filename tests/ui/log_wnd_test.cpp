/*
 * Checks CLogWnd, the log view. append adds coloured text, and runsOf reads the document back as
 * formatted runs, so the tests can check exact colours and that only red text is bold. Other tests
 * check that new text goes to the end without moving the user's selection, and that copy, delete
 * and delete-all act on the selection or on the whole log. They also check that a raised closing
 * flag stops appends and delete-all, and that the view follows new lines only while scrolled to
 * the bottom.
 */
#include "ui/log_wnd.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

#include "ui/command_ids.h"

namespace velkaro::test {
namespace {

struct FormattedRun {
  QString text;
  QColor color;
  bool bold;
};

// The formatted runs of the document in order, as the user sees them.
std::vector<FormattedRun> runsOf(const QTextDocument& doc) {
  // Each fragment is a run of one format, so neighbouring text with equal formatting comes back as
  // one run. Line ends separate blocks and are not part of any fragment, which is why the expected
  // texts have no "\n".
  std::vector<FormattedRun> runs;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      runs.push_back(
          {fragment.text(), format.foreground().color(), format.fontWeight() >= QFont::Bold});
    }
  }
  return runs;
}

class LogWndTest : public ::testing::Test {
 protected:
  // closing is declared before log because log is built from it; the tests keep the shared pointer
  // so they can raise the flag later.
  ClosingFlagPtr closing = std::make_shared<ClosingFlag>();
  CLogWnd log{closing};
};

TEST_F(LogWndTest, EachColourIsExactAndOnlyRedIsBold) {
  log.append(u"USER anonymous\n", LogColor::Green);
  log.append(u"연결 중...\n", LogColor::Blue);
  log.append(u"220 환영합니다\n", LogColor::Black);
  log.append(u"서버에 연결할 수 없습니다.\n", LogColor::Red);
  log.append(u"다시 시도\n", LogColor::Blue);

  const std::vector<FormattedRun> runs = runsOf(*log.document());
  // Five appends, each ending in a line end, give five runs.
  ASSERT_EQ(runs.size(), 5u);
  const struct {
    const char16_t* text;
    QRgb rgb;
    bool bold;
  } expected[] = {
      {u"USER anonymous", qRgb(0, 128, 0), false},
      {u"연결 중...", qRgb(0, 0, 255), false},
      {u"220 환영합니다", qRgb(0, 0, 0), false},
      {u"서버에 연결할 수 없습니다.", qRgb(200, 0, 0), true},
      {u"다시 시도", qRgb(0, 0, 255), false},
  };
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].text, QString::fromUtf16(expected[i].text));
    EXPECT_EQ(runs[i].color.rgb(), expected[i].rgb);
    EXPECT_EQ(runs[i].bold, expected[i].bold);
  }
  EXPECT_EQ(log.toPlainText(), QString::fromUtf16(u"USER anonymous\n연결 중...\n220 환영합니다\n"
                                                  u"서버에 연결할 수 없습니다.\n다시 시도\n"));
}

TEST_F(LogWndTest, TextWithoutLineEndContinuesTheLine) {
  log.append(u"150 Opening ", LogColor::Black);
  log.append(u"실패", LogColor::Red);
  // The "\r\n" ends the line: the first block holds both pieces without the "\r", and an empty
  // block follows.
  log.append(u"\r\n", LogColor::Black);
  ASSERT_EQ(log.document()->blockCount(), 2);
  EXPECT_EQ(log.document()->firstBlock().text(), QString::fromUtf16(u"150 Opening 실패"));
  const std::vector<FormattedRun> runs = runsOf(*log.document());
  // Two runs remain, the black text and the red one, which alone is bold.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_FALSE(runs[0].bold);
  EXPECT_TRUE(runs[1].bold);
}

TEST_F(LogWndTest, AppendLandsAtTheEndAndKeepsTheUsersSelection) {
  log.append(u"첫째 줄\n", LogColor::Blue);
  log.append(u"둘째 줄\n", LogColor::Black);
  // The user selects "첫째" in the first line.
  QTextCursor selection(log.document());
  // Positions count UTF-16 units, so 0 to 2 covers the two characters "첫째".
  selection.setPosition(0);
  selection.setPosition(2, QTextCursor::KeepAnchor);
  log.setTextCursor(selection);

  log.append(u"셋째 줄\n", LogColor::Red);

  EXPECT_EQ(log.toPlainText(), QString::fromUtf16(u"첫째 줄\n둘째 줄\n셋째 줄\n"));
  EXPECT_EQ(log.textCursor().selectedText(), QString::fromUtf16(u"첫째"));
  const std::vector<FormattedRun> runs = runsOf(*log.document());
  EXPECT_EQ(runs.back().text, QString::fromUtf16(u"셋째 줄"));
  EXPECT_TRUE(runs.back().bold);
}

TEST_F(LogWndTest, SelectionReachingTheEndDoesNotSwallowNewText) {
  log.append(u"abc\n", LogColor::Black);
  QTextCursor selection(log.document());
  // The selection runs from 1 to the end of the document, which is 4 after "abc\n". After the
  // append the selection still ends at 4, so the new text lands after it instead of stretching it.
  selection.setPosition(1);
  selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  log.setTextCursor(selection);

  log.append(u"def\n", LogColor::Green);

  EXPECT_EQ(log.toPlainText(), QStringLiteral("abc\ndef\n"));
  EXPECT_EQ(log.textCursor().anchor(), 1);
  EXPECT_EQ(log.textCursor().position(), 4);
}

TEST_F(LogWndTest, DeleteAllEmptiesAndTheNextAppendStartsFresh) {
  log.append(u"오류\n", LogColor::Red);
  QAction* deleteAll = log.commandAction(cmd::kLogDeleteAll);
  ASSERT_NE(deleteAll, nullptr);
  EXPECT_EQ(deleteAll->text(), QString::fromUtf16(u"전체 삭제"));

  deleteAll->trigger();
  EXPECT_TRUE(log.document()->isEmpty());

  log.append(u"새 줄\n", LogColor::Blue);
  EXPECT_EQ(log.toPlainText(), QString::fromUtf16(u"새 줄\n"));
  const std::vector<FormattedRun> runs = runsOf(*log.document());
  ASSERT_EQ(runs.size(), 1u);
  // The new run is plain blue: nothing from the deleted red, bold text carries over.
  EXPECT_EQ(runs[0].color.rgb(), qRgb(0, 0, 255));
  EXPECT_FALSE(runs[0].bold);
}

TEST_F(LogWndTest, DeleteRemovesOnlyTheSelection) {
  log.append(u"하나 둘 셋\n", LogColor::Black);
  QTextCursor selection(log.document());
  selection.setPosition(2);
  selection.setPosition(4, QTextCursor::KeepAnchor);  // " 둘"
  log.setTextCursor(selection);
  QAction* del = log.commandAction(cmd::kLogDelete);
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(del->text(), QString::fromUtf16(u"삭제"));
  del->trigger();
  EXPECT_EQ(log.toPlainText(), QString::fromUtf16(u"하나 셋\n"));
  // After the delete, no selection is left.
  EXPECT_FALSE(log.textCursor().hasSelection());
}

TEST_F(LogWndTest, CopyPutsTheSelectionOnTheClipboard) {
  log.append(u"227 Entering Passive Mode\n", LogColor::Black);
  QTextCursor selection(log.document());
  selection.setPosition(4);
  // Positions 4 to 12 cover the eight characters of "Entering" after "227 ".
  selection.setPosition(12, QTextCursor::KeepAnchor);
  log.setTextCursor(selection);
  QApplication::clipboard()->clear();
  QAction* copy = log.commandAction(cmd::kLogCopy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->text(), QString::fromUtf16(u"복사"));
  copy->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Entering"));
  // Copying leaves the text alone.
  EXPECT_EQ(log.toPlainText(), QStringLiteral("227 Entering Passive Mode\n"));
}

TEST_F(LogWndTest, AppendAndDeleteAllAreIgnoredOnceClosingBegan) {
  log.append(u"남는 줄\n", LogColor::Blue);
  // Once the flag is raised, the late append and delete-all both leave the text as it was.
  closing->raise();
  log.append(u"늦은 줄\n", LogColor::Red);
  log.commandAction(cmd::kLogDeleteAll)->trigger();
  EXPECT_EQ(log.toPlainText(), QString::fromUtf16(u"남는 줄\n"));
}

TEST_F(LogWndTest, RightClickShowsTheThreeCommandsInOrder) {
  log.show();
  QStringList texts;
  QList<int> ids;
  // The menu runs its own event loop; read it from there and close it.
  QTimer::singleShot(0, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      for (QAction* action : popup->actions()) {
        texts << action->text();
        ids << action->data().toInt();
      }
      popup->close();
    }
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                          log.mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(log.viewport(), &event);
  EXPECT_EQ(texts, (QStringList{QString::fromUtf16(u"복사"), QString::fromUtf16(u"삭제"),
                                QString::fromUtf16(u"전체 삭제")}));
  // Each action's data holds its command id, and the numbers are pinned exactly.
  EXPECT_EQ(ids, (QList<int>{32794, 32795, 32796}));
}

TEST_F(LogWndTest, IsReadOnlyWithoutCaretAndRefusesDrops) {
  EXPECT_TRUE(log.isReadOnly());
  EXPECT_FALSE(log.textInteractionFlags() & Qt::TextEditable);
  EXPECT_FALSE(log.textInteractionFlags() & Qt::TextSelectableByKeyboard);
  EXPECT_FALSE(log.acceptDrops());
  EXPECT_FALSE(log.viewport()->acceptDrops());
  // An unknown command id yields nullptr.
  EXPECT_EQ(log.commandAction(12345), nullptr);
}

TEST_F(LogWndTest, FollowsNewLinesOnlyWhileScrolledToTheBottom) {
  log.resize(300, 120);
  log.show();
  for (int i = 0; i < 100; ++i) log.append(u"줄\n", LogColor::Black);
  QApplication::processEvents();
  QScrollBar* bar = log.verticalScrollBar();
  // A hundred lines in a view 120 pixels high must overflow; otherwise the scroll checks below
  // prove nothing.
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());

  bar->setValue(0);  // the user scrolls up to read
  for (int i = 0; i < 20; ++i) log.append(u"더\n", LogColor::Blue);
  QApplication::processEvents();
  // Scrolled away from the bottom, the appends leave the value at 0.
  EXPECT_EQ(bar->value(), 0);

  bar->setValue(bar->maximum());
  // before keeps the old maximum, so the next check shows that the range really grew and the view
  // followed it.
  const int before = bar->maximum();
  for (int i = 0; i < 20; ++i) log.append(u"끝\n", LogColor::Blue);
  QApplication::processEvents();
  EXPECT_GT(bar->maximum(), before);
  EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace
}  // namespace velkaro::test
