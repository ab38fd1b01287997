#pragma once
// The commands of the help menu: the help page, the home page, the upgrade
// check and the about box. The main window connects its actions to these.
//
// The upgrade check asks the program's web site for its version file and
// tells whether a newer program is out. The window stays responsive while it
// waits (with the wait cursor shown) and gives up after a time limit.
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

#include "ui/help/help_addresses.h"
#include "ui/help/version_file_request.h"

class QWidget;

namespace velkaro {

class DesktopOpener;
class HelpPresenter;

struct HelpCommandsSetup {
  QUrl versionFile = versionFileAddress();
  QUrl homePage = homePageAddress();
  QString helpFile;  // empty: the help page installed with the program
  std::chrono::milliseconds upgradeTimeLimit = std::chrono::seconds(15);
};

class HelpCommands : public QObject {
  Q_OBJECT

 public:
  // Opens with the desktop and shows modal dialogs over `parent`.
  explicit HelpCommands(QWidget* parent);
  // With what to open things with and how to show results given (tests).
  HelpCommands(QWidget* parent, DesktopOpener& opener, HelpPresenter& presenter,
               HelpCommandsSetup setup);
  ~HelpCommands() override;

  // "업그레이드 확인...": starts the check and returns; the result is shown
  // when the answer is in. Ignored while a check is running.
  void checkUpgrade();
  bool upgradeCheckRunning() const { return request_.running(); }
  // "도움말 보기"
  void openHelp();
  // "홈페이지 열기"
  void openHomePage();
  // "Velkaro 정보"
  void showAbout();

 signals:
  // After the result of an upgrade check was shown (and its dialog closed).
  void upgradeCheckFinished();

 private:
  void upgradeAnswered(const std::optional<QByteArray>& body);
  void openDownload(const QString& address);
  void openAddress(const QUrl& address);
  void showWaitCursor(bool show);

  std::unique_ptr<DesktopOpener> ownOpener_;
  std::unique_ptr<HelpPresenter> ownPresenter_;
  DesktopOpener* opener_;
  HelpPresenter* presenter_;
  HelpCommandsSetup setup_;
  VersionFileRequest request_;
  bool waitCursor_ = false;
};

}  // namespace velkaro
