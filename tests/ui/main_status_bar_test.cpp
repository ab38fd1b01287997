// The main window's status bar: pane widths for every window width, the texts
// of empty panes, and status tips over pane 0.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

#include "ui/main_status_bar.h"
#include "ui/widgets/progress_bar.h"

namespace velkaro {
namespace {

struct StatusBarRig {
  QMainWindow window;
  MainStatusBar* bar = new MainStatusBar;
  StatusBarRig() { window.setStatusBar(bar); }

  // What the frame does on a resize: the window gets the width, then the
  // panes are laid out for it.
  void resizeTo(int clientWidth) {
    window.resize(clientWidth, 300);
    bar->layoutPanes(clientWidth);
    window.show();
    QApplication::processEvents();
  }
  int rightEdgeOfPane(int pane) const {
    const auto* label = bar->findChild<QLabel*>(QStringLiteral("statusPane%1").arg(pane));
    return label->mapTo(bar, QPoint(label->width(), 0)).x();
  }
};

TEST(MainStatusBar, PaneWidthsFollowTheWindowWidth) {
  struct Case {
    int clientWidth;
    int summaryWidth;
  };
  const Case cases[] = {{300, 100}, {549, 100},  {550, 100},   {551, 101},
                        {800, 350}, {1200, 750}, {1920, 1470}, {549, 100}};
  StatusBarRig rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clientWidth);
    EXPECT_EQ(MainStatusBar::summaryPaneWidth(c.clientWidth), c.summaryWidth);
    rig.resizeTo(c.clientWidth);
    // The panes never hold the window wider than the user makes it; on a
    // narrow one the last panes are cut off at the right.
    EXPECT_EQ(rig.window.width(), c.clientWidth);
    EXPECT_EQ(rig.bar->paneWidth(0), c.summaryWidth);
    for (int pane = 1; pane < MainStatusBar::kPaneCount; ++pane) {
      EXPECT_EQ(rig.bar->paneWidth(pane), 150) << "pane " << pane;
    }
    // Side by side, never over each other; from 550 pixels on the four panes
    // fill the bar exactly.
    for (int pane = 0; pane < MainStatusBar::kPaneCount; ++pane) {
      EXPECT_EQ(rig.rightEdgeOfPane(pane), c.summaryWidth + 150 * pane) << "pane " << pane;
    }
    if (c.clientWidth >= 550) {
      EXPECT_EQ(rig.rightEdgeOfPane(3), rig.bar->width());
    }
  }
}

TEST(MainStatusBar, EmptyPanesShowABlankAndStatusTipsCoverOnlyPaneZero) {
  StatusBarRig rig;
  rig.resizeTo(800);
  EXPECT_EQ(rig.bar->paneText(0).toStdString(), "준비됨");
  for (int pane = 1; pane < MainStatusBar::kPaneCount; ++pane) {
    EXPECT_EQ(rig.bar->paneText(pane).toStdString(), " ") << "pane " << pane;
  }

  const QString summary = QString::fromUtf8("2 폴더, 3 파일 1,234 바이트 선택됨");
  rig.bar->showSelectionSummary(summary);
  rig.bar->setTransferText("1,234 bytes");
  rig.bar->setRateText("1.5 MB/s  0:01:05");
  rig.bar->showMessage("예약된 파일 전송하기");
  EXPECT_EQ(rig.bar->paneText(0).toStdString(), "예약된 파일 전송하기");
  EXPECT_EQ(rig.bar->paneText(2).toStdString(), "1,234 bytes");
  EXPECT_EQ(rig.bar->paneText(3).toStdString(), "1.5 MB/s  0:01:05");
  rig.bar->clearMessage();
  EXPECT_EQ(rig.bar->paneText(0).toStdString(), summary.toStdString());

  rig.bar->setTransferText({});
  rig.bar->showSelectionSummary({});
  EXPECT_EQ(rig.bar->paneText(2).toStdString(), " ");
  EXPECT_EQ(rig.bar->paneText(0).toStdString(), " ");
  rig.bar->showIdleText();
  EXPECT_EQ(rig.bar->paneText(0).toStdString(), "준비됨");
}

TEST(MainStatusBar, ProgressBarCoversPaneOneAndKeepsToZeroToOneHundred) {
  StatusBarRig rig;
  rig.resizeTo(800);
  CProgressBar& progress = rig.bar->progressBar();
  const auto* pane = rig.bar->findChild<QLabel*>(QStringLiteral("statusPane1"));
  EXPECT_EQ(progress.parentWidget(), pane);
  EXPECT_FALSE(progress.isVisible());

  rig.bar->startProgress();
  QApplication::processEvents();
  EXPECT_TRUE(progress.isVisible());
  EXPECT_EQ(progress.geometry(), pane->rect());

  const struct {
    int asked;
    int shown;
    const char* text;
  } cases[] = {{45, 45, "45%"}, {100, 100, "100%"}, {130, 100, "100%"}, {-5, 0, "0%"}};
  for (const auto& c : cases) {
    rig.bar->setProgress(c.asked);
    EXPECT_EQ(progress.value(), c.shown) << c.asked;
    EXPECT_EQ(progress.text().toStdString(), c.text) << c.asked;
  }

  rig.resizeTo(1200);  // the pane keeps its width, the bar its place
  EXPECT_EQ(progress.geometry(), pane->rect());
}

}  // namespace
}  // namespace velkaro
