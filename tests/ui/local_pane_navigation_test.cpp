// The local pane as a browser of the disk: the rows it shows, going into
// folders and up again by keyboard and button, the folder box's entries and
// typed paths, and the list's settings.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>

#include "local_pane_test_support.h"
#include "ui/local/local_folder_box.h"
#include "ui/local/local_paths.h"
#include "ui/local/mount_points.h"

namespace velkaro::test {
namespace {

// Makes a folder, a dot-file, a sized file and an empty file; the dot-file is listed like any
// other entry, and the folder leads.
TEST(LocalPaneNavigation, ShowsEveryEntryFoldersFirstWithSizesTypesAndIcons) {
  TempDir dir;
  fs::create_directory(dir / "사진");
  writeSized(dir / "b.txt", 1234567);
  writeSized(dir / ".hidden", 3);
  writeSized(dir / "empty.bin", 0);
  LocalPaneRig rig(dir.path());

  EXPECT_EQ(rig.names(), (QStringList{QString::fromUtf16(u"사진"), QStringLiteral(".hidden"),
                                      QStringLiteral("b.txt"), QStringLiteral("empty.bin")}));
  // The checks read through the QAbstractItemModel the view itself uses: column 0 is the name, 1
  // the size, 2 the modified time and 3 the type.
  QAbstractItemModel* items = rig.list()->model();
  auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
    return items->data(items->index(row, column), role);
  };
  EXPECT_EQ(cell(0, 1).toString(), QString());  // no size for a folder
  // The UserRole of the name cell carries a number that is pinned exactly for the folder row and,
  // below, for a file row; any change to how it is built must keep both values.
  EXPECT_EQ(cell(0, 0, Qt::UserRole).toUInt(), 0x10002u);
  // Sizes get thousands separators, so 1234567 shows as "1,234,567"; an empty file shows "0",
  // unlike the blank a folder gets.
  EXPECT_EQ(cell(2, 1).toString(), QStringLiteral("1,234,567"));
  EXPECT_EQ(cell(2, 0, Qt::UserRole).toUInt(), 0x2u);
  EXPECT_EQ(cell(3, 1).toString(), QStringLiteral("0"));
  // Only the AlignRight bit is tested, so the vertical part of the alignment may be anything.
  EXPECT_EQ(cell(2, 1, Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
  EXPECT_FALSE(cell(2, 3).toString().isEmpty());  // the MIME database's type name
  EXPECT_FALSE(cell(0, 3).toString().isEmpty());
  EXPECT_FALSE(cell(0, 0, Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_FALSE(cell(2, 0, Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_FALSE(cell(2, 2).toString().isEmpty());
  // The headings and their built-in widths.
  EXPECT_EQ(items->headerData(0, Qt::Horizontal).toString(), QString::fromUtf16(u"이름"));
  EXPECT_EQ(items->headerData(2, Qt::Horizontal).toString(), QString::fromUtf16(u"바뀐 날짜"));
  // The widths are in column order: name, size, modified, type.
  EXPECT_EQ(rig.list()->columnWidths(), (std::vector<int>{180, 80, 150, 50}));
}

TEST(LocalPaneNavigation, EnterOpensAFolderAndBackspaceOrUpGoesBackSelectingIt) {
  TempDir dir;
  fs::create_directories(dir / "a" / "inner");
  writeSized(dir / "z.txt", 1);
  LocalPaneRig rig(dir.path());
  const QString root = qpath(dir.path());

  rig.select({QStringLiteral("a")});
  // Return opens the current row; select() made "a" the current row as well as the selected one.
  QTest::keyClick(rig.list(), Qt::Key_Return);
  EXPECT_EQ(rig.pane->currentFolder(), root + QStringLiteral("/a"));
  EXPECT_EQ(rig.names(), QStringList{QStringLiteral("inner")});
  EXPECT_EQ(rig.pane->folderBox()->currentText(), root + QStringLiteral("/a"));

  // Backspace goes to the parent and selects the folder just left, so both the selection and the
  // current index point at "a".
  QTest::keyClick(rig.list(), Qt::Key_Backspace);
  EXPECT_EQ(rig.pane->currentFolder(), root);
  EXPECT_EQ(rig.pane->selectedNames(), QStringList{QStringLiteral("a")});
  EXPECT_EQ(rig.list()->currentIndex().row(), rig.rowOf(QStringLiteral("a")));

  ASSERT_TRUE(rig.pane->showFolder(root + QStringLiteral("/a/inner")));
  // The up button is looked up by its object name, so renaming that object breaks this lookup.
  QTest::mouseClick(rig.pane->findChild<QToolButton*>(QStringLiteral("upButton")), Qt::LeftButton);
  EXPECT_EQ(rig.pane->currentFolder(), root + QStringLiteral("/a"));
  EXPECT_EQ(rig.pane->selectedNames(), QStringList{QStringLiteral("inner")});

  // Up from the root does nothing.
  ASSERT_TRUE(rig.pane->showFolder(QStringLiteral("/")));
  // Calling goUp on "/" leaves the pane where it is, in line with parentStep("/") having no value.
  rig.pane->goUp();
  EXPECT_EQ(rig.pane->currentFolder(), QStringLiteral("/"));
}

TEST(LocalPaneNavigation, OpeningRowsHandsFilesToTheDesktopAndStopsAtTheFirstFolder) {
  TempDir dir;
  fs::create_directory(dir / "sub");
  writeSized(dir / "a.txt", 1);
  writeSized(dir / "b.txt", 1);
  LocalPaneRig rig(dir.path());
  const QString root = qpath(dir.path());

  // With two files selected, Return hands each one to the recording desktop in list order, and the
  // pane stays in the same folder.
  rig.select({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
  QTest::keyClick(rig.list(), Qt::Key_Return);
  EXPECT_EQ(rig.desktop.files,
            (QStringList{root + QStringLiteral("/a.txt"), root + QStringLiteral("/b.txt")}));
  EXPECT_EQ(rig.pane->currentFolder(), root);

  // Rows in list order: the folder comes first and is shown, no file opens.
  rig.desktop.files.clear();
  // The names are passed with the file first, but opening walks the rows in list order, where
  // "sub" comes first because folders lead. Once a folder is shown, no file is opened.
  rig.select({QStringLiteral("a.txt"), QStringLiteral("sub")});
  rig.pane->runCommand(cmd::kOpen);
  EXPECT_TRUE(rig.desktop.files.isEmpty());
  EXPECT_EQ(rig.pane->currentFolder(), root + QStringLiteral("/sub"));
}

TEST(LocalPaneNavigation, FolderBoxOffersPlacesAndShownFoldersAndTakesTypedPaths) {
  TempDir dir;
  fs::create_directories(dir / "Beta" / "deep");
  fs::create_directory(dir / "alpha");
  LocalPaneRig rig(dir.path());
  const QString root = qpath(dir.path());
  LocalFolderBox* box = rig.pane->folderBox();

  QLineEdit* edit = box->lineEdit();
  // type clears the edit first, so each call replaces the text rather than adding to it.
  auto type = [&](const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  };
  // Doubled and trailing separators are folded, which gives root + "/Beta".
  type(root + QStringLiteral("//Beta/"));  // doubled separator, trailing one
  EXPECT_EQ(rig.pane->currentFolder(), root + QStringLiteral("/Beta"));
  // A relative path is joined to the folder currently shown.
  type(QStringLiteral("deep"));  // relative to the folder shown
  EXPECT_EQ(rig.pane->currentFolder(), root + QStringLiteral("/Beta/deep"));
  type(root + QStringLiteral("/no-such-folder"));  // ignored
  EXPECT_EQ(rig.pane->currentFolder(), root + QStringLiteral("/Beta/deep"));
  type(QString());  // empty: the folder shown comes back
  EXPECT_EQ(box->currentText(), root + QStringLiteral("/Beta/deep"));
  // The ".." steps are resolved: going up twice from Beta/deep reaches root, then alpha.
  type(QStringLiteral("../../alpha"));
  EXPECT_EQ(rig.pane->currentFolder(), root + QStringLiteral("/alpha"));

  QStringList entries;
  for (int i = 0; i < box->count(); ++i) entries.push_back(box->itemText(i));
  EXPECT_TRUE(entries.contains(QDir::homePath()));
  EXPECT_TRUE(entries.contains(QStringLiteral("/")));
  // /proc is not offered as a place.
  EXPECT_FALSE(entries.contains(QStringLiteral("/proc")));
  // Every folder shown in this test is among the entries, so the box keeps the folders it has
  // visited as well as the places.
  for (const QString& shown :
       {root, root + QStringLiteral("/Beta"), root + QStringLiteral("/Beta/deep"),
        root + QStringLiteral("/alpha")}) {
    EXPECT_TRUE(entries.contains(shown)) << shown.toStdString();
  }
  // The box's order: alphabetical, letter case ignored.
  QStringList sorted = entries;
  // stable_sort with a case-insensitive compare; the two lists are equal only if the box already
  // held this order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  EXPECT_EQ(entries, sorted);

  // Choosing an entry shows it.
  const int betaEntry = box->findText(root + QStringLiteral("/Beta"), Qt::MatchExactly);
  ASSERT_GE(betaEntry, 0);
  // Emitting activated directly stands for picking the entry without opening the popup.
  emit box->activated(betaEntry);
  EXPECT_EQ(rig.pane->currentFolder(), root + QStringLiteral("/Beta"));
}

TEST(LocalPaneNavigation, PlacesAreHomeRootAndMediaButNoPseudoFileSystems) {
  const std::vector<MountedVolume> volumes = {
      {QStringLiteral("/"), QStringLiteral("ext4"), QStringLiteral("/dev/sda1")},
      {QStringLiteral("/proc"), QStringLiteral("proc"), QStringLiteral("proc")},
      {QStringLiteral("/run"), QStringLiteral("tmpfs"), QStringLiteral("tmpfs")},
      {QStringLiteral("/boot"), QStringLiteral("ext4"), QStringLiteral("/dev/sda2")},
      {QStringLiteral("/media/kim/USB"), QStringLiteral("vfat"), QStringLiteral("/dev/sdb1")},
      {QStringLiteral("/run/media/kim/사진"), QStringLiteral("exfat"), QStringLiteral("/dev/sdc1")},
      {QStringLiteral("/mnt/data"), QStringLiteral("xfs"), QStringLiteral("/dev/sdd1")},
      {QStringLiteral("/media/kim/snap"), QStringLiteral("squashfs"), QStringLiteral("/dev/loop3")},
      {QStringLiteral("/media/kim/USB"), QStringLiteral("vfat"), QStringLiteral("/dev/sdb1")},
  };
  // Home comes first, then "/", then the media mounts in table order. The proc, tmpfs, /boot and
  // squashfs rows are dropped, and the USB mount listed twice appears once.
  EXPECT_EQ(userMountPoints(volumes, QStringLiteral("/home/kim")),
            (QStringList{QStringLiteral("/home/kim"), QStringLiteral("/"),
                         QStringLiteral("/media/kim/USB"),
                         QString::fromUtf16(u"/run/media/kim/사진"), QStringLiteral("/mnt/data")}));
}

TEST(LocalPaneNavigation, ParentStepsAndTypedPaths) {
  // Each case gives a folder, whether it has a parent and, if so, the expected parent and last
  // name.
  struct Case {
    const char* folder;
    bool hasParent;
    const char* parent;
    const char* child;
  } cases[] = {
      {"/", false, "", ""},       {"/a", true, "/", "a"},      {"/a/b", true, "/a", "b"},
      {"/a/b/", true, "/a", "b"}, {"//a//b", true, "/a", "b"}, {"", false, "", ""},
  };
  for (const Case& c : cases) {
    const auto step = parentStep(QString::fromLatin1(c.folder));
    // ASSERT stops the loop on a mismatch before step is dereferenced.
    ASSERT_EQ(step.has_value(), c.hasParent) << c.folder;
    if (step) {
      EXPECT_EQ(step->parent, QString::fromLatin1(c.parent)) << c.folder;
      EXPECT_EQ(step->child, QString::fromLatin1(c.child)) << c.folder;
    }
  }
  // A relative path is joined to the base, and doubled and trailing separators are folded.
  EXPECT_EQ(typedFolderPath(QStringLiteral("x//y/"), QStringLiteral("/base")),
            QStringLiteral("/base/x/y"));
  // A leading "~" expands to the home folder.
  EXPECT_EQ(typedFolderPath(QStringLiteral("~/문서"), QStringLiteral("/base")),
            QDir::homePath() + QString::fromUtf16(u"/문서"));
  // Text made only of spaces gives an empty QString.
  EXPECT_EQ(typedFolderPath(QStringLiteral("  "), QStringLiteral("/base")), QString());
  // isPlainEntryName refuses the empty name, "." and "..", and any name with a separator; a
  // leading dot alone is accepted.
  for (const char* bad : {"", ".", "..", "a/b"})
    EXPECT_FALSE(isPlainEntryName(QString::fromLatin1(bad))) << bad;
  EXPECT_TRUE(isPlainEntryName(QStringLiteral(".config")));
}

TEST(LocalPaneNavigation, ColumnWidthsAndSortAreKeptUnderLocalList) {
  TempDir program;
  TempDir files;
  writeSized(files / "small", 1);
  writeSized(files / "big", 5000);
  const std::string ini = (program / "Velkaro.ini").string();
  {
    // The first frame lives in its own scope, so it is destroyed before the second frame reads the
    // ini file.
    AppSettings settings;
    settings.programFolder = program.str();
    CMainFrame frame(settings, ini);
    auto* pane = new CLocalWnd(frame);
    frame.plugPane(CMainFrame::PaneSlot::Local, pane);
    ASSERT_TRUE(pane->showFolder(qpath(files.path())));
    // Sorting column 1, the size, in descending order puts "big" (5000 bytes) ahead of "small" (1
    // byte) in the engine's model, not only in the view.
    pane->list()->requestSort(1, Qt::DescendingOrder);
    pane->list()->setColumnWidths(std::vector<int>{111, 82, 153, 64});
    EXPECT_EQ(frame.engine().localModel().rows().front().name, u"big");
  }
  const std::string stored = readFileBytes(program / "Velkaro.ini");
  // The stored file must mention LOCALLIST; the whole file is printed if it does not.
  EXPECT_NE(stored.find("LOCALLIST"), std::string::npos) << stored;
  AppSettings settings;
  settings.programFolder = program.str();
  CMainFrame frame(settings, ini);
  auto* pane = new CLocalWnd(frame);
  frame.plugPane(CMainFrame::PaneSlot::Local, pane);
  // A new frame on the same ini file has the widths and the sort back before any folder is shown.
  EXPECT_EQ(pane->list()->columnWidths(), (std::vector<int>{111, 82, 153, 64}));
  EXPECT_EQ(pane->list()->sortColumn(), 1);
  EXPECT_EQ(pane->list()->sortOrder(), Qt::DescendingOrder);
  ASSERT_TRUE(pane->showFolder(qpath(files.path())));
  // The restored sort also applies to the model rows once the folder is read.
  EXPECT_EQ(frame.engine().localModel().rows().front().name, u"big");
}

}  // namespace
}  // namespace velkaro::test

namespace velkaro::test {
namespace {

TEST(LocalPaneNavigation, AViewOnScreenLetsGoOfTheRowsWhenTheModelEnds) {
  // The window ends its engine before its child widgets; a view still on
  // screen then must not read the rows of a model that is gone.
  TempDir dir;
  writeSized(dir / "a.txt", 1);
  auto model = std::make_unique<LocalFolderModel>();
  ASSERT_TRUE(model->showFolder(fromUtf8(dir.str())));
  SortableListView view;
  // The item model reads the rows of the folder model by reference, so the folder model can be
  // destroyed while the view still exists.
  LocalFolderItemModel items(*model, &view);
  view.setModel(&items);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.selectAll();
  ASSERT_EQ(items.rowCount(), 1);
  // Resetting the unique_ptr destroys the folder model; the item model must then report no rows.
  model.reset();
  EXPECT_EQ(items.rowCount(), 0);
  view.resize(300, 200);
  view.grab();  // lays out and paints without reaching the model
  // A stale index yields no MIME data rather than a read of rows that are gone.
  EXPECT_EQ(items.mimeData({items.index(0, 0)}), nullptr);
}

}  // namespace
}  // namespace velkaro::test
