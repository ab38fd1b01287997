#include "ui/logind_power_off.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <atomic>
#include <utility>

namespace velkaro {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

QString uniqueConnectionName() {
  static std::atomic<int> next{0};
  return QStringLiteral("velkaro-power-off-%1").arg(next++);
}

bool callPowerOff(const QDBusConnection& bus) {
  if (!bus.isConnected()) return false;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("PowerOff"));
  // interactive: logind may ask the user to authenticate through the desktop.
  call << true;
  const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, LogindPowerOff::kReplyTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

LogindPowerOff::LogindPowerOff(QString busAddress) : busAddress_(std::move(busAddress)) {}

bool LogindPowerOff::requestPowerOff() {
  if (busAddress_.isEmpty()) return callPowerOff(QDBusConnection::systemBus());
  // A connection of its own for each request: a failed one is not kept.
  const QString name = uniqueConnectionName();
  const bool requested = callPowerOff(QDBusConnection::connectToBus(busAddress_, name));
  QDBusConnection::disconnectFromBus(name);
  return requested;
}

}  // namespace velkaro
