// Pictures of the settings sheet's two pages for review. Written to
// $VELKARO_SCREENSHOT_DIR, skipped without it.
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "fixtures/temp_dir.h"
#include "store/app_settings.h"
#include "ui/settings/settings_sheet.h"

namespace velkaro::test {
namespace {

// Empty when the variable is unset, which skips the test.
QString screenshotDir() {
  return qEnvironmentVariable("VELKARO_SCREENSHOT_DIR");
}

TEST(SettingsSheetRender, GeneralAndAdvancedPages) {
  if (screenshotDir().isEmpty()) GTEST_SKIP() << "VELKARO_SCREENSHOT_DIR not set";
  QDir().mkpath(screenshotDir());
  TempDir dir;
  AppSettings settings;
  settings.programFolder = dir.str();
  settings.download = u"/home/kim/다운로드";
  // The picker returns an empty string, so no folder dialog can open while the pictures are taken.
  SettingsSheet sheet(settings, nullptr, [](QWidget*, const QString&) { return QString(); });
  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  auto* tabs = sheet.findChild<QTabWidget*>(QStringLiteral("settingsTabs"));
  ASSERT_NE(tabs, nullptr);
  // Each page is made current and pending events are processed, so it is painted before grab. A
  // failed save reports the path.
  for (const auto& [index, name] :
       {std::pair{0, "settings_general.png"}, std::pair{1, "settings_advanced.png"}}) {
    tabs->setCurrentIndex(index);
    QApplication::processEvents();
    const QString path = QDir(screenshotDir()).filePath(QString::fromLatin1(name));
    EXPECT_TRUE(sheet.grab().save(path)) << path.toStdString();
  }
  sheet.reject();
}

}  // namespace
}  // namespace velkaro::test
