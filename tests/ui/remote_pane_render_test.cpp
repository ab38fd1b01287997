// Pictures of the remote pane and its dialogs for review, written to the
// folder named by VELKARO_SCREENSHOT_DIR (skipped without it): the pane
// connected with Korean names in UTF-8 and in CP949, a selection and a
// search match, and every dialog the pane opens.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include <filesystem>

#include "fixtures/scripted_ftp_server.h"
#include "fixtures/virtual_tree.h"
#include "modal_test_support.h"
#include "platform/codepage.h"
#include "remote_pane_test_support.h"
#include "ui/remote/chmod_dialog.h"
#include "ui/remote/combo_prompt_dialog.h"
#include "ui/remote/search_dialog.h"
#include "ui/dialogs/new_folder_dialog.h"
#include "ui/remote/small_dialogs.h"

namespace velkaro::test {
namespace {

namespace fs = std::filesystem;

// Returns null both when the variable is unset and when it is empty, so each test skips in either
// case; save and saveDialog are only reached after this has returned a folder.
const char* shotDir() {
  const char* dir = std::getenv("VELKARO_SCREENSHOT_DIR");
  return dir && *dir ? dir : nullptr;
}

// Creates the screenshot folder if needed, grabs the widget as it is painted now and writes it
// under the given file name, whose extension picks the image format; a failed write fails the test
// with the full path.
void save(QWidget& widget, const char* name) {
  fs::create_directories(shotDir());
  const fs::path out = fs::path(shotDir()) / name;
  ASSERT_TRUE(widget.grab().save(QString::fromStdString(out.string()))) << out;
}

// Shows a dialog long enough to be laid out and painted, then saves it.
void saveDialog(QDialog* dialog, const char* name) {
  // The dialog must be shown and exposed before grabbing, or the picture would have no layout or
  // paint; processEvents flushes the last pending paints. Each dialog is deleted after its
  // picture, so the next one opens on an empty parent.
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  QApplication::processEvents();
  save(*dialog, name);
  delete dialog;
}

// The three names arrive already as bytes, so one tree serves both the UTF-8 server and the CP949
// server. extraListing adds one raw listing line for /pub in Unix ls form, next to the entries
// made by the calls above.
void koreanTree(VirtualTree& tree, const std::string& folder, const std::string& sub,
                const std::string& file) {
  tree.folder("/pub");
  tree.folder("/pub/" + folder);
  tree.folder("/pub/" + sub);
  tree.file("/pub/" + file);
  tree.file("/pub/release-notes.txt");
  tree.file("/pub/archive.tar.gz");
  tree.file("/pub/photo.png");
  tree.link("/pub/latest", "/pub/archive.tar.gz");
  tree.extraListing["/pub"] = "-rwxr-x---   1 u  g   1234567 Mar  5  2021 install.sh\r\n";
}

// Connects in UTF-8 mode. The search word is set before the refresh so the rows come back with the
// match colour. A plain click and then a Ctrl+click leave two rows selected before the frame and
// the pane are saved.
TEST(RemotePaneRender, ConnectedWithKoreanNamesASelectionAndASearchMatch) {
  if (!shotDir()) GTEST_SKIP() << "VELKARO_SCREENSHOT_DIR is not set";
  VirtualTree tree;
  koreanTree(tree, "자료실", "사진 모음", "읽어보기.txt");
  ScriptedFtpServer server(tree.script());
  RemoteWindow w;
  w.frame.resize(1100, 650);
  ASSERT_TRUE(w.connect(server.port(), u"/pub", true));
  w.frame.setPaneSizes({70, 330, 300});
  w.model().setSearchWord(u"notes");
  w.pane->runCommand(cmd::kRefresh);
  ASSERT_TRUE(waitFor([&] { return w.idle() && w.rowOf(u"자료실") >= 0; }));
  w.click(w.rowOf(u"읽어보기.txt"));
  QTest::mouseClick(w.list().viewport(), Qt::LeftButton, Qt::ControlModifier,
                    w.rowRect(w.rowOf(u"자료실")).center());
  w.pane->showSummary();
  QApplication::processEvents();
  save(w.frame, "remote_pane_utf8.png");
  save(*w.pane, "remote_pane_utf8_pane.png");

  // The menu is owned here and popped up at a point given in pane coordinates. The grab waits for
  // it to be exposed, since popup() returns before the menu is painted.
  std::unique_ptr<QMenu> menu(w.pane->makeContextMenu());
  menu->popup(w.pane->mapToGlobal(QPoint(40, 80)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
  save(*menu, "remote_pane_context_menu.png");
}

TEST(RemotePaneRender, ConnectedToACp949Server) {
  if (!shotDir()) GTEST_SKIP() << "VELKARO_SCREENSHOT_DIR is not set";
  // Narrows each name with the Ansi code page, so the tree holds bytes that are not UTF-8; the
  // connect below then passes utf8 = false.
  auto cp949 = [](std::u16string_view text) { return toNarrow(text, CodePage::Ansi); };
  VirtualTree tree;
  koreanTree(tree, cp949(u"한글 폴더"), cp949(u"문서"), cp949(u"설명서.hwp"));
  ScriptedFtpServer server(tree.script());
  RemoteWindow w;
  w.frame.resize(1100, 650);
  ASSERT_TRUE(w.connect(server.port(), u"/pub", false));
  w.frame.setPaneSizes({70, 330, 300});
  // Looking the name up as UTF-16 proves that the pane decoded the non-UTF-8 bytes back to the
  // same text.
  ASSERT_GE(w.rowOf(u"한글 폴더"), 0) << "CP949 names read back";
  w.click(w.rowOf(u"설명서.hwp"));
  QApplication::processEvents();
  save(*w.pane, "remote_pane_cp949_pane.png");
}

TEST(RemotePaneRender, EveryDialog) {
  if (!shotDir()) GTEST_SKIP() << "VELKARO_SCREENSHOT_DIR is not set";
  QWidget parent;
  // Built from a permission string in ls form, so the dialog opens with those bits shown.
  auto* chmod = new ChmodDialog(u"-rwxr-x---", &parent);
  saveDialog(chmod, "remote_dialog_chmod.png");
  saveDialog(makeRawCommandDialog(1, &parent), "remote_dialog_raw_command.png");
  saveDialog(
      makeMoveDialog({QStringLiteral("/"), QStringLiteral("/pub"), QStringLiteral("/pub/자료실")},
                     QStringLiteral("/pub"), &parent),
      "remote_dialog_move.png");
  saveDialog(new NewFolderDialog(&parent), "remote_dialog_new_folder.png");
  saveDialog(new TransferConfirmDialog(TransferDirection::Download, &parent),
             "remote_dialog_confirm_download.png");
  saveDialog(new TransferConfirmDialog(TransferDirection::Upload, &parent),
             "remote_dialog_confirm_upload.png");
  saveDialog(new SearchDialog({u"보고서", u"notes", u"", u""}, true, {}, &parent),
             "remote_dialog_search.png");
}

}  // namespace
}  // namespace velkaro::test
