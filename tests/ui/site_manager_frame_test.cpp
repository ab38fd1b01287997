// The program's site list command end to end: the frame opens the site
// manager, Enter on a site confirms it, and the frame connects to that site's
// server and lists its start folder.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "engine/session/engine_assembly.h"
#include "fixtures/scripted_ftp_server.h"
#include "fixtures/virtual_tree.h"
#include "modal_test_support.h"
#include "site_manager_support.h"
#include "ui/command_ids.h"
#include "ui/frame/main_actions.h"
#include "ui/main_frame.h"
#include "ui/program_panes.h"
#include "ui/qt_text.h"

namespace velkaro::test {
namespace {

// Builds a one-site list whose address and port point at a scripted local FTP server serving a
// virtual tree, then starts the main frame with its programFolder on the folder that list was
// saved to. It runs the site list command while answerModal drives the modal dialog by pressing
// Return in its site list. Once the command returns, the frame's settings must carry the site's
// address, port and log-on flag. The connection and listing finish later, so waitFor pumps the Qt
// event loop in 20 ms slices until its predicate holds, returning false once 15 seconds pass by
// default.
bool waitFor(const std::function<bool()>& done, int ms = 15000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

TEST(SiteManagerFrame, EnterOnASiteConnectsTheFrameToIt) {
  VirtualTree tree;
  tree.folder("/pub");
  tree.file("/pub/notes.txt");
  tree.file("/pub/readme.txt");
  ScriptedFtpServer server(tree.script());
  SiteFolder folder;
  {
    // The list exists only inside this block, and SaveSites must succeed so that the file on disk
    // holds the site before the frame is built.
    SiteList list(folder.dir.str());
    list.AddCategory(u"시험");
    list.AddSite(u"시험", u"로컬 서버");
    SiteFolder::write(list, u"시험", u"로컬 서버", u"ADDRESS", u"127.0.0.1");
    // The server's port is only known at run time, so it is turned into text here; the test later
    // expects it back as lastPort.
    SiteFolder::write(list, u"시험", u"로컬 서버", u"PORT", toU16(QString::number(server.port())));
    SiteFolder::write(list, u"시험", u"로컬 서버", u"REMOTEPATH", u"/pub");
    SiteFolder::write(list, u"시험", u"로컬 서버", u"ANONYMOUS", u"1");
    ASSERT_TRUE(list.SaveSites());
  }

  CMainFrame frame;
  frame.settings().programFolder = folder.dir.str();
  // The panes are plugged in before show, and both commands must already be enabled; otherwise
  // runCommand below would test nothing.
  plugProgramPanes(frame);
  frame.show();
  ASSERT_TRUE(frame.actions().action(cmd::kSiteList)->isEnabled());
  ASSERT_TRUE(frame.actions().action(cmd::kSettings)->isEnabled());

  answerModal(
      [](QDialog& dialog) {
        auto* list = dialog.findChild<QListView*>(QStringLiteral("siteList"));
        ASSERT_NE(list, nullptr);
        // Return only confirms the site if the dialog opened with focus on its site list, so focus
        // is asserted before the key is sent.
        ASSERT_TRUE(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Return);
      },
      [&] { return frame.runCommand(cmd::kSiteList); });

  // These settings are read right after runCommand returns, so they must already be set then.
  EXPECT_EQ(frame.settings().lastServer, u"127.0.0.1");
  EXPECT_EQ(frame.settings().lastPort, server.port());
  EXPECT_TRUE(frame.settings().lastLogin);
  // /pub holds notes.txt and readme.txt, so two rows mean the listing arrived; busy() must also be
  // false so connected() is read after the exchange ends.
  ASSERT_TRUE(waitFor([&] {
    return frame.engine().remoteModel().rows().size() == 2 && !frame.connection().busy();
  }));
  EXPECT_TRUE(frame.connection().connected());
}

}  // namespace
}  // namespace velkaro::test
