// One QApplication for the whole test program, on the main thread where the
// tests run. Without a display the offscreen platform is used. The system bus
// is pointed at a path that cannot exist before anything uses it, so no test
// ever reaches the machine's login manager (its power-off above all).
#include <QApplication>

#include <gtest/gtest.h>

#include "qt_app_environment.h"
#include "ui/icon_theme.h"

namespace velkaro::test {
namespace {

class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", kUnreachableSystemBus);
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    useDesktopIconTheme();
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace
}  // namespace velkaro::test
