/*
 * Carries out the help menu's commands, opening things through a DesktopOpener and reporting
 * results through a HelpPresenter. Both are either owned defaults or ones handed in with a setup.
 * The upgrade check is asynchronous: checkUpgrade() starts the request, and upgradeAnswered()
 * parses the file, compares it and offers the download. A wait cursor shows in between, and
 * upgradeCheckFinished is emitted at the end.
 */
#include "ui/help/help_commands.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <string_view>

#include "res/strings_help.h"
#include "store/version_file.h"
#include "ui/help/desktop_opener.h"
#include "ui/help/help_file.h"
#include "ui/help/help_presenter.h"
#include "ui/qt_text.h"

namespace velkaro {
namespace {

// A value of the version file as the user reads it: UTF-8 (bad bytes as
// U+FFFD), without the line's carriage return or blanks at either end.
QString shownText(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).trimmed();
}

// The download address comes from the network: only web and FTP addresses
// are handed to the desktop, never a local file or another program's scheme.
bool isDownloadAddress(const QUrl& address) {
  const QString scheme = address.scheme();
  // An address without a host, such as "http:file", is refused just as a file address or another
  // scheme is.
  return address.isValid() && !address.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
          scheme == QLatin1String("ftp"));
}

}  // namespace

HelpCommands::HelpCommands(QWidget* parent)
    : QObject(parent),
      ownOpener_(std::make_unique<QtDesktopOpener>()),
      ownPresenter_(std::make_unique<QtHelpPresenter>(parent)),
      opener_(ownOpener_.get()),
      presenter_(ownPresenter_.get()) {}

HelpCommands::HelpCommands(QWidget* parent, DesktopOpener& opener, HelpPresenter& presenter,
                           HelpCommandsSetup setup)
    : QObject(parent), opener_(&opener), presenter_(&presenter), setup_(std::move(setup)) {}

HelpCommands::~HelpCommands() {
  // Undoes a wait cursor that is still shown if the object goes before the answer arrives.
  showWaitCursor(false);
}

void HelpCommands::checkUpgrade() {
  // Only one check runs at a time; a second request while one is waiting is ignored.
  if (request_.running()) return;
  const bool started =
      request_.start(setup_.versionFile, setup_.upgradeTimeLimit,
                     [this](const std::optional<QByteArray>& body) { upgradeAnswered(body); });
  if (!started) {
    // A request that could not start is reported like an unreachable server, and the check ends at
    // once without a wait cursor.
    presenter_->tellCannotReachHomePage();
    emit upgradeCheckFinished();
    return;
  }
  showWaitCursor(true);
}

void HelpCommands::upgradeAnswered(const std::optional<QByteArray>& body) {
  showWaitCursor(false);
  const std::optional<VersionFile> file =
      body ? parseVersionFile(
                 std::string_view(body->constData(), static_cast<std::size_t>(body->size())))
           : std::nullopt;
  // A missing body and a body that does not parse both count as an unreachable home page.
  if (!file) {
    presenter_->tellCannotReachHomePage();
  } else if (!isNewerThan(*file)) {
    presenter_->tellNoUpgrade();
  } else {
    switch (presenter_->offerUpgrade(shownText(file->versionText), shownText(file->releaseText))) {
      case UpgradeChoice::Download:
        openDownload(QString::fromUtf8(file->downloadAddress.data(),
                                       static_cast<qsizetype>(file->downloadAddress.size())));
        break;
      case UpgradeChoice::HomePage: openAddress(setup_.homePage); break;
      case UpgradeChoice::None: break;
    }
  }
  emit upgradeCheckFinished();
}

void HelpCommands::openHelp() {
  const QString path = setup_.helpFile.isEmpty() ? installedHelpFile() : setup_.helpFile;
  // A missing path or a folder is reported without asking the desktop.
  if (!QFileInfo(path).isFile() || !opener_->openFile(path)) {
    presenter_->tellCannotOpen(toQString(str::kCannotOpenHelpFile) + QLatin1Char('\n') +
                               QDir::toNativeSeparators(path));
  }
}

void HelpCommands::openHomePage() {
  openAddress(setup_.homePage);
}

void HelpCommands::showAbout() {
  presenter_->showAbout();
}

void HelpCommands::openDownload(const QString& address) {
  const QUrl url(address);
  if (!isDownloadAddress(url) || !opener_->openUrl(url)) {
    presenter_->tellCannotOpen(toQString(str::kCannotOpenAddress) + QLatin1Char('\n') + address);
  }
}

void HelpCommands::openAddress(const QUrl& address) {
  if (!opener_->openUrl(address)) {
    presenter_->tellCannotOpen(toQString(str::kCannotOpenAddress) + QLatin1Char('\n') +
                               address.toDisplayString());
  }
}

void HelpCommands::showWaitCursor(bool show) {
  // waitCursor_ keeps setOverrideCursor and restoreOverrideCursor paired, since Qt stacks override
  // cursors and repeated calls would otherwise pile up.
  if (show == waitCursor_) return;
  waitCursor_ = show;
  if (show) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace velkaro
