// Drag and drop on the local pane with real MIME data: files from a file
// manager are copied in (never silently over a file that is there), rows of
// the remote pane are downloaded, the pane's own rows are ignored, and rows
// dragged out carry file:// addresses and the pane's own type.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <set>
#include <vector>

#include "local_pane_test_support.h"
#include "modal_test_support.h"
#include "ui/frame/pane_commands.h"
#include "ui/local/dropped_file_copy.h"
#include "ui/local/local_drop_target.h"

namespace velkaro::test {
namespace {

// The remote pane's side of a drop: which of its commands were asked for.
class RecordingRemotePane : public QWidget, public PaneCommands {
 public:
  // Claims only the download command, the one a dropped remote row triggers.
  bool handlesCommand(int id) const override { return id == cmd::kDownload; }
  bool commandEnabled(int) const override { return true; }
  void runCommand(int id) override { ran.push_back(id); }
  std::vector<int> ran;
};

// Builds the MIME data a file manager gives: one local file URL per path.
std::unique_ptr<QMimeData> fileDrag(const std::vector<fs::path>& paths) {
  auto mime = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const fs::path& path : paths) urls.push_back(QUrl::fromLocalFile(qpath(path)));
  mime->setUrls(urls);
  return mime;
}

// Drags `mime` onto the list and drops it, as the drag machinery would;
// whether the enter was accepted.
bool dropOnList(LocalPaneRig& rig, const QMimeData& mime) {
  // Item views receive drag events on their viewport, so the events are sent there.
  QWidget* area = rig.list()->viewport();
  const QPointF at(area->width() / 2.0, area->height() / 2.0);
  // The enter offers both copy and move, as a file manager usually does.
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(area, &enter);
  // A refused enter gets no drop event, as in a real drag.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &drop);
  EXPECT_TRUE(drop.isAccepted());
  // Even with move offered, the pane answers with copy, so the sources stay in place.
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  return true;
}

TEST(LocalPaneDrop, FilesFromAFileManagerAreCopiedInAndFoldersAreSkipped) {
  TempDir source;
  TempDir dir;
  writeFileBytes(source / "보고서.txt", "report");
  writeFileBytes(source / "empty", "");
  fs::create_directories(source / "folder" / "x");
  LocalPaneRig rig(dir.path());

  // A real drag finds the list's surface willing to take drops.
  EXPECT_TRUE(rig.list()->viewport()->acceptDrops());
  // The folder in the drag is skipped, and the empty file is still copied.
  const auto mime = fileDrag({source / "보고서.txt", source / "folder", source / "empty"});
  ASSERT_TRUE(dropOnList(rig, *mime));
  // The copy runs after the drop returns, so the two new rows are awaited.
  ASSERT_TRUE(waitUntil([&] { return rig.names().size() == 2; }));
  EXPECT_EQ(readFileBytes(dir / "보고서.txt"), "report");
  EXPECT_TRUE(fs::is_regular_file(dir / "empty"));
  EXPECT_FALSE(fs::exists(dir / "folder"));
  EXPECT_EQ(readFileBytes(source / "보고서.txt"), "report");  // copied, not moved
  // No temporary copies are left behind.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    // rfind(prefix, 0) finds the prefix only at the start, so npos means no name begins with
    // ".velkaro-copy".
    EXPECT_EQ(entry.path().filename().string().rfind(".velkaro-copy", 0), std::string::npos);
  }
}

TEST(LocalPaneDrop, AFileOfTheSameNameIsReplacedOnlyWhenTheUserSaysSo) {
  TempDir source;
  TempDir dir;
  writeFileBytes(source / "same.txt", "new");
  writeFileBytes(dir / "same.txt", "old");
  LocalPaneRig rig(dir.path());
  const auto mime = fileDrag({source / "same.txt"});

  // "No" and "cancel" both keep the old file; only "yes" replaces it.
  for (const auto& [button, expected] :
       {std::pair{"noButton", "old"}, std::pair{"cancelButton", "old"},
        std::pair{"yesButton", "new"}}) {
    QString asked;
    answerModal(
        [&, name = button](QDialog& dialog) {
          auto* box = qobject_cast<QMessageBox*>(&dialog);
          if (box) asked = box->text();
          clickButton(dialog, name);
        },
        [&] {
          // The copy runs once the drop has returned; its question is modal.
          dropOnList(rig, *mime);
          // Done once the question has been recorded and no modal is open any more, with a limit
          // of five seconds.
          return waitUntil([&] { return !asked.isEmpty() && !QApplication::activeModalWidget(); },
                           5000);
        });
    EXPECT_EQ(asked, QString::fromUtf16(u"같은 이름의 파일이 이미 있습니다. 덮어쓰겠습니까?"));
    EXPECT_EQ(readFileBytes(dir / "same.txt"), expected) << button;
  }
}

TEST(LocalPaneDrop, ALargeCopyShowsItsProgressAndArrivesWhole) {
  TempDir source;
  TempDir dir;
  // The size passes the progress threshold by 3 MiB plus 7 bytes, so the last piece is uneven.
  const std::size_t size = DroppedFileCopy::kProgressFromBytes + 3 * 1024 * 1024 + 7;
  writeSized(source / "big.iso", size, 'z');
  QWidget parent;
  DroppedFileCopy copy(qpath(dir.path()), &parent);
  bool progressSeen = false;
  QTimer probe;
  // copy() is called synchronously, so this zero-interval probe fires only if the copy runs the
  // event loop while it works. On each pass it looks for a "copyProgress" child of the parent.
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (parent.findChild<QWidget*>(QStringLiteral("copyProgress"))) progressSeen = true;
  });
  probe.start(0);
  // The result counts the copied files and lists the failed ones.
  const DroppedCopyResult result = copy.copy({qpath(source / "big.iso")});
  EXPECT_EQ(result.copied, 1);
  EXPECT_TRUE(result.failed.isEmpty());
  EXPECT_TRUE(progressSeen);
  EXPECT_EQ(fs::file_size(dir / "big.iso"), size);
  // The whole content must match byte for byte, not just the size.
  EXPECT_EQ(readFileBytes(dir / "big.iso"), readFileBytes(source / "big.iso"));
}

TEST(LocalPaneDrop, RowsOfTheRemotePaneAskItToDownload) {
  TempDir dir;
  LocalPaneRig rig(dir.path());
  auto* remote = new RecordingRemotePane;
  // Puts the recording pane into the remote slot, so the local pane's drop reaches it.
  rig.frame.plugPane(CMainFrame::PaneSlot::Remote, remote);

  QMimeData mime;
  // Rows of the remote pane arrive under their own MIME type, with their paths as the payload.
  mime.setData(QString::fromLatin1(kRemoteRowsMimeType), QByteArray("/pub/a.txt"));
  ASSERT_TRUE(dropOnList(rig, mime));
  // The download request comes after the drop returns, so it is awaited.
  ASSERT_TRUE(waitUntil([&] { return !remote->ran.empty(); }, 5000));
  EXPECT_EQ(remote->ran, std::vector<int>{cmd::kDownload});
}

TEST(LocalPaneDrop, TheOwnRowsAndForeignDataAreRefused) {
  TempDir dir;
  writeFileBytes(dir / "a.txt", "a");
  LocalPaneRig rig(dir.path());
  rig.select({QStringLiteral("a.txt")});
  // Builds the MIME data the list itself would give for its selected row.
  std::unique_ptr<QMimeData> own(
      rig.list()->model()->mimeData(rig.list()->selectionModel()->selectedIndexes()));
  ASSERT_NE(own, nullptr);
  // The pane's own rows are refused at the enter, so nothing is copied onto itself.
  EXPECT_FALSE(dropOnList(rig, *own));
  QMimeData text;
  text.setText(QStringLiteral("hello"));
  EXPECT_FALSE(dropOnList(rig, text));
  QMimeData web;
  web.setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
  // A web address is not a local file and is refused.
  EXPECT_FALSE(dropOnList(rig, web));
  // Runs any queued work, so a copy that was wrongly started would show in the names below.
  QApplication::processEvents();
  EXPECT_EQ(rig.names(), QStringList{QStringLiteral("a.txt")});
}

TEST(LocalPaneDrop, RowsDraggedOutCarryFileAddressesAndTheirPaths) {
  TempDir dir;
  fs::create_directory(dir / "폴더");
  writeFileBytes(dir / "a b.txt", "a");
  LocalPaneRig rig(dir.path());
  rig.select({QString::fromUtf16(u"폴더"), QStringLiteral("a b.txt")});
  QAbstractItemModel* items = rig.list()->model();
  EXPECT_TRUE(items->flags(items->index(0, 0)) & Qt::ItemIsDragEnabled);
  // Rows can be dragged, and copy is among the actions they offer.
  EXPECT_TRUE(items->supportedDragActions() & Qt::CopyAction);

  std::unique_ptr<QMimeData> mime(items->mimeData(rig.list()->selectionModel()->selectedIndexes()));
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->urls(), (QList<QUrl>{QUrl::fromLocalFile(qpath(dir / "폴더")),
                                       QUrl::fromLocalFile(qpath(dir / "a b.txt"))}));
  EXPECT_TRUE(mime->hasFormat(QStringLiteral("text/uri-list")));
  // The pane's own type carries the same paths as UTF-8, one per line.
  EXPECT_EQ(QString::fromUtf8(mime->data(QString::fromLatin1(kLocalRowsMimeType))),
            qpath(dir / "폴더") + QLatin1Char('\n') + qpath(dir / "a b.txt"));
  // Its own data is recognised as OwnRows, which is why such a drop is refused.
  EXPECT_EQ(classifyLocalDrop(mime.get()), LocalDropKind::OwnRows);
}

}  // namespace
}  // namespace velkaro::test
