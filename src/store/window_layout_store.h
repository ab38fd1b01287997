#pragma once
// The geometry the windows keep in the settings file: the main frame's pane
// sizes and placement, the queue window's column widths, the pane lists'
// column widths and sort order, and the search dialog's recent words. Each is
// read by its window when it is created and written when it closes. Plain
// numbers only: the caller measures the screen.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// Size of a maximized window on the screen the frame opens on.
struct ScreenSize {
  int width = 0;
  int height = 0;
};

struct WindowRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const WindowRect&) const = default;
};

// WinShow values: how the window was shown when it closed.
inline constexpr int kWinShowNormal = 1;
inline constexpr int kWinShowMinimized = 2;
inline constexpr int kWinShowMaximized = 3;

struct MainFrameLayout {
  int pane0 = 70;         // height of the log row
  int pane1 = 0;          // height of the local/remote row
  int pane2 = 0;          // width of the local pane
  WindowRect normalRect;  // the restored (not maximized) window rectangle
  int winShow = kWinShowNormal;
  bool operator==(const MainFrameLayout&) const = default;
};

// number * numerator / denominator in 64 bits, rounded half away from zero;
// -1 when denominator is 0.
int mulDiv(int number, int numerator, int denominator);

// The first-start layout: log row 70, local/remote row 45 per cent of the
// maximized height, local pane 45 per cent of the maximized width, window from
// (30, 30) to (width - 30, height - 30), shown normally.
MainFrameLayout defaultMainFrameLayout(ScreenSize maximized);

// Reads "left, top, right, bottom". A negative left or top becomes 0, a
// negative right width - 30, a negative bottom height - 30. Text without four
// numbers, or a rectangle that is empty after these rules, gives the default
// rectangle.
WindowRect parseWinPos(std::u16string_view text, ScreenSize maximized);

// Pane0, Pane1, Pane2, WinPos, WinShow from section "ApplSet"; missing keys
// and negative sizes read as the defaults. WinShow reads as maximized when it
// was stored as 3 and as normal otherwise.
MainFrameLayout loadMainFrameLayout(const std::string& iniPath, ScreenSize maximized);

// Writes Pane0, Pane1, Pane2, then WinPos ("%d,%d,%d,%d") and WinShow: 3 for a
// maximized window, 1 for any other state (a minimized window comes back as a
// normal one).
bool saveMainFrameLayout(const std::string& iniPath, const MainFrameLayout& layout);

// Column widths are stored as "%d," items ("80,120,60,").
std::vector<int> parseColumnWidths(std::u16string_view text);
std::u16string formatColumnWidths(std::span<const int> widths);

// One width per built-in column: the stored width, unless it is missing or
// below 5, in which case the built-in one.
std::vector<int> columnWidthsOrBuiltIn(std::span<const int> stored, std::span<const int> builtIn);

// Queue window: QueueColumn and SearchColumn of section "ApplSet".
struct QueueColumnWidths {
  std::vector<int> queue;
  std::vector<int> search;
};
QueueColumnWidths loadQueueColumnWidths(const std::string& iniPath);
bool saveQueueColumnWidths(const std::string& iniPath, const QueueColumnWidths& widths);

// The sortable lists of the panes, under the key `listKey` ("LOCALLIST",
// "REMOTELIST") of the sections "ColumnWidths", "SortColumn" and "SortState".
struct ListSortState {
  int column = -1;  // -1: not sorted
  int state = 0;    // sort direction as the list defines it
};
std::vector<int> loadListColumnWidths(const std::string& iniPath, std::u16string_view listKey);
bool saveListColumnWidths(const std::string& iniPath, std::u16string_view listKey,
                          std::span<const int> widths);
ListSortState loadListSortState(const std::string& iniPath, std::u16string_view listKey,
                                ListSortState defaults = {});
bool saveListSortState(const std::string& iniPath, std::u16string_view listKey, ListSortState sort);

// The search dialog's recent words, keys "1" to "4" of section "Search", most
// recent first. Loading skips empty keys; saving writes all four keys (empty
// for missing words, the fifth and later words dropped).
inline constexpr size_t kSearchWordCount = 4;
std::vector<std::u16string> loadSearchWords(const std::string& iniPath);
bool saveSearchWords(const std::string& iniPath, std::span<const std::u16string> words);

}  // namespace velkaro
