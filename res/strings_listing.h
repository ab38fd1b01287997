#pragma once
#include <string_view>

namespace velkaro::str {

// Date column of the remote list
inline constexpr std::u16string_view kAm = u"오전";
inline constexpr std::u16string_view kPm = u"오후";

// Type column when the desktop cannot name a type
inline constexpr std::u16string_view kFolderTypeName = u"파일 폴더";
inline constexpr std::u16string_view kFileTypeName = u"파일";
inline constexpr std::u16string_view kFileTypeSuffix = u" 파일";  // "PDF 파일"

}  // namespace velkaro::str
