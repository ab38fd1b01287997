// The remote pane on a real server (vsftpd on loopback): browse into a
// folder and back, make a folder, rename a file in place, ask for other
// permissions (refused to anonymous users) and delete it, each as a person does it, and check the
// server's disk.
#include <QCheckBox>
#include <QLineEdit>

#include <filesystem>
#include <fstream>

#include "fixtures/vsftpd_server.h"
#include "modal_test_support.h"
#include "platform/codepage.h"
#include "remote_pane_test_support.h"

namespace velkaro::test {
namespace {

namespace fs = std::filesystem;

TEST(RemotePaneVsftpd, BrowseMakeRenameChmodAndDelete) {
  if (!VsftpdServer::available()) GTEST_SKIP() << "vsftpd is not installed";
  VsftpdServer server(
      "anon_mkdir_write_enable=YES\nanon_other_write_enable=YES\n"
      "anon_upload_enable=YES\nchmod_enable=YES\nanon_umask=022\n");
  fs::create_directories(server.rootPath() / "자료실");
  std::ofstream(server.rootPath() / "자료실" / "보고서.txt") << "twelve bytes";
  std::ofstream(server.rootPath() / "top.txt") << "x";

  RemoteWindow w;
  const std::u16string root = fromUtf8(server.remoteRoot());
  ASSERT_TRUE(w.connect(server.port(), root)) << w.log().toStdString() << server.diagnostics();

  w.doubleClick(w.rowOf(u"자료실"));
  ASSERT_TRUE(w.showsFolder(root + u"/자료실")) << w.log().toStdString();
  ASSERT_GE(w.rowOf(u"보고서.txt"), 0);
  EXPECT_EQ(w.model().row(w.rowOf(u"보고서.txt")).sizeText, u"12");

  // New folder.
  answerWhenUp(
      [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("promptEdit"))->insert(QStringLiteral("새 폴더"));
        clickButton(dialog, "okButton");
      },
      [&] { return w.frame.runCommand(cmd::kNewFolder); });
  ASSERT_TRUE(waitFor([&] { return w.idle() && w.rowOf(u"새 폴더") >= 0; }))
      << w.log().toStdString();
  EXPECT_TRUE(fs::is_directory(server.rootPath() / "자료실" / "새 폴더"));

  // Rename in place.
  w.click(w.rowOf(u"보고서.txt"));
  ASSERT_TRUE(w.frame.runCommand(cmd::kRename));
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : w.list().viewport()->findChildren<QLineEdit*>()) {
    if (e->isVisible()) editor = e;
  }
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  editor->insert(QStringLiteral("최종 보고서.txt"));
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return w.idle() && w.rowOf(u"최종 보고서.txt") >= 0; }))
      << w.log().toStdString();
  EXPECT_TRUE(fs::exists(server.rootPath() / "자료실" / "최종 보고서.txt"));

  // Permissions: 644 shown; owner execute ticked makes 744.
  w.click(w.rowOf(u"최종 보고서.txt"));
  answerWhenUp(
      [](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edit1006"));
        EXPECT_EQ(edit->text(), QStringLiteral("644"));
        dialog.findChild<QCheckBox*>(QStringLiteral("check1032"))->click();
        EXPECT_EQ(edit->text(), QStringLiteral("744"));
        clickButton(dialog, "okButton");
      },
      [&] { return w.frame.runCommand(cmd::kPermissions); });
  // vsftpd refuses SITE CHMOD to anonymous users: the command goes out
  // with the mode, the refusal is logged, and nothing changes.
  ASSERT_TRUE(waitFor([&] { return w.idle() && w.log().contains(QStringLiteral("550")); }))
      << w.log().toStdString();
  EXPECT_TRUE(w.log().contains(QString::fromUtf16(u"SITE CHMOD 744 ") + toQString(root) +
                               QString::fromUtf16(u"/자료실/최종 보고서.txt")));
  const auto perms = fs::status(server.rootPath() / "자료실" / "최종 보고서.txt").permissions();
  EXPECT_EQ(perms & fs::perms::owner_exec, fs::perms::none);
  EXPECT_GE(w.rowOf(u"최종 보고서.txt"), 0);

  // Delete it.
  w.click(w.rowOf(u"최종 보고서.txt"));
  answerWhenUp([](QDialog& box) { clickMessageBoxButton(box, QMessageBox::Ok); },
               [&] { return w.frame.runCommand(cmd::kDelete); });
  ASSERT_TRUE(waitFor([&] { return w.idle() && w.rowOf(u"최종 보고서.txt") < 0; }))
      << w.log().toStdString();
  EXPECT_FALSE(fs::exists(server.rootPath() / "자료실" / "최종 보고서.txt"));

  // Up again, "자료실" selected.
  w.key(Qt::Key_Backspace);
  ASSERT_TRUE(w.showsFolder(root));
  ASSERT_TRUE(waitFor([&] {
    const int row = w.model().firstSelectedRow();
    return row >= 0 && w.model().row(row).name == u"자료실";
  }));
}

}  // namespace
}  // namespace velkaro::test
