#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "diag/crash_report.h"
#include "engine/session/worker_thread.h"
#include "platform/program_folder.h"
#include "store/app_settings_store.h"
#include "ui/command_ids.h"
#include "ui/icon_theme.h"
#include "ui/main_frame.h"
#include "ui/program_panes.h"

int main(int argc, char** argv) {
  // Without a display Qt would print a page of plugin errors and abort; one
  // line says what is wrong.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !(platform && *platform)) {
    std::fputs("velkaro: no display found (set DISPLAY or WAYLAND_DISPLAY to start the program)\n",
               stderr);
    return 1;
  }

  // The crash report goes in first, so that a fault in the rest of the
  // start-up is reported too.
  const std::string folder = velkaro::programFolder();
  velkaro::installCrashReport(folder.c_str());
  velkaro::WorkerThread::setThreadStartHook([] { velkaro::prepareCrashReportThread(); });
  velkaro::AppSettings settings = velkaro::loadAppSettings(folder);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velkaro"));
  QApplication::setDesktopFileName(QStringLiteral("velkaro"));
  velkaro::useDesktopIconTheme();
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velkaro"),
                                               QIcon::fromTheme(QStringLiteral("network-server"))));

  velkaro::CMainFrame frame(settings, velkaro::settingsIniPath(folder));
  velkaro::plugProgramPanes(frame);
  frame.show();
  // The site list opens at every start, once the window is up.
  QTimer::singleShot(0, &frame, [&frame] { frame.runCommand(velkaro::cmd::kSiteList); });
  return app.exec();
}
