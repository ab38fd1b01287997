/*
 * Tests the store that keeps the main window's layout, list column widths, sort state and recent
 * search words in an INI file. Each fixture test gets its own temporary directory and builds the
 * file path from it, so a test starts with no file and its first load falls back to defaults
 * worked out from kScreen. Tests check the exact bytes written and what the loaders read back,
 * including how hand-edited, negative or malformed values are clamped or defaulted. The free
 * helpers mulDiv, parseWinPos and the column-width functions are also called directly, without a
 * file.
 */
#include "store/window_layout_store.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/temp_dir.h"
#include "platform/ini_file.h"

namespace velkaro {
namespace {

using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// The odd sizes make rounding visible: 45% of 1921 is 864.45, which becomes 864, and 45% of 1051
// is 472.95, which becomes 473. A 30-pixel inset gives a default right edge of 1891 and a default
// bottom of 1021.
constexpr ScreenSize kScreen{1921, 1051};

class WindowLayoutStoreTest : public ::testing::Test {
 protected:
  std::string ini() const { return (dir_ / "Velkaro.ini").string(); }
  TempDir dir_;
};

TEST(MulDiv, RoundsHalfAwayFromZero) {
  EXPECT_EQ(mulDiv(1921, 45, 100), 864);  // 864.45
  EXPECT_EQ(mulDiv(1051, 45, 100), 473);  // 472.95
  EXPECT_EQ(mulDiv(10, 45, 100), 5);      // 4.5
  EXPECT_EQ(mulDiv(-10, 45, 100), -5);
  // 2000000000 * 2 does not fit in a 32-bit int, so this exact result shows the product is formed
  // in a wider type before the division.
  EXPECT_EQ(mulDiv(2000000000, 2, 4), 1000000000);  // no overflow in between
  // A zero divisor gives -1 instead of trapping.
  EXPECT_EQ(mulDiv(5, 1, 0), -1);
}

// With no file, pane0 is a fixed 70, pane1 is 45% of the screen height (473), pane2 is 45% of the
// width (864), and the normal rectangle is the screen inset by 30 on every side.
TEST_F(WindowLayoutStoreTest, FirstStartLayout) {
  const MainFrameLayout layout = loadMainFrameLayout(ini(), kScreen);
  EXPECT_EQ(layout.pane0, 70);
  EXPECT_EQ(layout.pane1, 473);
  EXPECT_EQ(layout.pane2, 864);
  EXPECT_EQ(layout.normalRect, (WindowRect{30, 30, 1891, 1021}));
  EXPECT_EQ(layout.winShow, kWinShowNormal);
  EXPECT_EQ(layout, defaultMainFrameLayout(kScreen));
}

TEST(WinPos, ParsingRules) {
  struct Case {
    const char16_t* text;
    WindowRect expected;
  };
  // Read together, the cases give these rules. A negative left or top is clamped to 0, and a
  // negative right or bottom takes the default 1891 or 1021. Fewer than four numbers, non-numbers,
  // a right edge left of the left edge, or an all-zero rectangle give the whole default rectangle.
  // Numbers past the fourth are ignored, and an edge beyond the screen, such as 1929, is kept.
  const std::vector<Case> cases = {
      {u"10,20,800,600", {10, 20, 800, 600}},
      {u" 10 , 20 , 800 , 600 ", {10, 20, 800, 600}},
      {u"-8,-8,1929,1059", {0, 0, 1929, 1059}},  // a window pushed off the top left
      {u"-5,10,-1,-1", {0, 10, 1891, 1021}},
      {u"100,100,-20,500", {100, 100, 1891, 500}},
      {u"10,20,800", {30, 30, 1891, 1021}},  // three numbers
      {u"", {30, 30, 1891, 1021}},
      {u"a,b,c,d", {30, 30, 1891, 1021}},
      {u"500,500,400,900", {30, 30, 1891, 1021}},  // right left of left
      {u"0,0,0,0", {30, 30, 1891, 1021}},
      {u"1,2,3,4,5", {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    // The index is the case's offset in the vector, so a failure names the row.
    EXPECT_EQ(parseWinPos(c.text, kScreen), c.expected) << "case " << (&c - cases.data());
  }
}

TEST_F(WindowLayoutStoreTest, SaveAndLoadRoundTripWithNegativePosition) {
  // The negative position is written as given; only loading clamps it, to {0, 0, 1300, 900}.
  const MainFrameLayout closing{90, 400, 700, {-8, -8, 1300, 900}, kWinShowNormal};
  ASSERT_TRUE(saveMainFrameLayout(ini(), closing));
  EXPECT_EQ(readFileBytes(ini()),
            "[ApplSet]\nPane0=90\nPane1=400\nPane2=700\nWinPos=-8,-8,1300,900\nWinShow=1\n");
  const MainFrameLayout next = loadMainFrameLayout(ini(), kScreen);
  EXPECT_EQ(next.pane0, 90);
  EXPECT_EQ(next.pane1, 400);
  EXPECT_EQ(next.pane2, 700);
  EXPECT_EQ(next.normalRect, (WindowRect{0, 0, 1300, 900}));
}

// The maximized state is stored as 3. A minimized window is stored as 1, the normal state, so it
// never reopens minimized.
TEST_F(WindowLayoutStoreTest, MaximizedComesBackMaximizedAndMinimizedComesBackNormal) {
  MainFrameLayout layout = defaultMainFrameLayout(kScreen);
  layout.winShow = kWinShowMaximized;
  ASSERT_TRUE(saveMainFrameLayout(ini(), layout));
  EXPECT_EQ(iniGetInt(ini(), u"ApplSet", u"WinShow", 0), 3);
  EXPECT_EQ(loadMainFrameLayout(ini(), kScreen).winShow, kWinShowMaximized);

  layout.winShow = kWinShowMinimized;
  ASSERT_TRUE(saveMainFrameLayout(ini(), layout));
  EXPECT_EQ(iniGetInt(ini(), u"ApplSet", u"WinShow", 0), 1);
  EXPECT_EQ(loadMainFrameLayout(ini(), kScreen).winShow, kWinShowNormal);

  // Hand-edited values other than 3 open a normal window too (never hidden).
  for (const char* value : {"0", "2", "7", "x"}) {
    // Each pass rewrites the whole file, so only the WinShow key under test is present.
    writeFileBytes(ini(), std::string("[ApplSet]\nWinShow=") + value + "\n");
    EXPECT_EQ(loadMainFrameLayout(ini(), kScreen).winShow, kWinShowNormal) << value;
  }
}

// Negative pane sizes fall back to their defaults (70 and 864). "abc" reads as 0, which is not
// negative, so it is kept as 0 rather than defaulted.
TEST_F(WindowLayoutStoreTest, NegativePaneSizesReadAsDefaults) {
  writeFileBytes(ini(), "[ApplSet]\nPane0=-1\nPane1=abc\nPane2=-300\n");
  const MainFrameLayout layout = loadMainFrameLayout(ini(), kScreen);
  EXPECT_EQ(layout.pane0, 70);
  EXPECT_EQ(layout.pane1, 0);  // malformed numbers read as 0
  EXPECT_EQ(layout.pane2, 864);
}

// A trailing comma adds no element, and an empty field reads as 0. Formatting puts a comma after
// every width. In the replacement, stored 4 becomes built-in 90 while 5 is kept, and the missing
// fourth width comes from the built-in list. The result therefore has the built-in list's length.
TEST(ColumnWidths, ParseFormatAndBuiltInReplacement) {
  EXPECT_EQ(parseColumnWidths(u"80,120,60,"), (std::vector<int>{80, 120, 60}));
  EXPECT_EQ(parseColumnWidths(u"80,,4"), (std::vector<int>{80, 0, 4}));
  EXPECT_EQ(parseColumnWidths(u""), std::vector<int>{});
  const std::vector<int> widths{80, 120, 60};
  EXPECT_EQ(formatColumnWidths(widths), u"80,120,60,");
  EXPECT_EQ(formatColumnWidths({}), u"");
  const std::vector<int> stored{200, 4, 5};
  const std::vector<int> builtIn{100, 90, 80, 70};
  EXPECT_EQ(columnWidthsOrBuiltIn(stored, builtIn), (std::vector<int>{200, 90, 5, 70}));
}

// Widths go under ColumnWidths and sort column and state under their own sections, each keyed by
// list name. Queue and search widths go under ApplSet. Sections appear in the order they were
// first written, with a blank line between them.
TEST_F(WindowLayoutStoreTest, ListAndQueueColumnsAndSortStateRoundTrip) {
  const std::vector<int> local{150, 80, 120};
  ASSERT_TRUE(saveListColumnWidths(ini(), u"LOCALLIST", local));
  ASSERT_TRUE(saveListSortState(ini(), u"REMOTELIST", {2, 1}));
  ASSERT_TRUE(saveQueueColumnWidths(ini(), {{300, 50}, {200}}));
  EXPECT_EQ(readFileBytes(ini()),
            "[ColumnWidths]\nLOCALLIST=150,80,120,\n\n"
            "[SortColumn]\nREMOTELIST=2\n\n"
            "[SortState]\nREMOTELIST=1\n\n"
            "[ApplSet]\nQueueColumn=300,50,\nSearchColumn=200,\n");
  // The key is found whatever its case: "locallist" reads LOCALLIST's widths.
  EXPECT_EQ(loadListColumnWidths(ini(), u"locallist"), local);
  EXPECT_EQ(loadListColumnWidths(ini(), u"REMOTELIST"), std::vector<int>{});
  const ListSortState remote = loadListSortState(ini(), u"REMOTELIST");
  EXPECT_EQ(remote.column, 2);
  EXPECT_EQ(remote.state, 1);
  // A list with no saved sort reports column -1.
  const ListSortState none = loadListSortState(ini(), u"LOCALLIST");
  EXPECT_EQ(none.column, -1);
  const QueueColumnWidths queue = loadQueueColumnWidths(ini());
  EXPECT_EQ(queue.queue, (std::vector<int>{300, 50}));
  EXPECT_EQ(queue.search, (std::vector<int>{200}));
}

// Of five words saved, only the first four are kept, in their given order.
TEST_F(WindowLayoutStoreTest, SearchWordsKeepFourMostRecent) {
  EXPECT_TRUE(loadSearchWords(ini()).empty());
  const std::vector<std::u16string> words{u"사진", u"*.txt", u"readme", u"자료", u"fifth"};
  ASSERT_TRUE(saveSearchWords(ini(), words));
  EXPECT_EQ(loadSearchWords(ini()),
            (std::vector<std::u16string>{u"사진", u"*.txt", u"readme", u"자료"}));
  const std::vector<std::u16string> two{u"b", u"a"};
  ASSERT_TRUE(saveSearchWords(ini(), two));
  EXPECT_EQ(loadSearchWords(ini()), two);
  // After saving two words, the stale third slot is still present as an empty value rather than
  // removed.
  EXPECT_EQ(iniGetString(ini(), u"Search", u"3", u"<missing>"), u"");
}

}  // namespace
}  // namespace velkaro
