// Pictures of the status bar during a transfer and of a sortable list, for a
// person to look at: written to $VELKARO_SCREENSHOT_DIR, skipped without it.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/models/remote_folder_model.h"
#include "fixtures/temp_dir.h"
#include "store/directory_cache.h"
#include "store/file_type_info.h"
#include "ui/main_status_bar.h"
#include "ui/models/remote_folder_item_model.h"
#include "ui/qt_transfer_status.h"
#include "ui/widgets/sortable_list_view.h"

namespace velkaro::test {
namespace {

// Renders the main status bar and a sortable list into PNG files for a person to look at, or skips
// when VELKARO_SCREENSHOT_DIR is unset, creating that folder first. The status bar is drawn at two
// window widths, first in the middle of a transfer and then idle with a selection summary.
// QtTransferStatus drives the bar, and the calls keep the order beginTransfer, showProgress and
// showRate, then endTransfer. The list is built the way the remote pane builds it, with the
// engine's row model behind the item adapter and sort requests forwarded to that adapter. save
// pumps events before grabbing so pending paints land in the picture, and it reports the file path
// if writing fails.
QString screenshotDir() {
  return qEnvironmentVariable("VELKARO_SCREENSHOT_DIR");
}

void save(QWidget& widget, const QString& name) {
  QApplication::processEvents();
  const QString path = QDir(screenshotDir()).filePath(name);
  EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

TEST(WidgetsRender, StatusBarDuringATransfer) {
  if (screenshotDir().isEmpty()) GTEST_SKIP() << "VELKARO_SCREENSHOT_DIR not set";
  QDir().mkpath(screenshotDir());
  // Two widths show how the bar's panes fit in a wide window and in a narrow one.
  for (const int width : {800, 500}) {
    QMainWindow window;
    // setStatusBar gives the window ownership of the bar, so the raw new is not leaked.
    auto* bar = new MainStatusBar;
    window.setStatusBar(bar);
    window.setCentralWidget(new QLabel(QStringLiteral("(panes)")));
    QtTransferStatus status(*bar, window, [] { return QStringLiteral("Velkaro 0.9.7"); });
    window.resize(width, 90);
    // The panes are laid out for the same width as the window, since the bar is given that width
    // directly.
    bar->layoutPanes(width);
    window.show();
    status.beginTransfer();
    status.showProgress(45, u"1,234,567 bytes", u"1,234,567 [45%]");
    status.showRate(u"1.5 MB/s  0:01:05");
    save(window, QStringLiteral("status_bar_transfer_%1.png").arg(width));
    status.endTransfer();
    // The idle picture is taken after endTransfer, with only the selection summary text set.
    bar->showSelectionSummary(QString::fromUtf8("3 폴더, 12 파일 1,234,567 바이트 선택됨"));
    save(window, QStringLiteral("status_bar_idle_%1.png").arg(width));
  }
}

TEST(WidgetsRender, SortableListWithAFewRows) {
  if (screenshotDir().isEmpty()) GTEST_SKIP() << "VELKARO_SCREENSHOT_DIR not set";
  QDir().mkpath(screenshotDir());
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "cache");
  PlainFileTypeInfo types;
  DirectoryCache cache{(dir.path() / "cache").string()};
  RemoteFolderModel model{cache, types};
  // Unlike the sort test's rows, these rows also fill in the date and type name so every column
  // shows text.
  auto entry = [](std::u16string name, bool folder, std::u16string size, std::u16string date) {
    RemoteRow r;
    r.name = std::move(name);
    r.flags = folder ? RemoteItemFlags::folderRow : RemoteItemFlags::fileRow;
    r.sizeText = std::move(size);
    r.dateText = std::move(date);
    r.attrText = folder ? u"drwxr-xr-x" : u"-rw-r--r--";
    r.typeName = folder ? u"폴더" : u"파일";
    return r;
  };
  model.setRows({entry(u"사진", true, u"", u"2024-04-07 10:15"),
                 entry(u"pub", true, u"", u"2023-12-01 08:00"),
                 entry(u"보고서.hwp", false, u"1,234,567", u"2024-03-30 17:42"),
                 entry(u"readme.txt", false, u"812", u"2024-01-02 09:05"),
                 entry(u"backup.tar.gz", false, u"10,485,760", u"2022-11-11 23:59")});
  RemoteFolderItemModel adapter(model);

  SortableListView view;
  view.setBuiltInColumnWidths({180, 80, 150, 90, 50});
  view.setModel(&adapter);
  QObject::connect(&view, &SortableListView::sortRequested, &adapter,
                   [&adapter](int column, Qt::SortOrder order) { adapter.sort(column, order); });
  // requestSort goes through sortRequested and the connected adapter, so the picture shows the
  // model's real order for column 1, descending.
  view.requestSort(1, Qt::DescendingOrder);
  view.resize(580, 200);
  view.show();
  // Row 3 is counted after the sort, so it marks whichever row the sort put fourth.
  view.selectionModel()->select(adapter.index(3, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Focus is set before the grab so the selection is drawn as it looks in an active list.
  view.setFocus();
  save(view, QStringLiteral("sortable_list.png"));
}

}  // namespace
}  // namespace velkaro::test
