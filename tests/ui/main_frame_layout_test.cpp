/*
 * Checks that the main frame writes its pane sizes, shown state and window placement to the given
 * ini file when it closes, and that a new frame built on the same file restores them. A second
 * case checks that without an ini file the first pane starts at 70 pixels.
 */
#include <QApplication>

#include <gtest/gtest.h>

#include "fixtures/temp_dir.h"
#include "platform/ini_file.h"
#include "store/app_settings.h"
#include "ui/main_frame.h"

namespace velkaro {
namespace {

TEST(MainFrameLayoutTest, ClosingStoresPanesAndPlacementAndTheNextFrameRestoresThem) {
  test::TempDir dir;
  const std::string ini = (dir / "Velkaro.ini").string();
  AppSettings settings;
  {
    CMainFrame frame(settings, ini);
    frame.setGeometry(40, 50, 700, 500);
    frame.show();
    QApplication::processEvents();
    // Set after show() and a round of events, so the splitters are laid out and keep these sizes.
    frame.setPaneSizes(CMainFrame::PaneSizes{90, 200, 250});
    QApplication::processEvents();
    frame.close();
  }
  // -1 as the fallback makes a missing key fail the check.
  EXPECT_EQ(iniGetInt(ini, u"ApplSet", u"Pane0", -1), 90);
  EXPECT_EQ(iniGetInt(ini, u"ApplSet", u"Pane2", -1), 250);
  EXPECT_EQ(iniGetInt(ini, u"ApplSet", u"WinShow", -1), 1);
  EXPECT_FALSE(iniGetString(ini, u"ApplSet", u"WinPos", u"").empty());

  // Built from the file just written, with the same settings object.
  CMainFrame again(settings, ini);
  again.show();
  QApplication::processEvents();
  EXPECT_EQ(again.paneSizes().pane0, 90);
  EXPECT_EQ(again.paneSizes().pane2, 250);
  EXPECT_EQ(again.geometry().width(), 700);
}

TEST(MainFrameLayoutTest, FirstStartWithoutSettingsFileUsesSeventyPixelLogRow) {
  test::TempDir dir;
  AppSettings settings;
  CMainFrame frame(settings, (dir / "Velkaro.ini").string());
  frame.show();
  QApplication::processEvents();
  EXPECT_EQ(frame.paneSizes().pane0, 70);
}

}  // namespace
}  // namespace velkaro
