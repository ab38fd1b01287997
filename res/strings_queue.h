#pragma once
#include <string_view>

namespace velkaro::str {

// Transfer queue and queue file
// The status column of an item the last run could not transfer. Not
// translated: it is the same literal in every language.
inline constexpr std::u16string_view kQueueStatusError = u"Error";
inline constexpr std::u16string_view kQueueSaveFailed = u"데이터를 저장할 수 없습니다.";

}  // namespace velkaro::str
