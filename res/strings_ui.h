#pragma once
#include <string_view>

namespace velkaro::str {

// Main window
inline constexpr std::u16string_view kAppTitle = u"Velkaro 0.9.7";

// Log window context menu
inline constexpr std::u16string_view kLogCopy = u"복사";
inline constexpr std::u16string_view kLogDelete = u"삭제";
inline constexpr std::u16string_view kLogDeleteAll = u"전체 삭제";

}  // namespace velkaro::str
