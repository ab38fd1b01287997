// The generic sortable list over the remote pane's model: heading clicks ask
// for a sort that the engine's model carries out, widths and order come from
// and go back to the settings file, Enter and double clicks report rows to
// open, and the pane's keys pass through.
#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "engine/models/remote_folder_model.h"
#include "fixtures/temp_dir.h"
#include "platform/ini_file.h"
#include "store/directory_cache.h"
#include "store/file_type_info.h"
#include "ui/models/remote_folder_item_model.h"
#include "ui/widgets/sortable_list_view.h"

namespace velkaro::test {
namespace {

// Checks SortableListView over the remote pane's model. ListRig wires the view's sortRequested
// signal to a lambda that records each request and forwards it to the adapter, so every test can
// compare what the view asked for with the order the model produced. The tests cover heading
// clicks cycling the sort, restoring and saving widths and sort order under one INI section, and
// which keys and double clicks end as rowsActivated or pass to the parent pane. These five widths
// are the built-in defaults, used whenever a stored width is missing or unusable.
const std::vector<int> kRemoteWidths = {180, 80, 150, 90, 50};

RemoteRow row(std::u16string name, bool folder, std::u16string size = {}) {
  RemoteRow r;
  r.name = std::move(name);
  r.flags = folder ? RemoteItemFlags::folderRow : RemoteItemFlags::fileRow;
  r.sizeText = std::move(size);
  r.attrText = folder ? u"drwxr-xr-x" : u"-rw-r--r--";
  return r;
}

using SortRequest = std::pair<int, Qt::SortOrder>;

// A list as the remote pane has it: the engine's model behind the adapter,
// the view's sort requests forwarded to it (and recorded).
struct ListRig {
  TempDir dir;
  // The INI file sits inside the rig's own temporary folder, so each rig starts with no stored
  // keys.
  std::string ini = (dir / "Velkaro.ini").string();
  PlainFileTypeInfo types;
  DirectoryCache cache{(dir.path() / "cache").string()};
  RemoteFolderModel model{cache, types};
  RemoteFolderItemModel adapter{model};
  QWidget pane;
  // The pane is the view's parent and owns it, so no delete is needed here.
  SortableListView* view = new SortableListView(&pane);
  std::vector<SortRequest> requests;

  ListRig() {
    std::filesystem::create_directories(dir.path() / "cache");
    // Sizes are text with thousands separators: an ascending size sort must give 5, 70, 1,000,
    // that is b.txt, c.bin, A.txt, so the comparison cannot be by plain text.
    model.setRows({row(u"b.txt", false, u"5"), row(u"A.txt", false, u"1,000"), row(u"sub", true),
                   row(u"c.bin", false, u"70")});
    view->setBuiltInColumnWidths(kRemoteWidths);
    view->setModel(&adapter);
    // The view does not reorder rows itself; it only emits sortRequested, and this handler both
    // records the request and has the adapter carry it out.
    QObject::connect(view, &SortableListView::sortRequested, &adapter,
                     [this](int column, Qt::SortOrder order) {
                       requests.emplace_back(column, order);
                       adapter.sort(column, order);
                     });
    pane.resize(700, 300);
    view->resize(700, 300);
    pane.show();
    QApplication::processEvents();
  }
  void clickHeading(int column) {
    QHeaderView* heading = view->header();
    // The click lands in the middle of the section, so it never hits a section edge and starts a
    // resize instead.
    const int x = heading->sectionViewportPosition(column) + heading->sectionSize(column) / 2;
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, QPoint(x, heading->height() / 2));
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (int r = 0; r < adapter.rowCount(); ++r) {
      out.push_back(adapter.data(adapter.index(r, 0)).toString().toStdString());
    }
    return out;
  }
};

TEST(SortableListView, HeadingClicksAskForTheSortThatTheModelCarriesOut) {
  ListRig rig;
  EXPECT_EQ(rig.view->columnWidths(), kRemoteWidths);
  struct Click {
    int column;
    SortRequest asked;
    std::vector<std::string> rows;  // folders stay first whatever the order
  };
  // Clicking the same heading flips the order, while moving to another heading starts it
  // ascending, as the last entry shows after column 0 was descending.
  const Click clicks[] = {
      {1, {1, Qt::AscendingOrder}, {"sub", "b.txt", "c.bin", "A.txt"}},
      {1, {1, Qt::DescendingOrder}, {"sub", "A.txt", "c.bin", "b.txt"}},
      {1, {1, Qt::AscendingOrder}, {"sub", "b.txt", "c.bin", "A.txt"}},
      {0, {0, Qt::AscendingOrder}, {"sub", "A.txt", "b.txt", "c.bin"}},
      {0, {0, Qt::DescendingOrder}, {"sub", "c.bin", "b.txt", "A.txt"}},
      {1, {1, Qt::AscendingOrder}, {"sub", "b.txt", "c.bin", "A.txt"}},
  };
  for (const Click& click : clicks) {
    SCOPED_TRACE(testing::Message() << "after " << rig.requests.size() << " clicks");
    const std::size_t before = rig.requests.size();
    rig.clickHeading(click.column);
    // Exactly one request per click: a missing one means the view ignored the click, and two would
    // mean it also sorted in some other way.
    ASSERT_EQ(rig.requests.size(), before + 1);
    EXPECT_EQ(rig.requests.back(), click.asked);
    EXPECT_EQ(rig.view->header()->sortIndicatorSection(), click.asked.first);
    EXPECT_EQ(rig.view->header()->sortIndicatorOrder(), click.asked.second);
    EXPECT_EQ(rig.names(), click.rows);
  }

  // A list whose headings do nothing (the queue's).
  rig.view->setSortable(false);
  // With sorting off, the click adds no request, so the count stays at the six made above.
  rig.clickHeading(2);
  EXPECT_EQ(rig.requests.size(), std::size(clicks));
}

TEST(SortableListView, WidthsAndOrderComeFromTheSettingsFileAndGoBack) {
  struct Stored {
    const char16_t* widths;  // nullptr: no key
    int column;              // -2: no key
    int state;
    std::vector<int> restoredWidths;
    SortRequest restoredSort;
  };
  // Traced: "200,3,,120," keeps 200 and 120, replaces the too-small 3 and the empty field with 80
  // and 150, and fills the missing fifth with 50; "abc,-7,…" turns both bad fields into defaults
  // and drops the extra fields; column -1 or 9 falls back to column 0 ascending; a SortState of 0
  // reads as descending and 1 as ascending.
  const Stored cases[] = {
      {nullptr, -2, 0, kRemoteWidths, {0, Qt::AscendingOrder}},
      {u"200,3,,120,", 2, 0, {200, 80, 150, 120, 50}, {2, Qt::DescendingOrder}},
      {u"200,90,", 3, 1, {200, 90, 150, 90, 50}, {3, Qt::AscendingOrder}},
      {u"abc,-7,60,60,60,60,60,", -1, 0, {180, 80, 60, 60, 60}, {0, Qt::AscendingOrder}},
      {u"", 9, 0, kRemoteWidths, {0, Qt::AscendingOrder}},
  };
  for (const Stored& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored column " << c.column);
    ListRig rig;
    if (c.widths) iniWriteString(rig.ini, u"ColumnWidths", u"REMOTELIST", c.widths);
    if (c.column != -2) {
      iniWriteInt(rig.ini, u"SortColumn", u"REMOTELIST", c.column);
      iniWriteInt(rig.ini, u"SortState", u"REMOTELIST", c.state);
    }
    rig.view->restoreSettings(rig.ini, u"REMOTELIST");
    EXPECT_EQ(rig.view->columnWidths(), c.restoredWidths);
    // A restore always makes exactly one sort request, even with no stored keys, so the model's
    // order matches the indicator.
    ASSERT_EQ(rig.requests.size(), 1u);  // the stored order is asked of the model
    EXPECT_EQ(rig.requests.back(), c.restoredSort);
    EXPECT_EQ(rig.view->header()->sortIndicatorSection(), c.restoredSort.first);
    EXPECT_EQ(rig.view->header()->sortIndicatorOrder(), c.restoredSort.second);
  }

  ListRig rig;
  rig.view->restoreSettings(rig.ini, u"REMOTELIST");
  // Section 4 is narrowed to 77 and column 2 is clicked twice, ascending then descending, so the
  // saved values differ from the defaults.
  rig.view->header()->resizeSection(4, 77);
  rig.clickHeading(2);
  rig.clickHeading(2);
  ASSERT_TRUE(rig.view->saveSettings(rig.ini, u"REMOTELIST"));
  // Widths are written as comma-terminated numbers, one for each of the five columns.
  EXPECT_EQ(iniGetString(rig.ini, u"ColumnWidths", u"REMOTELIST", u""), u"180,80,150,90,77,");
  EXPECT_EQ(iniGetInt(rig.ini, u"SortColumn", u"REMOTELIST", -5), 2);
  EXPECT_EQ(iniGetInt(rig.ini, u"SortState", u"REMOTELIST", -5), 0);  // descending
  // Another list keeps its own key.
  EXPECT_EQ(iniGetString(rig.ini, u"ColumnWidths", u"LOCALLIST", u"none"), u"none");

  // A list that never got its model leaves the stored values alone.
  SortableListView empty;
  // saveSettings fails and writes nothing when the view has no model, so the previous string below
  // remains.
  EXPECT_FALSE(empty.saveSettings(rig.ini, u"REMOTELIST"));
  EXPECT_EQ(iniGetString(rig.ini, u"ColumnWidths", u"REMOTELIST", u""), u"180,80,150,90,77,");

  ListRig next;
  // The new rig is pointed at the first rig's file rather than its own empty one, to prove the
  // saved values read back.
  next.ini = rig.ini;
  next.view->restoreSettings(next.ini, u"REMOTELIST");
  EXPECT_EQ(next.view->columnWidths(), (std::vector<int>{180, 80, 150, 90, 77}));
  EXPECT_EQ(next.requests.back(), SortRequest(2, Qt::DescendingOrder));
}

// Records the keys that the list passes on to its pane.
class KeyRecordingPane : public QWidget {
 public:
  std::vector<int> keys;

 protected:
  // The base handler is not called, so each key the view forwards stops here and is recorded once.
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

TEST(SortableListView, EnterAndDoubleClickReportRowsAndThePaneGetsItsKeys) {
  ListRig rig;
  KeyRecordingPane pane;
  // The view is moved under the recording pane so that keys it does not handle reach this pane.
  rig.view->setParent(&pane);
  pane.resize(700, 300);
  rig.view->resize(700, 300);
  pane.show();
  QApplication::processEvents();

  std::vector<std::pair<int, QList<int>>> activated;
  QObject::connect(
      rig.view, &SortableListView::rowsActivated,
      [&](int current, const QList<int>& rows) { activated.emplace_back(current, rows); });

  QItemSelectionModel& selection = *rig.view->selectionModel();
  selection.select(rig.adapter.index(3, 0),
                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  selection.select(rig.adapter.index(1, 0),
                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // NoUpdate makes row 3 current without changing the selection of rows 1 and 3.
  selection.setCurrentIndex(rig.adapter.index(3, 0), QItemSelectionModel::NoUpdate);
  QTest::keyClick(rig.view, Qt::Key_Return);
  QTest::keyClick(rig.view, Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_EQ(activated.size(), 2u);
  EXPECT_EQ(activated[0].first, 3);
  // The rows come back in ascending order even though row 3 was selected first, together with the
  // current row 3.
  EXPECT_EQ(activated[0].second, (QList<int>{1, 3}));
  EXPECT_EQ(activated[1], activated[0]);

  // Delete, Backspace and F2 are not used by the list, so each must reach the pane in the order
  // sent.
  for (const int key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_F2}) {
    QTest::keyClick(rig.view, static_cast<Qt::Key>(key));
  }
  EXPECT_EQ(pane.keys, (std::vector<int>{Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_F2}));

  activated.clear();
  const QRect second = rig.view->visualRect(rig.adapter.index(2, 1));
  // A double click on row 2, column 1 reports row 2 as both the current row and the only row.
  QTest::mouseDClick(rig.view->viewport(), Qt::LeftButton, {}, second.center());
  const QRect last = rig.view->visualRect(rig.adapter.index(3, 0));
  QTest::mouseDClick(rig.view->viewport(), Qt::LeftButton, {},
                     QPoint(last.center().x(), last.bottom() + 40));  // below the rows
  ASSERT_EQ(activated.size(), 1u);
  EXPECT_EQ(activated[0].first, 2);
  EXPECT_EQ(activated[0].second, (QList<int>{2}));
}

}  // namespace
}  // namespace velkaro::test
