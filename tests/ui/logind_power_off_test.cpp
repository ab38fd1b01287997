// The power-off request, checked against a login manager of our own on a
// private bus (a dbus-daemon started for the test): nothing here ever talks
// to the machine's system bus.
#include "ui/logind_power_off.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "qt_app_environment.h"

namespace velkaro::test {
namespace {

TEST(LogindPowerOff, UnreachableSystemBusIsAFailureNotAHang) {
  // The test program points the system bus at a socket that cannot exist
  // before anything uses the bus; refuse to go on should that ever change.
  ASSERT_EQ(qgetenv("DBUS_SYSTEM_BUS_ADDRESS"), QByteArray(kUnreachableSystemBus));
  LogindPowerOff powerOff;
  EXPECT_FALSE(powerOff.requestPowerOff());
  EXPECT_FALSE(powerOff.requestPowerOff());
}

TEST(LogindPowerOff, UnreachableGivenBusIsAFailure) {
  LogindPowerOff powerOff(QString::fromLatin1(kUnreachableSystemBus));
  EXPECT_FALSE(powerOff.requestPowerOff());
  EXPECT_FALSE(powerOff.requestPowerOff());  // a failed connection is not kept
}

// logind's manager object as far as the power-off goes: records each call and
// answers it, or refuses it as logind does when the user may not power off.
class FakeLogind : public QDBusVirtualObject {
 public:
  struct Call {
    QString interface;
    QString member;
    QVariantList arguments;
  };

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      calls_.push_back({message.interface(), message.member(), message.arguments()});
    }
    connection.send(
        refuse ? message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                          QStringLiteral("Access denied"))
               : message.createReply());
    return true;
  }
  QString introspect(const QString&) const override { return {}; }

  std::vector<Call> calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

  std::atomic<bool> refuse{false};

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

class LogindOnPrivateBus : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<busconfig>"
                              "<listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                              "<policy context=\"default\"><allow send_destination=\"*\"/>"
                              "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy>"
                              "</busconfig>")
                   .arg(dir.filePath(QStringLiteral("bus")))
                   .toUtf8());
    file.close();

    bus.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
    ASSERT_TRUE(bus.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus.canReadLine(); }, 10000))
        << bus.readAllStandardError().toStdString();
    address = QString::fromUtf8(bus.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());

    QDBusConnection service = QDBusConnection::connectToBus(address, kServiceConnection);
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &logind));
  }

  void TearDown() override {
    QDBusConnection::disconnectFromBus(kServiceConnection);
    if (bus.state() != QProcess::NotRunning) {
      bus.kill();
      bus.waitForFinished(10000);
    }
  }

  const QString kServiceConnection = QStringLiteral("fake-logind");
  QTemporaryDir dir;
  QProcess bus;
  QString address;
  FakeLogind logind;
};

TEST_F(LogindOnPrivateBus, AsksTheManagerToPowerOffInteractively) {
  LogindPowerOff powerOff(address);
  EXPECT_TRUE(powerOff.requestPowerOff());
  const std::vector<FakeLogind::Call> calls = logind.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].interface, QStringLiteral("org.freedesktop.login1.Manager"));
  EXPECT_EQ(calls[0].member, QStringLiteral("PowerOff"));
  EXPECT_EQ(calls[0].arguments, QVariantList{QVariant(true)});
}

TEST_F(LogindOnPrivateBus, RefusalIsAFailure) {
  logind.refuse = true;
  LogindPowerOff powerOff(address);
  EXPECT_FALSE(powerOff.requestPowerOff());
  EXPECT_EQ(logind.calls().size(), 1u);
}

TEST_F(LogindOnPrivateBus, NoLoginManagerOnTheBusIsAFailure) {
  QDBusConnection::connectToBus(address, kServiceConnection)
      .unregisterService(QStringLiteral("org.freedesktop.login1"));
  LogindPowerOff powerOff(address);
  EXPECT_FALSE(powerOff.requestPowerOff());
  EXPECT_TRUE(logind.calls().empty());
}

}  // namespace
}  // namespace velkaro::test
