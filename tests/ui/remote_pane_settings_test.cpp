// What the remote pane keeps in the settings file: the list's widths and
// sort order under "REMOTELIST" (written shortly after a change, read by the
// next pane), and the built-in widths when nothing was kept.
#include <QHeaderView>

#include "fixtures/temp_dir.h"
#include "remote_pane_test_support.h"
#include "store/app_settings_store.h"
#include "store/window_layout_store.h"

namespace velkaro::test {
namespace {

TEST(RemotePaneSettings, WidthsAndOrderAreKeptUnderRemoteListAndRestored) {
  TempDir folder;
  AppSettings settings;
  settings.programFolder = folder.str();
  const std::string ini = settingsIniPath(folder.str());
  {
    CMainFrame frame(settings, ini);
    auto* pane = new CRemoteWnd(frame);
    frame.plugPane(CMainFrame::PaneSlot::Remote, pane);
    SortableListView& list = *pane->list();
    EXPECT_EQ(list.columnWidths(), (std::vector<int>{180, 80, 150, 90, 50}));
    EXPECT_EQ(list.sortColumn(), 0) << "by name when nothing was kept";

    // A click on the size heading, a wider name column.
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {},
                      QPoint(list.header()->sectionViewportPosition(1) + 10, 5));
    list.header()->resizeSection(0, 240);
    ASSERT_TRUE(waitFor([&] {
      return loadListColumnWidths(ini, u"REMOTELIST").size() == 5 &&
             loadListColumnWidths(ini, u"REMOTELIST")[0] == 240;
    }));
    EXPECT_EQ(loadListSortState(ini, u"REMOTELIST").column, 1);
  }
  CMainFrame frame(settings, ini);
  auto* pane = new CRemoteWnd(frame);
  frame.plugPane(CMainFrame::PaneSlot::Remote, pane);
  EXPECT_EQ(pane->list()->columnWidths()[0], 240);
  EXPECT_EQ(pane->list()->sortColumn(), 1);
  EXPECT_EQ(frame.engine().remoteModel().sortColumn(), RemoteColumn::Size)
      << "the engine's rows follow the kept order";
}

}  // namespace
}  // namespace velkaro::test
