#pragma once
// The system power-off that a queue run may request at its end. The GUI asks
// the login manager (logind) for it; tests and the command-line front end use
// implementations that never power anything off. Called on the UI thread
// (the run goes through UiDispatcher::call).
namespace velkaro {

class PowerOff {
 public:
  virtual ~PowerOff() = default;
  // Asks the system to power off now, closing programs that are still open.
  // Returns false when the request could not be made or was refused.
  virtual bool requestPowerOff() = 0;
};

}  // namespace velkaro
