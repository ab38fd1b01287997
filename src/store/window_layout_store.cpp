/*
 * Reads and writes the window geometry kept in the settings file through the ini helpers: the main
 * frame's pane sizes, restored rectangle and show state, column widths, list sort state and recent
 * search words. The main-frame loader falls back to values computed from the maximized screen
 * size, so a missing or damaged key still gives a usable layout. Column widths round-trip as
 * "80,120," text through formatColumnWidths and parseColumnWidths, and columnWidthsOrBuiltIn
 * merges them with a list's built-in widths. Each save writes the keys its loader reads, in the
 * text forms that loader parses.
 */
#include "store/window_layout_store.h"

#include <array>
#include <cstdint>

#include "platform/ini_file.h"
#include "store/app_settings_store.h"

namespace velkaro {
namespace {

// The main-frame and queue-window keys live in the shared application-settings section; the list
// and search keys use sections of their own.
constexpr std::u16string_view kSection = kAppSettingsSection;
constexpr int kMinColumnWidth = 5;
constexpr int kWindowMargin = 30;

// Widens each byte to one UTF-16 unit, which is right only for ASCII text; every caller passes
// digits, minus signs, commas and spaces.
std::u16string ascii(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

std::u16string number(int value) {
  return ascii(std::to_string(value));
}

// Returns views into `text`, so the text must outlive the result. Empty parts are kept: "" gives
// one empty part, "1,,2" gives three, and a trailing comma gives an empty last part.
std::vector<std::u16string_view> splitAtCommas(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(u',', start);
    if (comma == std::u16string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

// Guards the rectangle parts before iniParseInt: a part with no digit at all, such as an empty
// one, sends parseWinPos to the default rectangle.
bool hasDigit(std::u16string_view text) {
  for (const char16_t c : text) {
    if (c >= u'0' && c <= u'9') return true;
  }
  return false;
}

// For a 1920 x 1040 maximized size this gives (30, 30) to (1890, 1010).
WindowRect defaultRect(ScreenSize maximized) {
  return {kWindowMargin, kWindowMargin, maximized.width - kWindowMargin,
          maximized.height - kWindowMargin};
}

}  // namespace

// Multiplies in 64 bits, so two large ints cannot overflow before the division.
int mulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  std::int64_t divisor = denominator;
  // A negative denominator moves its sign onto the product, so the rounding below only has to
  // handle a positive divisor.
  if (divisor < 0) {
    divisor = -divisor;
    product = -product;
  }
  // Rounded half away from zero.
  const std::int64_t result =
      product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
  // A result outside the 32-bit range also comes back as -1. Worked: (1079, 45, 100) gives 48555,
  // plus 50 is 48605, divided by 100 is 486; (-5, 1, 2) gives -((5 + 1) / 2) = -3.
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

// For a 1920 x 1040 screen, pane1 is mulDiv(1040, 45, 100) = 468 and pane2 is mulDiv(1920, 45,
// 100) = 864.
MainFrameLayout defaultMainFrameLayout(ScreenSize maximized) {
  MainFrameLayout layout;
  layout.pane0 = 70;
  layout.pane1 = mulDiv(maximized.height, 45, 100);
  layout.pane2 = mulDiv(maximized.width, 45, 100);
  layout.normalRect = defaultRect(maximized);
  layout.winShow = kWinShowNormal;
  return layout;
}

WindowRect parseWinPos(std::u16string_view text, ScreenSize maximized) {
  const auto parts = splitAtCommas(text);
  // Fewer than four parts falls back to the default; parts past the fourth are ignored.
  if (parts.size() < 4) return defaultRect(maximized);
  for (size_t i = 0; i < 4; ++i) {
    if (!hasDigit(parts[i])) return defaultRect(maximized);
  }
  WindowRect rect{iniParseInt(parts[0]), iniParseInt(parts[1]), iniParseInt(parts[2]),
                  iniParseInt(parts[3])};
  // Negative coordinates are replaced one by one before the emptiness test: on a 1920 x 1040
  // screen, parts reading 10, -5, -1 and 700 become (10, 0, 1890, 700).
  if (rect.left < 0) rect.left = 0;
  if (rect.top < 0) rect.top = 0;
  if (rect.right < 0) rect.right = maximized.width - kWindowMargin;
  if (rect.bottom < 0) rect.bottom = maximized.height - kWindowMargin;
  // A window of no size could not be seen or grabbed again.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return defaultRect(maximized);
  return rect;
}

MainFrameLayout loadMainFrameLayout(const std::string& iniPath, ScreenSize maximized) {
  const MainFrameLayout defaults = defaultMainFrameLayout(maximized);
  // Reads one size key; a stored negative value is treated like a missing one and yields the
  // default.
  const auto size = [&](std::u16string_view key, int def) {
    const int value = iniGetInt(iniPath, kSection, key, def);
    return value < 0 ? def : value;
  };
  MainFrameLayout layout;
  layout.pane0 = size(u"Pane0", defaults.pane0);
  layout.pane1 = size(u"Pane1", defaults.pane1);
  layout.pane2 = size(u"Pane2", defaults.pane2);
  const WindowRect& r = defaults.normalRect;
  // The fallback WinPos text is the default rectangle in the same comma form, so a missing key
  // parses to the rectangle defaultRect gives.
  const std::u16string defaultPos =
      ascii("30, 30, " + std::to_string(r.right) + ", " + std::to_string(r.bottom));
  layout.normalRect =
      parseWinPos(iniGetString(iniPath, kSection, u"WinPos", defaultPos), maximized);
  // Only a stored maximized value is kept; minimized and any other number load as normal.
  layout.winShow = iniGetInt(iniPath, kSection, u"WinShow", kWinShowNormal) == kWinShowMaximized
                       ? kWinShowMaximized
                       : kWinShowNormal;
  return layout;
}

bool saveMainFrameLayout(const std::string& iniPath, const MainFrameLayout& layout) {
  const WindowRect& r = layout.normalRect;
  // All five keys go through one iniWriteStrings call into the same section; WinPos is written
  // without spaces, as "left,top,right,bottom".
  const std::vector<IniEntry> entries = {
      {u"Pane0", number(layout.pane0)},
      {u"Pane1", number(layout.pane1)},
      {u"Pane2", number(layout.pane2)},
      {u"WinPos", ascii(std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                        std::to_string(r.right) + "," + std::to_string(r.bottom))},
      {u"WinShow",
       number(layout.winShow == kWinShowMaximized ? kWinShowMaximized : kWinShowNormal)},
  };
  return iniWriteStrings(iniPath, kSection, entries);
}

std::vector<int> parseColumnWidths(std::u16string_view text) {
  std::vector<int> widths;
  auto parts = splitAtCommas(text);
  // "80,120," ends in a comma: its last, empty part is no column.
  if (!parts.empty() && parts.back().empty()) parts.pop_back();
  // An empty text gives an empty list, because its single empty part is dropped above.
  for (const auto part : parts) widths.push_back(iniParseInt(part));
  return widths;
}

std::u16string formatColumnWidths(std::span<const int> widths) {
  std::u16string text;
  // Every width is followed by a comma, the last included: {80, 120} gives "80,120," and an empty
  // list gives an empty string.
  for (const int width : widths) text += number(width) + u",";
  return text;
}

std::vector<int> columnWidthsOrBuiltIn(std::span<const int> stored, std::span<const int> builtIn) {
  // The result always has one entry per built-in column, and stored widths past that count are
  // dropped. Worked: stored {3, 90} over built-in {80, 100, 60} gives {80, 90, 60}, since 3 is
  // below the minimum of 5.
  std::vector<int> widths(builtIn.begin(), builtIn.end());
  for (size_t i = 0; i < widths.size() && i < stored.size(); ++i) {
    if (stored[i] >= kMinColumnWidth) widths[i] = stored[i];
  }
  return widths;
}

QueueColumnWidths loadQueueColumnWidths(const std::string& iniPath) {
  // Missing keys read as empty text and so as empty lists.
  return {parseColumnWidths(iniGetString(iniPath, kSection, u"QueueColumn", u"")),
          parseColumnWidths(iniGetString(iniPath, kSection, u"SearchColumn", u""))};
}

bool saveQueueColumnWidths(const std::string& iniPath, const QueueColumnWidths& widths) {
  const std::vector<IniEntry> entries = {{u"QueueColumn", formatColumnWidths(widths.queue)},
                                         {u"SearchColumn", formatColumnWidths(widths.search)}};
  return iniWriteStrings(iniPath, kSection, entries);
}

std::vector<int> loadListColumnWidths(const std::string& iniPath, std::u16string_view listKey) {
  return parseColumnWidths(iniGetString(iniPath, u"ColumnWidths", listKey, u""));
}

bool saveListColumnWidths(const std::string& iniPath, std::u16string_view listKey,
                          std::span<const int> widths) {
  return iniWriteString(iniPath, u"ColumnWidths", listKey, formatColumnWidths(widths));
}

ListSortState loadListSortState(const std::string& iniPath, std::u16string_view listKey,
                                ListSortState defaults) {
  // Column and direction come from two sections under the same list key, and each falls back to
  // its own default independently.
  return {iniGetInt(iniPath, u"SortColumn", listKey, defaults.column),
          iniGetInt(iniPath, u"SortState", listKey, defaults.state)};
}

// Because of the &&, a failed column write leaves the direction unwritten and returns false.
bool saveListSortState(const std::string& iniPath, std::u16string_view listKey,
                       ListSortState sort) {
  // Two sections, so two writes; the column goes first, as the list reads it first.
  return iniWriteInt(iniPath, u"SortColumn", listKey, sort.column) &&
         iniWriteInt(iniPath, u"SortState", listKey, sort.state);
}

std::vector<std::u16string> loadSearchWords(const std::string& iniPath) {
  std::vector<std::u16string> words;
  // Keys run from "1" to kSearchWordCount; an empty value is skipped, so words after a gap move
  // up: "a", "", "b" load as {a, b}.
  for (size_t i = 1; i <= kSearchWordCount; ++i) {
    std::u16string word = iniGetString(iniPath, u"Search", number(static_cast<int>(i)), u"");
    if (!word.empty()) words.push_back(std::move(word));
  }
  return words;
}

bool saveSearchWords(const std::string& iniPath, std::span<const std::u16string> words) {
  std::vector<IniEntry> entries;
  // Every key is written, and slots past the given words are blanked so that older words stored
  // there do not come back on the next load.
  for (size_t i = 0; i < kSearchWordCount; ++i) {
    entries.push_back({number(static_cast<int>(i + 1)), i < words.size() ? words[i] : u""});
  }
  return iniWriteStrings(iniPath, u"Search", entries);
}

}  // namespace velkaro
