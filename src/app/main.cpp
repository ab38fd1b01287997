#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "ui/main_frame.h"

int main(int argc, char** argv) {
  // Without a display Qt would print a page of plugin errors and abort; one
  // line says what is wrong.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !(platform && *platform)) {
    std::fputs("velkaro: no display found (set DISPLAY or WAYLAND_DISPLAY to start the program)\n",
               stderr);
    return 1;
  }

  // ---- START-UP: crash report and settings ------------------------------
  // 1. Install the crash report first, so that a fault in the rest of the
  //    start-up is reported too.
  // 2. Compute the program folder and load the settings from its INI file.
  // Neither needs Qt; both belong here, before any window exists.
  // ------------------------------------------------------------------------

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velkaro"));

  velkaro::CMainFrame frame;
  frame.show();
  return app.exec();
}
