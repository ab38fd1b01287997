#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !(platform && *platform)) {
    std::fputs("velkaro: no display found (set DISPLAY or WAYLAND_DISPLAY to start the program)\n", stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Velkaro 0.9.7");
  window.show();
  return app.exec();
}
