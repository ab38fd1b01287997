#pragma once
#include <string_view>

namespace velkaro::str {

// Title of the help commands' message boxes
inline constexpr std::u16string_view kHelpMessageTitle = u"Velkaro";

// Upgrade check
inline constexpr std::u16string_view kUpgradeTitle = u"업그레이드";
inline constexpr std::u16string_view kUpgradeAvailable =
    u"다음과 같이 업그레이드 된 프로그램이 있습니다.";
inline constexpr std::u16string_view kUpgradeVersion = u"버전:";
inline constexpr std::u16string_view kUpgradeRelease = u"배포일자:";
inline constexpr std::u16string_view kUpgradeDownload = u"다운로드";
inline constexpr std::u16string_view kUpgradeHomePage = u"홈페이지 열기";
inline constexpr std::u16string_view kNoUpgrade = u"업그레이드 버전이 없습니다.";
inline constexpr std::u16string_view kCannotReachHomePage = u"홈페이지에 연결할 수 없습니다.";

// Opening the help page or an address
inline constexpr std::u16string_view kCannotOpenHelpFile = u"도움말 파일을 열 수 없습니다.";
inline constexpr std::u16string_view kCannotOpenAddress = u"다음 주소를 열 수 없습니다.";

// Button of the about box and the message boxes
inline constexpr std::u16string_view kOk = u"확인";

// About box
inline constexpr std::u16string_view kAboutTitle = u"Velkaro 정보";
inline constexpr std::u16string_view kAboutDescription =
    u"두 개의 창으로 파일을 주고받는 FTP 프로그램";
inline constexpr std::u16string_view kAboutBuiltWith = u"Qt %1 기반";

}  // namespace velkaro::str
