#pragma once
// Stand-ins for the desktop and for the dialogs of the help commands, and a
// wait on the event loop bounded by a generous time limit.
#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

#include "ui/help/desktop_opener.h"
#include "ui/help/help_presenter.h"

namespace velkaro::test {

class FakeOpener final : public DesktopOpener {
 public:
  bool openUrl(const QUrl& address) override {
    urls.push_back(address.toString(QUrl::FullyEncoded).toStdString());
    return succeeds;
  }
  bool openFile(const QString& path) override {
    files.push_back(path.toStdString());
    return succeeds;
  }

  bool succeeds = true;
  std::vector<std::string> urls;  // UTF-8, so that a failing test prints them readably
  std::vector<std::string> files;
};

// Records what would have been shown, one line per call.
class FakePresenter final : public HelpPresenter {
 public:
  UpgradeChoice offerUpgrade(const QString& versionText, const QString& releaseText) override {
    shown.push_back(QStringLiteral("upgrade %1 | %2").arg(versionText, releaseText).toStdString());
    return choice;
  }
  void tellNoUpgrade() override { shown.push_back("no upgrade"); }
  void tellCannotReachHomePage() override { shown.push_back("cannot reach"); }
  void tellCannotOpen(const QString& text) override {
    shown.push_back("cannot open: " + text.toStdString());
  }
  void showAbout() override { shown.push_back("about"); }

  UpgradeChoice choice = UpgradeChoice::None;
  std::vector<std::string> shown;  // UTF-8
};

// Runs the event loop until `done` holds or ten seconds passed; whether it
// holds. The limit only keeps a broken test from hanging.
inline bool runEventsUntil(const std::function<bool()>& done) {
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(5);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

}  // namespace velkaro::test
