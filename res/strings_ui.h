/*
 * Holds the program's interface text as UTF-16 string views in the velkaro::str namespace: the
 * main window title, the entries of the log window's context menu and the headings of the list
 * columns.
 */
#pragma once
#include <string_view>

namespace velkaro::str {

// Main window
inline constexpr std::u16string_view kAppTitle = u"Velkaro 0.9.7";

// Log window context menu
inline constexpr std::u16string_view kLogCopy = u"복사";
inline constexpr std::u16string_view kLogDelete = u"삭제";
inline constexpr std::u16string_view kLogDeleteAll = u"전체 삭제";

// List column headings
inline constexpr std::u16string_view kColumnName = u"이름";
inline constexpr std::u16string_view kColumnSize = u"크기";
inline constexpr std::u16string_view kColumnDate = u"바뀐 날짜";
inline constexpr std::u16string_view kColumnAttributes = u"속성";
inline constexpr std::u16string_view kColumnType = u"종류";
inline constexpr std::u16string_view kColumnStatus = u"상태";
inline constexpr std::u16string_view kColumnDestination = u"저장 위치";

}  // namespace velkaro::str
