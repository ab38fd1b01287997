#pragma once
// The power-off after a queue run, asked of the login manager (logind) over
// the system bus. logind decides, and may ask the user to authenticate.
#include <QString>

#include "engine/front_end/power_off.h"

namespace velkaro {

class LogindPowerOff : public PowerOff {
 public:
  // How long the request may take, the user's authentication included.
  static constexpr int kReplyTimeoutMs = 120000;

  // The system bus; a non-empty busAddress (a D-Bus address such as
  // "unix:path=...") talks to that bus instead.
  explicit LogindPowerOff(QString busAddress = QString());

  // Calls PowerOff(interactive) on logind's manager. The UI keeps handling
  // its events while the answer is awaited (as under a modal dialog). False
  // when the bus cannot be reached, logind is not there, it refused, or no
  // answer came in time.
  bool requestPowerOff() override;

 private:
  QString busAddress_;
};

}  // namespace velkaro
