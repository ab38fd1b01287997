// The transfer status in the main window, fed the way the queue run feeds it:
// per file beginTransfer, progress and rate reports, endTransfer; at the end
// of the run the frame's restoreTitle.
#include <QApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/main_status_bar.h"
#include "ui/qt_transfer_status.h"
#include "ui/widgets/progress_bar.h"

namespace velkaro {
namespace {

const QString kNormalTitle = QStringLiteral("ftp.example.org - Velkaro 0.9.7");

struct TransferStatusRig {
  QMainWindow window;
  MainStatusBar* bar = new MainStatusBar;
  QString normalTitle = kNormalTitle;
  int titleAsked = 0;
  QtTransferStatus status{*bar, window, [this] {
                            ++titleAsked;
                            return normalTitle;
                          }};

  TransferStatusRig() {
    window.setStatusBar(bar);
    window.setWindowTitle(kNormalTitle);
    window.resize(800, 300);
    bar->layoutPanes(800);
    window.show();
    QApplication::processEvents();
  }
  void minimize(bool minimized) {
    window.setWindowState(minimized ? Qt::WindowMinimized : Qt::WindowNoState);
    QApplication::processEvents();
    ASSERT_EQ(window.isMinimized(), minimized);
  }
};

// One call of the engine and what the window shows after it.
struct Step {
  enum class Call { Begin, Progress, Rate, End, RunEnd, Minimize, Restore } call;
  int percent = 0;
  const char16_t* text = u"";   // bytes text, or rate text
  const char16_t* title = u"";  // the minimized title of a progress report
  // After the call:
  bool barShown = false;
  int barValue = 0;
  const char* bytesPane = " ";
  const char* ratePane = " ";
  std::optional<QString> windowTitle = std::nullopt;  // unset: the normal title
};

void play(TransferStatusRig& rig, const Step& step) {
  using Call = Step::Call;
  switch (step.call) {
    case Call::Begin: rig.status.beginTransfer(); break;
    case Call::Progress: rig.status.showProgress(step.percent, step.text, step.title); break;
    case Call::Rate: rig.status.showRate(step.text); break;
    case Call::End: rig.status.endTransfer(); break;
    case Call::RunEnd: rig.status.restoreTitle(); break;
    case Call::Minimize: rig.minimize(true); break;
    case Call::Restore: rig.minimize(false); break;
  }
  QApplication::processEvents();
}

void expectShown(const TransferStatusRig& rig, const Step& step) {
  const CProgressBar& progress = rig.bar->progressBar();
  EXPECT_EQ(progress.isVisibleTo(rig.bar), step.barShown);
  EXPECT_EQ(progress.value(), step.barValue);
  EXPECT_EQ(rig.bar->paneText(MainStatusBar::kTransferPane).toStdString(), step.bytesPane);
  EXPECT_EQ(rig.bar->paneText(MainStatusBar::kRatePane).toStdString(), step.ratePane);
  EXPECT_EQ(rig.window.windowTitle().toStdString(),
            step.windowTitle.value_or(kNormalTitle).toStdString());
  // The idle text is not the transfer's business.
  EXPECT_EQ(rig.bar->paneText(MainStatusBar::kSummaryPane).toStdString(), "준비됨");
}

void playAll(TransferStatusRig& rig, std::initializer_list<Step> steps) {
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "step " << n++);
    play(rig, step);
    expectShown(rig, step);
  }
}

using Call = Step::Call;

TEST(QtTransferStatus, TwoFilesInAWindowThatStaysOpen) {
  TransferStatusRig rig;
  expectShown(rig, {Call::RunEnd});  // nothing before the run
  playAll(rig, {
                   {Call::Begin, 0, u"", u"", true, 0},
                   {Call::Progress, 45, u"1,234 bytes", u"1,234 [45%]", true, 45, "1,234 bytes"},
                   {Call::Rate, 0, u"1.5 MB/s  0:01:05", u"", true, 45, "1,234 bytes",
                    "1.5 MB/s  0:01:05"},
                   {Call::Progress, 100, u"2,742 bytes", u"2,742 [100%]", true, 100, "2,742 bytes",
                    "1.5 MB/s  0:01:05"},
                   {Call::End},
                   // A quick file: no report between begin and end.
                   {Call::Begin, 0, u"", u"", true, 0},
                   {Call::End},
                   {Call::RunEnd},
               });
  EXPECT_EQ(rig.titleAsked, 0);  // the title was never touched
}

TEST(QtTransferStatus, TitleCarriesTheProgressOnlyWhileTheWindowIsMinimized) {
  TransferStatusRig rig;
  const QString otherTitle = QStringLiteral("Velkaro 0.9.7");
  playAll(rig, {
                   {Call::Minimize},
                   {Call::Begin, 0, u"", u"", true, 0},
                   {Call::Progress, 45, u"1,234 bytes", u"1,234 [45%]", true, 45, "1,234 bytes",
                    " ", QStringLiteral("1,234 [45%]")},
                   {Call::Rate, 0, u"10.0 KB/s  0:00:01", u"", true, 45, "1,234 bytes",
                    "10.0 KB/s  0:00:01", QStringLiteral("1,234 [45%]")},
                   // Restored in the middle: the next report puts the normal title back.
                   {Call::Restore, 0, u"", u"", true, 45, "1,234 bytes", "10.0 KB/s  0:00:01",
                    QStringLiteral("1,234 [45%]")},
                   {Call::Progress, 60, u"1,644 bytes", u"1,644 [60%]", true, 60, "1,644 bytes",
                    "10.0 KB/s  0:00:01"},
                   {Call::Minimize, 0, u"", u"", true, 60, "1,644 bytes", "10.0 KB/s  0:00:01"},
                   {Call::Progress, 90, u"2,466 bytes", u"2,466 [90%]", true, 90, "2,466 bytes",
                    "10.0 KB/s  0:00:01", QStringLiteral("2,466 [90%]")},
                   // The end of the file puts the normal title back while still minimized.
                   {Call::End},
                   {Call::Begin, 0, u"", u"", true, 0},
                   {Call::End},
                   {Call::RunEnd},
               });
  EXPECT_EQ(rig.titleAsked, 2);

  // The normal title is asked for when it comes back, not remembered: the
  // frame may have disconnected in the meantime.
  rig.normalTitle = otherTitle;
  play(rig, {Call::Begin});
  play(rig, {Call::Progress, 10, u"274 bytes", u"274 [10%]"});
  EXPECT_EQ(rig.window.windowTitle().toStdString(), "274 [10%]");
  play(rig, {Call::End});
  EXPECT_EQ(rig.window.windowTitle().toStdString(), otherTitle.toStdString());

  // A title the frame set afterwards is left alone at the end of the run.
  rig.window.setWindowTitle(QStringLiteral("set by the frame"));
  play(rig, {Call::RunEnd});
  EXPECT_EQ(rig.window.windowTitle().toStdString(), "set by the frame");
}

}  // namespace
}  // namespace velkaro
