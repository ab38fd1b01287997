// Uploading from the local pane to a real FTP server (vsftpd on loopback):
// "업로드" asks, queues the selection and runs the queue through the engine;
// with nothing selected it runs what is queued already.
#include <QMessageBox>

#include "fixtures/vsftpd_server.h"
#include "local_pane_test_support.h"
#include "modal_test_support.h"

namespace velkaro::test {
namespace {

bool connectTo(CMainFrame& frame, const VsftpdServer& server) {
  frame.settings().lastServer = u"127.0.0.1";
  frame.settings().lastPort = server.port();
  frame.settings().lastRemote = fromUtf8(server.remoteRoot());
  // Connected and idle is not enough: between the jobs of the log-on chain
  // the session is idle too. The start folder's listing ends the chain.
  bool listed = false;
  const QMetaObject::Connection watch =
      QObject::connect(&frame, &CMainFrame::listingEnded, [&listed] { listed = true; });
  frame.runCommand(cmd::kConnect);
  const bool ready = waitUntil(
      [&] { return listed && frame.connection().connected() && !frame.connection().busy(); },
      60000);
  QObject::disconnect(watch);
  return ready;
}

TEST(LocalPaneUpload, UploadAsksQueuesTheSelectionAndRunsTheQueue) {
  if (!VsftpdServer::available()) GTEST_SKIP() << "vsftpd is not installed";
  VsftpdServer server;
  TempDir dir;
  writeSized(dir / "data.bin", 300000, 'd');
  writeSized(dir / "empty.txt", 0);
  fs::create_directory(dir / "folder");
  writeSized(dir / "folder" / "inner.txt", 1234, 'i');
  writeSized(dir / "later.txt", 77, 'l');
  LocalPaneRig rig(dir.path());
  ASSERT_TRUE(connectTo(rig.frame, server)) << server.diagnostics();
  ASSERT_TRUE(rig.pane->showFolder(qpath(dir.path())));
  rig.list()->setFocus();

  // "아니오": nothing is queued, nothing is sent.
  rig.select({QStringLiteral("data.bin")});
  ASSERT_TRUE(rig.pane->commandEnabled(cmd::kUpload));
  answerModal(clicking("noButton"), [&] { return rig.frame.runCommand(cmd::kUpload); });
  EXPECT_TRUE(rig.frame.engine().queue().empty());

  rig.select({QStringLiteral("folder"), QStringLiteral("data.bin"), QStringLiteral("empty.txt")});
  rig.frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.frame));
  QString asked;
  answerModal(
      [&](QDialog& dialog) {
        asked = qobject_cast<QMessageBox*>(&dialog)->text();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf16(u"파일 전송"));
        clickButton(dialog, "yesButton");
      },
      [&] { return rig.frame.runCommand(cmd::kUpload); });
  EXPECT_EQ(asked, QString::fromUtf16(u"선택된 항목을 업로드 하겠습니까?"));
  const fs::path served = server.rootPath();
  ASSERT_TRUE(waitUntil(
      [&] {
        return rig.frame.engine().queue().empty() && !rig.frame.connection().busy() &&
               fs::exists(served / "folder" / "inner.txt");
      },
      60000))
      << server.diagnostics();
  EXPECT_EQ(readFileBytes(served / "data.bin"), readFileBytes(dir / "data.bin"));
  EXPECT_EQ(readFileBytes(served / "folder" / "inner.txt"), std::string(1234, 'i'));
  ASSERT_TRUE(fs::exists(served / "empty.txt"));
  EXPECT_EQ(fs::file_size(served / "empty.txt"), 0u);

  // Nothing selected but a queue to run: asks, then runs it.
  rig.select({QStringLiteral("later.txt")});
  rig.pane->runCommand(cmd::kUploadQueue);
  ASSERT_EQ(rig.frame.engine().queue().size(), 1);
  rig.list()->clearSelection();
  ASSERT_TRUE(rig.pane->commandEnabled(cmd::kUpload));
  answerModal(clicking("yesButton"), [&] { return rig.frame.runCommand(cmd::kUpload); });
  ASSERT_TRUE(waitUntil(
      [&] {
        return rig.frame.engine().queue().empty() && !rig.frame.connection().busy() &&
               fs::exists(served / "later.txt");
      },
      60000))
      << server.diagnostics();
  EXPECT_EQ(readFileBytes(served / "later.txt"), std::string(77, 'l'));
}

}  // namespace
}  // namespace velkaro::test
