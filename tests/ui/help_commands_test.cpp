/*
 * Tests HelpCommands: the upgrade check, which fetches a version file over HTTP from a
 * LoopbackHttpServer, plus opening the home page, showing the about box, opening the help file,
 * and finding the installed help file. The fixture points setup.versionFile at the loopback server
 * and builds commands with a FakeOpener that records opened URLs and files and a FakePresenter
 * that records each message shown as a string line. It also counts upgradeCheckFinished signals.
 * The checkUpgrade helper requires the result to arrive through the event loop, exactly one finish
 * signal, and the override cursor removed afterwards. Tests change setup, the server's answers or
 * the fakes before building commands.
 */
#include "ui/help/help_commands.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "help_test_support.h"
#include "loopback_http_server.h"
#include "ui/help/help_file.h"
#include "ui/help/version_file_request.h"

namespace velkaro::test {
namespace {

using namespace std::chrono_literals;

// Version files hold "KEY: value" lines. This one describes the running program: loading it
// reports no upgrade.
const QByteArray kCurrentFile =
    "VERSION: 907\r\nRELEASE: 2024-04-07\r\nDOWNURL: http://www.velkaro.org/download/\r\n";
const QByteArray kNewerFile =
    "VERSION: 908\r\nRELEASE: 2024-05-01\r\nDOWNURL: http://dl.velkaro.org/velkaro-0.9.8.tgz\r\n";

// Builds expected lines in the form the presenter records.
std::vector<std::string> lines(std::initializer_list<const char*> texts) {
  return std::vector<std::string>(texts.begin(), texts.end());
}

class HelpCommandsTest : public ::testing::Test {
 protected:
  // Every test starts with the version file on the loopback server; a test may replace it before
  // building commands.
  HelpCommandsTest() { setup.versionFile = server.url("/version.txt"); }

  std::unique_ptr<HelpCommands> makeCommands() {
    auto commands = std::make_unique<HelpCommands>(&window, opener, presenter, setup);
    // Counts finish signals, so a test can see both that the check ended and how many times.
    QObject::connect(commands.get(), &HelpCommands::upgradeCheckFinished, [this] { ++finished; });
    return commands;
  }

  // Runs the upgrade check to its end; the result must come later, not from
  // within the command.
  void checkUpgrade() {
    auto commands = makeCommands();
    commands->checkUpgrade();
    // Nothing is shown yet: the result must come later, through the event loop.
    EXPECT_TRUE(presenter.shown.empty());
    ASSERT_TRUE(runEventsUntil([&] { return finished > 0; }));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }

  LoopbackHttpServer server;
  QWidget window;
  FakeOpener opener;
  FakePresenter presenter;
  HelpCommandsSetup setup;
  int finished = 0;
};

TEST_F(HelpCommandsTest, UpgradeCheckShowsWhatTheVersionFileSays) {
  // The long body has 5000 filler bytes after valid content, which must still parse. cutShort
  // drops the last 20 bytes of a complete response.
  QByteArray longFile = kNewerFile + QByteArray(5000, '#');
  QByteArray cutShort = LoopbackHttpServer::ok(kNewerFile);
  cutShort.chop(20);
  const struct {
    const char* name;
    QByteArray response;
    std::vector<std::string> shown;
  } cases[] = {
      {"current", LoopbackHttpServer::ok(kCurrentFile), lines({"no upgrade"})},
      {"newer version", LoopbackHttpServer::ok(kNewerFile), lines({"upgrade 908 | 2024-05-01"})},
      {"released a day later",
       LoopbackHttpServer::ok("VERSION: 907\nRELEASE: 2024-04-08\nDOWNURL: http://h/\n"),
       lines({"upgrade 907 | 2024-04-08"})},
      {"released a day earlier",
       LoopbackHttpServer::ok("VERSION: 907\nRELEASE: 2024-04-06\nDOWNURL: http://h/\n"),
       lines({"no upgrade"})},
      {"long body", LoopbackHttpServer::ok(longFile), lines({"upgrade 908 | 2024-05-01"})},
      {"no length, closed at the end",
       "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + kNewerFile,
       lines({"upgrade 908 | 2024-05-01"})},
      {"not found", LoopbackHttpServer::status(404, "Not Found"), lines({"cannot reach"})},
      {"server error", LoopbackHttpServer::status(500, "Internal Server Error"),
       lines({"cannot reach"})},
      {"no content", "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n",
       lines({"cannot reach"})},
      {"garbage body", LoopbackHttpServer::ok(QByteArray("\x00\xFF<html>VERSION ?", 17)),
       lines({"cannot reach"})},
      {"empty body", LoopbackHttpServer::ok(""), lines({"cannot reach"})},
      {"body cut short", cutShort, lines({"cannot reach"})},
      {"not HTTP at all", "220 FTP server ready\r\n", lines({"cannot reach"})},
      {"redirect", LoopbackHttpServer::status(302, "Found", "Location: /newer.txt\r\n"),
       lines({"cannot reach"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer("/version.txt", c.response);
    // /newer.txt would report an upgrade if the redirect were followed, so the redirect case
    // expecting "cannot reach" shows it was not.
    server.answer("/newer.txt", LoopbackHttpServer::ok(kNewerFile));
    presenter.shown.clear();
    finished = 0;
    checkUpgrade();
    EXPECT_EQ(presenter.shown, c.shown);
    // The check alone never opens an address; only a choice in the upgrade dialog does.
    EXPECT_TRUE(opener.urls.empty());
  }
  // The redirection was not followed.
  for (const HttpRequest& request : server.requests()) EXPECT_EQ(request.target, "/version.txt");
}

TEST_F(HelpCommandsTest, UpgradeRequestCarriesItsHeaders) {
  server.answer("/version.txt", LoopbackHttpServer::ok(kCurrentFile));
  checkUpgrade();
  ASSERT_EQ(server.requests().size(), 1u);
  const HttpRequest& request = server.requests()[0];
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/version.txt");
  EXPECT_EQ(request.header("Accept"), "text/*");
  EXPECT_EQ(request.header("User-Agent"),
            "Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.8.1.16) Gecko/20080702 "
            "Firefox/2.0.0.16");
  // The header sent is the one VersionFileRequest publishes.
  EXPECT_EQ(VersionFileRequest::userAgent(), request.header("User-Agent"));
  // Asked of the server itself, past any cache on the way.
  EXPECT_EQ(request.header("Cache-Control"), "no-cache");
  // The Host header carries the server URL's host and port.
  EXPECT_EQ(request.header("Host"), server.url("/").authority().toLatin1());
}

// The window keeps running while the server does not answer, with the wait
// cursor shown, until the time limit gives up on it.
TEST_F(HelpCommandsTest, SilentServerFailsAfterTheTimeLimitWithoutFreezingTheWindow) {
  // The server takes the request but never answers, so only the 300 ms limit ends the check.
  server.hang("/version.txt");
  setup.upgradeTimeLimit = 300ms;
  auto commands = makeCommands();

  int beats = 0;
  int beatsWithWaitCursor = 0;
  int beatsWhenFinished = -1;
  // A 10 ms heartbeat counts event-loop turns during the wait and how many of them saw the wait
  // cursor.
  QTimer heartbeat;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    ++beats;
    const QCursor* cursor = QApplication::overrideCursor();
    if (cursor && cursor->shape() == Qt::WaitCursor) ++beatsWithWaitCursor;
  });
  QObject::connect(commands.get(), &HelpCommands::upgradeCheckFinished,
                   [&] { beatsWhenFinished = beats; });
  heartbeat.start(10);

  commands->checkUpgrade();
  EXPECT_TRUE(commands->upgradeCheckRunning());
  EXPECT_TRUE(presenter.shown.empty());
  ASSERT_TRUE(runEventsUntil([&] { return finished > 0; }));

  EXPECT_EQ(presenter.shown, lines({"cannot reach"}));
  // Beats before the finish prove the loop kept running while the check waited.
  EXPECT_GT(beatsWhenFinished, 0);
  EXPECT_GT(beatsWithWaitCursor, 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(commands->upgradeCheckRunning());
  // It was the server's silence: the request had arrived. The connection
  // given up on is closed.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_TRUE(runEventsUntil([&] { return server.openConnections() == 0; }));
}

// Both calls come before any event processing, so the second finds the first still running.
TEST_F(HelpCommandsTest, SecondCheckWhileOneRunsIsIgnored) {
  server.hang("/version.txt");
  setup.upgradeTimeLimit = 300ms;
  auto commands = makeCommands();
  commands->checkUpgrade();
  commands->checkUpgrade();
  // A second request would have been refused, and the refusal shown at once.
  EXPECT_TRUE(presenter.shown.empty());
  ASSERT_TRUE(runEventsUntil([&] { return finished > 0; }));
  EXPECT_EQ(presenter.shown, lines({"cannot reach"}));
  EXPECT_EQ(finished, 1);
}

// Destroying the commands mid-check removes the wait cursor and closes the connection, without a
// finish signal or a message.
TEST_F(HelpCommandsTest, WindowClosedDuringTheCheckShowsNothing) {
  server.hang("/version.txt");
  auto commands = makeCommands();
  commands->checkUpgrade();
  ASSERT_TRUE(runEventsUntil([&] { return server.requests().size() == 1; }));
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  commands.reset();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(runEventsUntil([&] { return server.openConnections() == 0; }));
  EXPECT_TRUE(presenter.shown.empty());
  EXPECT_EQ(finished, 0);
}

// The outcome is checked right after the call, without running events: an address that is not
// plain http with a host fails at once, without a request.
TEST_F(HelpCommandsTest, OnlyPlainHttpVersionAddressesAreAsked) {
  const char* addresses[] = {"https://127.0.0.1/version.txt",
                             "ftp://127.0.0.1/version.txt",
                             "file:///etc/hostname",
                             "http:///version.txt",
                             "version.txt",
                             ""};
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    setup.versionFile = QUrl(QString::fromLatin1(address));
    presenter.shown.clear();
    finished = 0;
    auto commands = makeCommands();
    commands->checkUpgrade();
    EXPECT_EQ(presenter.shown, lines({"cannot reach"}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

// Download opens the file's DOWNURL, and https is allowed, with a space percent-encoded. HomePage
// opens setup.homePage, and None opens nothing. File, javascript and empty addresses are not
// opened; a "cannot open" message follows the offer instead.
TEST_F(HelpCommandsTest, UpgradeDialogChoiceOpensItsAddress) {
  const std::string home = "http://home.test/velkaro/";
  setup.homePage = QUrl(QString::fromStdString(home));
  const struct {
    const char* name;
    QByteArray downloadAddress;
    UpgradeChoice choice;
    std::vector<std::string> opened;
    std::vector<std::string> shownAfterOffer;
  } cases[] = {
      {"download", "http://dl.test/v.tgz", UpgradeChoice::Download, {"http://dl.test/v.tgz"}, {}},
      {"download by https",
       "https://dl.test/a b.tgz",
       UpgradeChoice::Download,
       {"https://dl.test/a%20b.tgz"},
       {}},
      {"home page", "http://dl.test/v.tgz", UpgradeChoice::HomePage, {home}, {}},
      {"closed", "http://dl.test/v.tgz", UpgradeChoice::None, {}, {}},
      {"local file is not opened",
       "file:///etc/passwd",
       UpgradeChoice::Download,
       {},
       lines({"cannot open: 다음 주소를 열 수 없습니다.\nfile:///etc/passwd"})},
      {"another scheme is not opened",
       "javascript:alert(1)",
       UpgradeChoice::Download,
       {},
       lines({"cannot open: 다음 주소를 열 수 없습니다.\njavascript:alert(1)"})},
      {"empty address",
       "",
       UpgradeChoice::Download,
       {},
       lines({"cannot open: 다음 주소를 열 수 없습니다.\n"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Version 908 is newer than the running program, so every case first gets an upgrade offer.
    server.answer("/version.txt", LoopbackHttpServer::ok("VERSION: 908\nRELEASE: 2024-05-01\n"
                                                         "DOWNURL: " +
                                                         c.downloadAddress + "\n"));
    presenter.shown.clear();
    presenter.choice = c.choice;
    opener.urls.clear();
    finished = 0;
    checkUpgrade();
    std::vector<std::string> shown = lines({"upgrade 908 | 2024-05-01"});
    shown.insert(shown.end(), c.shownAfterOffer.begin(), c.shownAfterOffer.end());
    EXPECT_EQ(presenter.shown, shown);
    EXPECT_EQ(opener.urls, c.opened);
  }
}

TEST_F(HelpCommandsTest, HomePageAndAbout) {
  setup.homePage = QUrl(QStringLiteral("http://home.test/"));
  auto commands = makeCommands();
  commands->openHomePage();
  commands->showAbout();
  EXPECT_EQ(opener.urls, lines({"http://home.test/"}));
  EXPECT_EQ(presenter.shown, lines({"about"}));

  // When the opener fails, the home page address appears in a "cannot open" message.
  opener.succeeds = false;
  presenter.shown.clear();
  commands->openHomePage();
  EXPECT_EQ(presenter.shown,
            lines({"cannot open: 다음 주소를 열 수 없습니다.\nhttp://home.test/"}));
  // The program's own address is a web page.
  EXPECT_EQ(homePageAddress().scheme(), QStringLiteral("http"));
  EXPECT_EQ(versionFileAddress().scheme(), QStringLiteral("http"));
}

// A missing file or a folder gets the message without an attempt to open it. If the opener fails
// on an existing file, the attempt is recorded and the message shown too.
TEST_F(HelpCommandsTest, HelpOpensTheHelpPage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString page = dir.filePath(QStringLiteral("index.html"));
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString missing = dir.filePath(QStringLiteral("none.html"));
  const auto cannotOpen = [](const QString& path) {
    return "cannot open: 도움말 파일을 열 수 없습니다.\n" + path.toStdString();
  };

  const struct {
    const char* name;
    QString helpFile;
    bool opens;
    std::vector<std::string> opened;
    std::vector<std::string> shown;
  } cases[] = {
      {"present", page, true, {page.toStdString()}, {}},
      {"missing", missing, true, {}, {cannotOpen(missing)}},
      {"a folder", dir.path(), true, {}, {cannotOpen(dir.path())}},
      {"desktop fails", page, false, {page.toStdString()}, {cannotOpen(page)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setup.helpFile = c.helpFile;
    opener.succeeds = c.opens;
    opener.files.clear();
    presenter.shown.clear();
    makeCommands()->openHelp();
    EXPECT_EQ(opener.files, c.opened);
    EXPECT_EQ(presenter.shown, c.shown);
  }
}

// The file beside the program, under bin/help, wins over the shared copy under the prefix. With
// neither present, the beside path is returned.
TEST(HelpFile, FoundBesideTheProgramOrUnderItsPrefix) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString bin = root.filePath(QStringLiteral("bin"));
  const QString beside = bin + QStringLiteral("/help/index.html");
  const QString shared = root.filePath(QStringLiteral("share/velkaro/help/index.html"));
  const auto create = [](const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
  };
  ASSERT_TRUE(QDir().mkpath(bin));

  EXPECT_EQ(installedHelpFile(bin), beside);  // neither: where it belongs
  ASSERT_TRUE(create(shared));
  EXPECT_EQ(installedHelpFile(bin), shared);
  ASSERT_TRUE(create(beside));
  EXPECT_EQ(installedHelpFile(bin), beside);
}

}  // namespace
}  // namespace velkaro::test
