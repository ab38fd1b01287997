// How long the site manager takes with a large site list: 1 000 sites in 50
// categories. Scenarios, each timed from the user's action until the window
// has processed all its events:
//   open              the dialog is built, loads the file, selects the
//                     remembered category and site and is shown
//   switch_category   another category is selected (its sites listed, the
//                     first site read)
//   close_after_edit  one field is edited and the dialog is closed, which
//                     writes the whole file
// Each runs on an idle machine and again while one core is kept busy by a
// CPU-bound process pinned to it (taskset), started and stopped here.
// Prints `name value unit` lines: the median over the runs.
//
// Usage: site_manager_bench [runs]   (QT_QPA_PLATFORM=offscreen is set here)
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTreeView>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"
#include "store/app_settings.h"
#include "store/site_list.h"
#include "ui/icon_theme.h"
#include "ui/qt_text.h"
#include "ui/sites/site_manager_dialog.h"

namespace velkaro::bench {
namespace {

constexpr int kCategories = 50;
constexpr int kSitesPerCategory = 20;

// One core kept busy by a pinned, CPU-bound child process.
class BusyCore {
 public:
  BusyCore() {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execlp("taskset", "taskset", "-c", "0", "sh", "-c", "while :; do :; done", nullptr);
      ::_exit(127);
    }
  }
  ~BusyCore() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  BusyCore(const BusyCore&) = delete;
  BusyCore& operator=(const BusyCore&) = delete;

 private:
  pid_t pid_ = -1;
};

std::u16string number(int n) {
  return toU16(QString::number(n));
}

// A program folder with the large site list.
struct LargeSiteFolder {
  test::TempDir dir;
  AppSettings settings;
  LargeSiteFolder() {
    settings.programFolder = dir.str();
    SiteList list(dir.str());
    for (int c = 0; c < kCategories; ++c) {
      const std::u16string category = u"분류 " + number(c);
      list.AddCategory(category);
      for (int s = 0; s < kSitesPerCategory; ++s) {
        const std::u16string site = u"사이트 " + number(s);
        list.AddSite(category, site);
        list.WriteSiteField(category, site, u"ADDRESS", u"ftp" + number(s) + u".example.com");
        list.WriteSiteField(category, site, u"ID", u"user" + number(s));
        list.WriteSiteField(category, site, u"REMOTEPATH", u"/home/자료/" + number(c));
      }
    }
    list.SaveSites();
    settings.siteFolderIndex = kCategories / 2;
    settings.siteDataIndex = kSitesPerCategory / 2;
  }
};

double elapsedMs(const std::function<void()>& action) {
  QElapsedTimer clock;
  clock.start();
  action();
  QApplication::processEvents();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

SiteManagerDialog* openDialog(LargeSiteFolder& folder) {
  auto* dialog = new SiteManagerDialog(folder.settings, nullptr,
                                       [](QWidget*, const QString&) { return QString(); });
  dialog->show();
  return dialog;
}

double openOnce() {
  LargeSiteFolder folder;
  SiteManagerDialog* dialog = nullptr;
  const double ms = elapsedMs([&] { dialog = openDialog(folder); });
  delete dialog;
  return ms;
}

double switchCategoryOnce() {
  LargeSiteFolder folder;
  std::unique_ptr<SiteManagerDialog> dialog(openDialog(folder));
  QApplication::processEvents();
  auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("categoryTree"));
  return elapsedMs([&] {
    tree->selectionModel()->setCurrentIndex(tree->model()->index(kCategories - 1, 0),
                                            QItemSelectionModel::ClearAndSelect);
  });
}

double closeAfterEditOnce() {
  LargeSiteFolder folder;
  std::unique_ptr<SiteManagerDialog> dialog(openDialog(folder));
  QApplication::processEvents();
  dialog->findChild<QLineEdit*>(QStringLiteral("userIdEdit"))->setText(QStringLiteral("kim"));
  return elapsedMs([&] { dialog->reject(); });
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

void report(const char* name, const std::function<double()>& scenario, int runs, bool busy) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    std::unique_ptr<BusyCore> hog;
    if (busy) hog = std::make_unique<BusyCore>();
    times.push_back(scenario());
  }
  std::printf("site_manager_%s_1000_sites%s %.1f ms\n", name, busy ? "_one_core_busy" : "",
              median(times));
  std::fflush(stdout);
}

}  // namespace
}  // namespace velkaro::bench

int main(int argc, char** argv) {
  using namespace velkaro::bench;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  velkaro::useDesktopIconTheme();
  for (bool busy : {false, true}) {
    report("open", openOnce, runs, busy);
    report("switch_category", switchCategoryOnce, runs, busy);
    report("close_after_edit", closeAfterEditOnce, runs, busy);
  }
  return 0;
}
