#pragma once
// The site manager ("접속 목록").
#include <string_view>

namespace velkaro::str {

inline constexpr std::u16string_view kSiteManagerTitle = u"접속 목록";
inline constexpr std::u16string_view kCategoryGroup = u"분류 폴더";
inline constexpr std::u16string_view kSiteInfoGroup = u"사이트 정보";
inline constexpr std::u16string_view kAddButton = u"추가";
inline constexpr std::u16string_view kDeleteButton = u"삭제";
inline constexpr std::u16string_view kAddressLabel = u"FTP 주소:";
inline constexpr std::u16string_view kUserIdLabel = u"사용자 ID:";
inline constexpr std::u16string_view kSitePasswordLabel = u"사용자 암호:";
inline constexpr std::u16string_view kShowPassword = u"암호 보기";
inline constexpr std::u16string_view kPortLabel = u"포트:";
inline constexpr std::u16string_view kRemotePathLabel = u"원격지 폴더:";
inline constexpr std::u16string_view kLocalPathLabel = u"다운로드 폴더:";
inline constexpr std::u16string_view kBrowseEllipsis = u"...";
inline constexpr std::u16string_view kAnonymousBox = u"익명으로 접속";
inline constexpr std::u16string_view kRelativeBox = u"경로 사용 안함";
inline constexpr std::u16string_view kNoCacheBox = u"캐시 사용 안함";
inline constexpr std::u16string_view kPassiveBox = u"PASV 모드";
inline constexpr std::u16string_view kUtf8Box = u"UTF8 문자";
inline constexpr std::u16string_view kConnectButton = u"연결";
inline constexpr std::u16string_view kCloseButton = u"닫기";

// Context menu
inline constexpr std::u16string_view kAddFolder = u"폴더 추가";
inline constexpr std::u16string_view kDeleteFolder = u"폴더 삭제";
inline constexpr std::u16string_view kAddSite = u"사이트 추가";
inline constexpr std::u16string_view kDeleteSite = u"사이트 삭제";
inline constexpr std::u16string_view kRenameItem = u"이름 바꾸기...";

// Deleting a category or a site
inline constexpr std::u16string_view kDeleteQuestion = u"선택한 항목을 삭제하겠습니까?";
inline constexpr std::u16string_view kDeleteCaption = u"삭제";

// A name that another category (site) already has would make the second one
// unreachable: the list finds names first in file order.
inline constexpr std::u16string_view kNameTakenCategory = u"같은 이름의 분류 폴더가 이미 있습니다.";
inline constexpr std::u16string_view kNameTakenSite = u"같은 이름의 사이트가 이미 있습니다.";
inline constexpr std::u16string_view kNameEmpty = u"이름을 입력하십시오.";

// New names: "Folder%d", "FTP site %d"
inline constexpr std::u16string_view kNewCategoryPrefix = u"Folder";
inline constexpr std::u16string_view kNewSitePrefix = u"FTP site ";

}  // namespace velkaro::str
