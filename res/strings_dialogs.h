#pragma once
#include <string_view>

namespace velkaro::str {

// The worker's small prompts (log-on password, new name of an existing file)
inline constexpr std::u16string_view kPromptOk = u"확인";
inline constexpr std::u16string_view kPasswordLabel = u"사용자 암호:";

}  // namespace velkaro::str
