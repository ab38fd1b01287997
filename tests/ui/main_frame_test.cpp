/*
 * Tests the main window: its splitter layout, how pane sizes hold up across window resizes, what
 * closing does to the log and the dispatcher, and the pixels of a coloured log. Each test builds
 * its own CMainFrame. Tests that read geometry or pixels first show the frame and call
 * processEvents, so the splitters have laid out before anything is measured. The destruction test
 * drives the dispatcher from a second thread while the test thread never serves events, so a
 * queued call can only end when the frame goes away.
 */
#include "ui/main_frame.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QSplitter>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "ui/log_wnd.h"

namespace velkaro::test {
namespace {

// The central widget is a vertical splitter of three rows, and the middle row is itself a
// horizontal splitter, so each level is checked by widget identity and not just by count.
TEST(MainFrameTest, TitleAndRowLayout) {
  CMainFrame frame;
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Velkaro 0.9.7"));

  auto* rows = qobject_cast<QSplitter*>(frame.centralWidget());
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->orientation(), Qt::Vertical);
  ASSERT_EQ(rows->count(), 3);
  EXPECT_EQ(rows->widget(0), &frame.logWnd());
  auto* middle = qobject_cast<QSplitter*>(rows->widget(1));
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->orientation(), Qt::Horizontal);
  ASSERT_EQ(middle->count(), 2);
  EXPECT_EQ(middle->widget(0), frame.localPane());
  EXPECT_EQ(middle->widget(1), frame.remotePane());
  EXPECT_EQ(rows->widget(2), frame.queuePane());
  // Placeholders draw nothing of their own.
  EXPECT_TRUE(frame.localPane()->children().isEmpty());
  EXPECT_TRUE(frame.remotePane()->children().isEmpty());
  EXPECT_TRUE(frame.queuePane()->children().isEmpty());
}

TEST(MainFrameTest, PaneSizesApplyAndSurviveAResize) {
  CMainFrame frame;
  frame.resize(900, 700);
  frame.show();
  // Without this pass the show and resize have not yet been laid out, and the heights read below
  // could still be the widgets' initial ones.
  QApplication::processEvents();

  const CMainFrame::PaneSizes defaults = CMainFrame::defaultPaneSizes();
  EXPECT_EQ(defaults.pane0, 70);
  EXPECT_EQ(frame.logWnd().height(), 70);
  EXPECT_EQ(frame.paneSizes().pane0, 70);

  // The three values are read back in the same order through paneSizes, so the struct's fields map
  // one to one onto what the splitters report.
  frame.setPaneSizes({90, 250, 300});
  QApplication::processEvents();
  CMainFrame::PaneSizes now = frame.paneSizes();
  EXPECT_EQ(now.pane0, 90);
  EXPECT_EQ(now.pane1, 250);
  EXPECT_EQ(now.pane2, 300);

  // Growing the window gives the room to the queue row and the remote pane.
  frame.resize(1100, 850);
  QApplication::processEvents();
  now = frame.paneSizes();
  // The window grew by 200 by 150 pixels, yet every stored size is unchanged, so none of that room
  // went to the log row or to the pane measured by pane1.
  EXPECT_EQ(now.pane0, 90);
  EXPECT_EQ(now.pane1, 250);
  EXPECT_EQ(now.pane2, 300);
  EXPECT_GT(frame.queuePane()->height(), 0);
}

TEST(MainFrameTest, ClosingStopsLogAndDispatcher) {
  CMainFrame frame;
  frame.show();
  frame.logWnd().append(u"접속 끊기\n", LogColor::Blue);
  EXPECT_FALSE(frame.isClosing());
  // A call made before closing still succeeds, which the later isShutDown check contrasts with.
  EXPECT_TRUE(frame.dispatcher().call([] {}));

  frame.close();
  EXPECT_TRUE(frame.isClosing());
  EXPECT_TRUE(frame.dispatcher().isShutDown());
  frame.logWnd().append(u"늦은 줄\n", LogColor::Red);
  // Only the first line survives: the append after close was dropped, so closing stops the log as
  // well as the dispatcher.
  EXPECT_EQ(frame.logWnd().toPlainText(), QString::fromUtf16(u"접속 끊기\n"));
}

// The worker may be blocked in a call to the UI thread when the window goes
// away; destroying the frame must release it rather than leave it waiting.
TEST(MainFrameTest, DestroyingTheFrameReleasesAWorkerWaitingInCall) {
  auto frame = std::make_unique<CMainFrame>();
  QtUiDispatcher* ui = &frame->dispatcher();
  std::atomic<int> result{-1};
  std::thread worker([&] { result = ui->call([] {}) ? 1 : 0; });
  while (ui->queuedCount() == 0) std::this_thread::yield();
  frame.reset();
  worker.join();
  // Zero means call returned false, so the worker was released without the function being run.
  EXPECT_EQ(result, 0);
}

// Counts pixels whose red, green and blue each lie within tolerance of the target. With tolerance
// 30 around (200, 0, 0), (225, 20, 10) counts but (160, 0, 0) does not.
int countNear(const QImage& image, QRgb target, int tolerance) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(target)) <= tolerance &&
          std::abs(qGreen(p) - qGreen(target)) <= tolerance &&
          std::abs(qBlue(p) - qBlue(target)) <= tolerance) {
        ++count;
      }
    }
  }
  return count;
}

TEST(MainFrameTest, RendersColouredKoreanLog) {
  CMainFrame frame;
  frame.resize(800, 600);
  // A 140-pixel log row leaves room for all five lines appended below.
  frame.setPaneSizes({140, 250, 350});
  frame.show();
  CLogWnd& log = frame.logWnd();
  log.append(u"USER anonymous\n", LogColor::Green);
  log.append(u"331 암호를 입력하세요\n", LogColor::Black);
  log.append(u"캐시된 폴더 목록 읽기 (/pub)\n", LogColor::Blue);
  log.append(u"서버에 연결할 수 없습니다.\n", LogColor::Red);
  log.append(u"전송 완료\n", LogColor::Blue);
  QApplication::processEvents();

  // Converting to RGB32 gives pixel() values that compare the same way whatever format grab
  // produced.
  const QImage image = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(image.isNull());
  // The picture is written to the working directory for a person to look at, and a failed save
  // fails the test.
  const std::filesystem::path png = std::filesystem::current_path() / "main_frame_render.png";
  ASSERT_TRUE(image.save(QString::fromStdString(png.string())));
  std::cout << "rendered main frame: " << png.string() << "\n";

  // Glyph cores are drawn in the exact colours; edges are blended.
  EXPECT_GT(countNear(image, qRgb(200, 0, 0), 30), 20);
  EXPECT_GT(countNear(image, qRgb(0, 0, 255), 30), 20);
  EXPECT_GT(countNear(image, qRgb(0, 128, 0), 30), 10);
  // Only the log has coloured pixels: the empty panes draw nothing.
  const QImage below = image.copy(0, frame.centralWidget()->y() + 150, image.width(),
                                  image.height() - frame.centralWidget()->y() - 150);
  // The crop starts 150 pixels below the top of the central widget, past the 140-pixel log row, so
  // any red found here would have to come from the panes.
  EXPECT_EQ(countNear(below, qRgb(200, 0, 0), 30), 0);
}

}  // namespace
}  // namespace velkaro::test
