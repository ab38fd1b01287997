// Pictures of the local pane for review, on a folder with Korean names and a
// selection with its summary in the status bar. Written to the folder named
// by VELKARO_SCREENSHOT_DIR; skipped without it.
#include <QDir>

#include "local_pane_test_support.h"
#include "ui/main_status_bar.h"

namespace velkaro::test {
namespace {

TEST(LocalPaneRender, KoreanFolderWithASelectionAndItsSummary) {
  const QString out = qEnvironmentVariable("VELKARO_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "VELKARO_SCREENSHOT_DIR not set";
  QDir().mkpath(out);

  TempDir dir;
  fs::create_directory(dir / "사진");
  fs::create_directory(dir / "문서 보관함");
  writeSized(dir / "보고서 2026.pdf", 482133);
  writeSized(dir / "회의록.txt", 2300);
  writeSized(dir / "발표 자료.png", 1834522);
  writeSized(dir / "음악.mp3", 5123456);
  writeSized(dir / "설치 파일.tar.gz", 12345678);
  writeSized(dir / ".숨김 설정", 120);
  writeSized(dir / "빈 파일.log", 0);

  LocalPaneRig rig(dir.path());
  rig.frame.resize(1200, 640);
  rig.frame.setPaneSizes({60, 420, 640});
  rig.select({QString::fromUtf16(u"사진"), QString::fromUtf16(u"보고서 2026.pdf"),
              QString::fromUtf16(u"발표 자료.png")});
  const QString summary = QString::fromUtf16(u"1 폴더, 2 파일 2,316,655 바이트 선택됨");
  ASSERT_TRUE(waitUntil([&] { return rig.frame.mainStatusBar().paneText(0) == summary; }))
      << rig.frame.mainStatusBar().paneText(0).toStdString();
  QApplication::processEvents();

  EXPECT_TRUE(rig.frame.grab().save(out + QStringLiteral("/local_pane_window.png")));
  EXPECT_TRUE(rig.pane->grab().save(out + QStringLiteral("/local_pane.png")));
}

}  // namespace
}  // namespace velkaro::test
