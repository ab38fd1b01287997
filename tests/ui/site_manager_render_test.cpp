// Pictures of the site manager for review: a few Korean categories and
// sites, one site shown; and the same dialog with nothing selected. Written
// to $VELKARO_SCREENSHOT_DIR, skipped without it.
#include <QApplication>
#include <QDir>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include "site_manager_support.h"
#include "ui/sites/site_manager_dialog.h"

namespace velkaro::test {
namespace {

// Renders the site manager dialog into PNG files for a person to look at, or skips when
// VELKARO_SCREENSHOT_DIR is unset, creating that folder first. The seeded list is loaded before
// new categories and sites are added, so both the seeded entries and the new ones are saved
// together. The dialog is shown once with a chosen category and site and saved, then saved again
// after the list view's current index and selection are both cleared. save pumps events before
// grabbing so pending paints land in the picture, and it reports the file path if writing fails.
QString screenshotDir() {
  return qEnvironmentVariable("VELKARO_SCREENSHOT_DIR");
}

void save(QWidget& widget, const QString& name) {
  QApplication::processEvents();
  const QString path = QDir(screenshotDir()).filePath(name);
  EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

TEST(SiteManagerRender, KoreanCategoriesAndSitesWithOneSiteShown) {
  if (screenshotDir().isEmpty()) GTEST_SKIP() << "VELKARO_SCREENSHOT_DIR not set";
  QDir().mkpath(screenshotDir());
  SiteFolder folder;
  folder.seed();
  {
    SiteList list(folder.dir.str());
    list.LoadSites();
    list.AddCategory(u"고객 서버");
    list.AddSite(u"고객 서버", u"한빛 상사 (웹 호스팅)");
    list.AddSite(u"고객 서버", u"미리내 출판");
    list.AddCategory(u"공개 자료실");
    list.AddSite(u"공개 자료실", u"kernel.org 미러");
    list.AddSite(u"회사", u"사내 빌드 서버");
    ASSERT_TRUE(list.SaveSites());
  }
  folder.settings.siteFolderIndex = 3;  // 회사
  folder.settings.siteDataIndex = 0;
  SiteManagerDialog dialog(folder.settings, nullptr,
                           [](QWidget*, const QString&) { return QString(); });
  dialog.show();
  // The grab is taken only after the window is exposed, or the picture could be blank.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  save(dialog, QStringLiteral("site_manager.png"));

  auto* list = dialog.findChild<QListView*>(QStringLiteral("siteList"));
  ASSERT_NE(list, nullptr);
  // Both the current index and the selection are cleared, so no row counts as current or selected
  // in the second picture.
  list->selectionModel()->clearCurrentIndex();
  list->selectionModel()->clearSelection();
  save(dialog, QStringLiteral("site_manager_no_site.png"));
  dialog.done(QDialog::Rejected);
}

}  // namespace
}  // namespace velkaro::test
