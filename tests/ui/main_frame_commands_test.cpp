// The main window driven by its actions, as a user drives it: menus and
// accelerators, the active pane's commands, connecting from a chosen site,
// the retry cycle on the real timers, stopping, and closing while busy.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/session/engine_assembly.h"
#include "fixtures/generated_listing.h"
#include "fixtures/scripted_ftp_server.h"
#include "fixtures/virtual_tree.h"
#include "ui/command_ids.h"
#include "ui/frame/command_router.h"
#include "ui/frame/main_actions.h"
#include "ui/frame/pane_commands.h"
#include "ui/log_wnd.h"
#include "ui/main_frame.h"

namespace velkaro::test {
namespace {

// Runs the event loop in slices of up to 20 ms until done() holds, so the frame's signals, sockets
// and timers make progress between checks. Returns false once more than ms milliseconds have
// passed.
bool waitUntil(const std::function<bool()>& done, int ms = 15000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

std::uint16_t refusedPort() {
  // Binds a loopback socket to port 0 to get a free port, then closes it, so nothing listens there
  // and a connect to that port is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  // getsockname reports the port in network byte order.
  return ntohs(address.sin_port);
}

// A pane that handles a few commands and records what it was sent.
class FakePane : public QWidget, public PaneCommands {
 public:
  // StrongFocus lets setFocus() and key clicks land on the pane, which is how the router picks the
  // active pane.
  FakePane(std::set<int> handled, const char* name) : handled_(std::move(handled)) {
    setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::StrongFocus);
  }
  bool handlesCommand(int id) const override { return handled_.count(id) != 0; }
  // Returns true for any id not in disabled, including ids the pane does not handle.
  bool commandEnabled(int id) const override { return disabled.count(id) == 0; }
  void runCommand(int id) override { ran.push_back(id); }

  std::set<int> disabled;
  // Command ids in the order runCommand received them.
  std::vector<int> ran;

 private:
  std::set<int> handled_;
};

QString logText(CMainFrame& frame) {
  return frame.logWnd().toPlainText();
}

TEST(MainFrameCommands, EveryMenuItemIsAnActionWithItsIdAndAccelerator) {
  CMainFrame frame;
  const QList<QMenu*> menus = frame.menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
  // Only the menu bar's direct child menus are counted, not submenus.
  ASSERT_EQ(menus.size(), 4);
  EXPECT_EQ(menus[0]->title(), QString::fromUtf16(u"파일(&F)"));
  EXPECT_EQ(menus[1]->title(), QString::fromUtf16(u"연결(&C)"));
  EXPECT_EQ(menus[2]->title(), QString::fromUtf16(u"기능(&M)"));
  EXPECT_EQ(menus[3]->title(), QString::fromUtf16(u"도움말(&H)"));

  struct Expect {
    int id;
    const char16_t* text;
    QKeySequence key;
  };
  const Expect expected[] = {
      {cmd::kSiteList, u"접속 목록", {}},       {cmd::kExit, u"종료(&X)", {}},
      {cmd::kConnect, u"접속하기", {}},         {cmd::kStop, u"작업 중지", {}},
      {cmd::kSelectAll, u"전체 선택", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {cmd::kRename, u"이름 바꾸기...", QKeySequence(Qt::Key_F2)},
      {cmd::kSearch, u"검색...", QKeySequence(Qt::Key_F3)},
      {cmd::kRefresh, u"새로 고침", QKeySequence(Qt::Key_F5)},
      {cmd::kDelete, u"삭제...", QKeySequence(Qt::Key_Delete)},
      {cmd::kAbout, u"Velkaro 정보(&A)...", {}},
  };
  for (const Expect& e : expected) {
    // Each action is found by its object name "cmd" followed by its id, for example "cmd7" for id
    // 7, and must also carry the id in its data().
    QAction* action = frame.findChild<QAction*>(QStringLiteral("cmd%1").arg(e.id));
    ASSERT_NE(action, nullptr) << e.id;
    EXPECT_EQ(action->data().toInt(), e.id);
    EXPECT_EQ(action->text(), QString::fromUtf16(e.text)) << e.id;
    // An empty key in the table means that entry's shortcut is not checked.
    if (!e.key.isEmpty()) {
      EXPECT_EQ(action->shortcut(), e.key) << e.id;
    }
  }
  // The toolbar's buttons in their order, each with a tooltip and an icon.
  QList<int> order;
  for (QAction* action : frame.findChild<QToolBar*>(QStringLiteral("mainToolBar"))->actions()) {
    // Separators are recorded as 0, so the whole sequence, separators included, must equal
    // toolbarOrder().
    order.push_back(action->isSeparator() ? 0 : action->data().toInt());
    if (!action->isSeparator()) {
      EXPECT_FALSE(action->toolTip().isEmpty()) << action->data().toInt();
      EXPECT_FALSE(action->icon().isNull()) << action->data().toInt();
    }
  }
  EXPECT_EQ(order, MainActions::toolbarOrder());
  EXPECT_EQ(frame.actions().action(cmd::kStartTransfer)->toolTip(), QString::fromUtf16(u"전송 시작"));
  EXPECT_EQ(frame.actions().action(cmd::kStartTransfer)->statusTip(),
            QString::fromUtf16(u"예약된 파일 전송하기"));
}

TEST(MainFrameCommands, PaneCommandsFollowTheFocusAndAreDisabledWhereNotHandled) {
  CMainFrame frame;
  // Both panes handle kRefresh, so F5 reaching only the local pane shows a command goes to the
  // focused pane alone.
  auto* local = new FakePane({cmd::kUpload, cmd::kRefresh, cmd::kSelectAll}, "local");
  auto* remote = new FakePane({cmd::kDownload, cmd::kRefresh, cmd::kRename}, "remote");
  frame.plugPane(CMainFrame::PaneSlot::Local, local);
  frame.plugPane(CMainFrame::PaneSlot::Remote, remote);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  QAction* upload = frame.actions().action(cmd::kUpload);
  QAction* download = frame.actions().action(cmd::kDownload);

  // The remote pane is the active one at start.
  EXPECT_EQ(frame.router().activePane(), remote);
  EXPECT_TRUE(download->isEnabled());
  EXPECT_FALSE(upload->isEnabled());
  // Menu items without a handler stay disabled.
  EXPECT_FALSE(frame.actions().action(cmd::kDownloadLater)->isEnabled());

  local->setFocus();
  // The active pane changes through focus events, so this waits instead of checking at once.
  ASSERT_TRUE(waitUntil([&] { return frame.router().activePane() == local; }));
  EXPECT_TRUE(upload->isEnabled());
  EXPECT_FALSE(download->isEnabled());
  QTest::keyClick(local, Qt::Key_F5);
  QTest::keyClick(local, Qt::Key_A, Qt::ControlModifier);
  // F5 and Ctrl+A reach the pane through the actions' shortcuts and run in key order.
  EXPECT_EQ(local->ran, (std::vector<int>{cmd::kRefresh, cmd::kSelectAll}));
  EXPECT_TRUE(remote->ran.empty());

  // A command the pane disables shows disabled and does not run.
  local->disabled.insert(cmd::kUpload);
  // Refreshes the action states explicitly after the pane's disabled set changed.
  frame.updateCommands();
  EXPECT_FALSE(upload->isEnabled());
  // A disabled command is refused: runCommand() returns false and local->ran stays unchanged.
  EXPECT_FALSE(frame.runCommand(cmd::kUpload));

  // F6 moves on to the next pane (local -> remote), Shift+F6 back.
  QTest::keyClick(local, Qt::Key_F6);
  EXPECT_EQ(frame.router().activePane(), remote);
  QTest::keyClick(remote, Qt::Key_F2);
  EXPECT_EQ(remote->ran, (std::vector<int>{cmd::kRename}));
  QTest::keyClick(remote, Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(frame.router().activePane(), local);

  // A drop asks the pane the rows came from, whichever pane is active.
  EXPECT_TRUE(frame.runPaneCommand(CMainFrame::PaneSlot::Remote, cmd::kDownload));
  EXPECT_FALSE(frame.runPaneCommand(CMainFrame::PaneSlot::Remote, cmd::kUpload));  // not handled
  EXPECT_FALSE(frame.runPaneCommand(CMainFrame::PaneSlot::Local, cmd::kUpload));   // disabled
  EXPECT_FALSE(frame.runPaneCommand(CMainFrame::PaneSlot::Queue, cmd::kRefresh));  // no pane
  EXPECT_EQ(remote->ran, (std::vector<int>{cmd::kRename, cmd::kDownload}));
  // Commands run this way leave the active pane where it was.
  EXPECT_EQ(frame.router().activePane(), local);
}

TEST(MainFrameCommands, ConnectFromAChosenSiteListsTheStartFolder) {
  VirtualTree tree;
  tree.folder("/pub");
  tree.file("/pub/notes.txt");
  ScriptedFtpServer server(tree.script());
  CMainFrame frame;
  int siteLists = 0;
  // The first callback stands in for the site-list dialog: it fills the server, port and start
  // folder as a chosen site would, and returns true so the frame goes on to connect.
  frame.setDialogs({[&](QWidget*) {
                      ++siteLists;
                      frame.settings().lastServer = u"127.0.0.1";
                      frame.settings().lastPort = server.port();
                      frame.settings().lastRemote = u"/pub";
                      return true;
                    },
                    {}});
  frame.show();
  EXPECT_FALSE(frame.actions().action(cmd::kDisconnect)->isEnabled());
  ASSERT_TRUE(frame.runCommand(cmd::kSiteList));
  EXPECT_EQ(siteLists, 1);
  ASSERT_TRUE(waitUntil([&] {
    // The one expected row is notes.txt in /pub; busy() turning false means the listing has
    // finished.
    return frame.engine().remoteModel().rows().size() == 1 && !frame.connection().busy();
  })) << logText(frame).toStdString();
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("127.0.0.1 - Velkaro 0.9.7"));
  EXPECT_TRUE(frame.actions().action(cmd::kDisconnect)->isEnabled());
  EXPECT_FALSE(frame.actions().action(cmd::kConnect)->isEnabled());
  // Start transfer stays disabled while connected, because nothing is queued.
  EXPECT_FALSE(frame.actions().action(cmd::kStartTransfer)->isEnabled()) << "the queue is empty";

  ASSERT_TRUE(frame.runCommand(cmd::kDisconnect));
  ASSERT_TRUE(waitUntil([&] { return logText(frame).contains(QString::fromUtf16(u"연결 해제")); }));
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Velkaro 0.9.7"));
  EXPECT_TRUE(frame.actions().action(cmd::kConnect)->isEnabled());
}

TEST(MainFrameCommands, TheWatchNoticesAServerThatHungUpWhileIdle) {
  Script script;
  // The server logs in, answers PWD twice, lists 2 generated files over passive mode, then 300 ms
  // later closes the control connection with no command from the client.
  script.greet("220 ready\r\n")
      .on("USER", "331 password\r\n")
      .on("PASS", "230 in\r\n")
      .on("PWD", "257 \"/\"\r\n")
      .on("PWD", "257 \"/\"\r\n")
      .on("PASV", {Action::call([](const std::string&, ScriptedConnection& c) {
            c.send(c.openPassive());
          })})
      .on("LIST", sendGeneratedListing(2, shortFileLine))
      .then({Action::delay(300), Action::close()})
      .otherwise("200 ok\r\n");
  ScriptedFtpServer server(script);
  CMainFrame frame;
  frame.settings().lastServer = u"127.0.0.1";
  frame.settings().lastPort = server.port();
  frame.show();
  ASSERT_TRUE(frame.runCommand(cmd::kConnect));
  ASSERT_TRUE(waitUntil([&] {
    return frame.engine().remoteModel().rows().size() == 2 && !frame.connection().busy();
  })) << logText(frame).toStdString();
  // The client is connected and idle before the server hangs up.
  ASSERT_TRUE(frame.connection().connected());

  // Nobody sends anything; the one-second watch finds the connection gone.
  ASSERT_TRUE(waitUntil([&] { return !frame.connection().connected(); }, 10000))
      << logText(frame).toStdString();
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Velkaro 0.9.7"));
  EXPECT_TRUE(frame.actions().action(cmd::kConnect)->isEnabled());
  EXPECT_FALSE(frame.actions().action(cmd::kDisconnect)->isEnabled());
}

TEST(MainFrameCommands, RetryCycleOnTheRealTimerAndStopDuringAPendingRetry) {
  CMainFrame frame;
  frame.settings().lastServer = u"127.0.0.1";
  // With retry 3 and a retry time of 1 second, each refused attempt logs a one-second wait, and
  // after the third retry fails the frame logs its final failure line.
  frame.settings().lastPort = refusedPort();
  frame.settings().retry = 3;
  frame.settings().retryTime = 1;
  frame.show();

  ASSERT_TRUE(frame.runCommand(cmd::kConnect));
  const QString finalLine = QString::fromUtf16(u"3번의 연결 시도 실패... 127.0.0.1 에 연결할 수 없음");
  ASSERT_TRUE(waitUntil([&] { return logText(frame).contains(finalLine); }, 20000))
      << logText(frame).toStdString();
  const QString log = logText(frame);
  EXPECT_EQ(log.count(QString::fromUtf16(u"1초 후 다시 연결 시도함...")), 3);
  // at moves to each line's index, and EXPECT_GT requires each line to come strictly after the
  // previous one, so the order is retry 1, 2, 3, then failure.
  int at = 0;
  for (const char16_t* line : {u"연결 재시도 (1/3)...", u"연결 재시도 (2/3)...",
                               u"연결 재시도 (3/3)...", u"3번의 연결 시도 실패"}) {
    const int next = log.indexOf(QString::fromUtf16(line), at);
    EXPECT_GT(next, at) << "in order: " << QString::fromUtf16(line).toStdString();
    at = next;
  }
  // Stop is disabled again once the retries are used up.
  EXPECT_FALSE(frame.actions().action(cmd::kStop)->isEnabled());

  // Again, stopped while the first retry waits: no further attempt.
  frame.logWnd().clear();
  ASSERT_TRUE(frame.runCommand(cmd::kConnect));
  ASSERT_TRUE(waitUntil([&] { return logText(frame).contains(QString::fromUtf16(u"1초 후")); }));
  EXPECT_TRUE(frame.actions().action(cmd::kStop)->isEnabled());
  ASSERT_TRUE(frame.runCommand(cmd::kStop));
  // Waits 1.5 s, longer than the 1 s retry delay, so an uncancelled retry would have logged its
  // attempt by now.
  QTest::qWait(1500);
  EXPECT_FALSE(logText(frame).contains(QString::fromUtf16(u"연결 재시도")));
  EXPECT_FALSE(frame.actions().action(cmd::kStop)->isEnabled());
}

TEST(MainFrameCommands, ClosingIsRefusedWhileAJobRunsAndWorksAfterStop) {
  // A server that accepts and never greets: Connect waits.
  Script silent;
  // Each connection reads and never sends a greeting, so Connect stays busy.
  silent.then({Action::call([](const std::string&, ScriptedConnection& c) { c.readLine(-1); })});
  ScriptedFtpServer server(silent);
  CMainFrame frame;
  frame.settings().lastServer = u"127.0.0.1";
  frame.settings().lastPort = server.port();
  frame.show();
  ASSERT_TRUE(frame.runCommand(cmd::kConnect));
  // busy() holds while Connect waits for the greeting.
  ASSERT_TRUE(waitUntil([&] { return frame.connection().busy(); }));

  // While busy, close() is refused: the window stays shown and isClosing() stays false.
  EXPECT_FALSE(frame.close());
  EXPECT_TRUE(frame.isVisible());
  EXPECT_FALSE(frame.isClosing());

  ASSERT_TRUE(frame.runCommand(cmd::kStop));
  ASSERT_TRUE(waitUntil([&] { return !frame.connection().busy(); }))
      << logText(frame).toStdString();
  // Once the stopped job is no longer busy, the same close() succeeds.
  EXPECT_TRUE(frame.close());
  EXPECT_TRUE(frame.isClosing());
}

TEST(MainFrameCommands, TransferModeIsCheckedAndAppliesOnceNoJobRuns) {
  CMainFrame frame;
  // Automatic is checked at start, and choosing Binary unchecks it, so the mode actions behave as
  // one exclusive group.
  EXPECT_TRUE(frame.actions().action(cmd::kModeAutomatic)->isChecked());
  ASSERT_TRUE(frame.runCommand(cmd::kModeBinary));
  EXPECT_EQ(frame.settings().transferMode, TransferMode::Binary);
  EXPECT_TRUE(frame.actions().action(cmd::kModeBinary)->isChecked());
  EXPECT_FALSE(frame.actions().action(cmd::kModeAutomatic)->isChecked());
  ASSERT_TRUE(frame.runCommand(cmd::kModeAscii));
  EXPECT_EQ(frame.settings().transferMode, TransferMode::Ascii);
}

}  // namespace
}  // namespace velkaro::test
