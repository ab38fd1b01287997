#pragma once
#include <string_view>

namespace velkaro::str {

// Status bar of the main window
inline constexpr std::u16string_view kStatusIdle = u"준비됨";
// An empty pane shows one blank, so that it keeps its height and frame.
inline constexpr std::u16string_view kStatusEmptyPane = u" ";

}  // namespace velkaro::str
