/*
 * Lists the labels of the settings sheet's two pages, 일반 and 고급, and the messages shown when a
 * field fails its check. All of them are compile-time UTF-16 views. Unit words such as 번, 초 and 분
 * are kept apart from their labels. The checks fill in their bounds through numbered placeholders:
 * 0 and 99 turn the range check into "0에서 99 사이의 정수를 입력하십시오.".
 */
#pragma once
// The settings sheet ("환경 설정") and the checks of its fields.
#include <string_view>

namespace velkaro::str {

inline constexpr std::u16string_view kSettingsTitle = u"환경 설정";
inline constexpr std::u16string_view kGeneralPage = u"일반";
inline constexpr std::u16string_view kAdvancedPage = u"고급";
inline constexpr std::u16string_view kSettingsOk = u"확인";
inline constexpr std::u16string_view kSettingsCancel = u"취소";

// "일반"
inline constexpr std::u16string_view kRetryLabel = u"연결 재시도 횟수:";
inline constexpr std::u16string_view kRetryUnit = u"번";
inline constexpr std::u16string_view kRetryTimeLabel = u"재시도 간격:";
inline constexpr std::u16string_view kSecondsUnit = u"초";
inline constexpr std::u16string_view kEMailLabel = u"E 메일 주소:";
inline constexpr std::u16string_view kDownloadLabel = u"기본 다운로드 폴더:";
inline constexpr std::u16string_view kBrowseButton = u"탐색...";
inline constexpr std::u16string_view kChooseFolderTitle = u"폴더 선택";

// "고급"
inline constexpr std::u16string_view kAfterTransferGroup = u"전송완료후 작업(한번만)";
// The first of the group's three choices: do nothing, disconnect, or shut the system down.
inline constexpr std::u16string_view kAfterNone = u"사용 안함";
inline constexpr std::u16string_view kAfterDisconnect = u"접속 끊기";
inline constexpr std::u16string_view kAfterShutDown = u"윈도우즈 시스템 종료";
inline constexpr std::u16string_view kKeepConnectBox = u"접속 유지 기능 사용";
inline constexpr std::u16string_view kKeepTimeLabel = u"간격";
inline constexpr std::u16string_view kMinutesUnit = u"분";
inline constexpr std::u16string_view kBellBox = u"소리 사용";
inline constexpr std::u16string_view kPassiveSettingBox = u"passive 모드 사용";
inline constexpr std::u16string_view kAsciiFileLabel = u"텍스트 파일(ASCII 모드로 전송할 파일)";

// Field checks (also used by the site manager's port)
inline constexpr std::u16string_view kEnterIntegerBetween =
    u"%1에서 %2 사이의 정수를 입력하십시오.";
// %1 is the maximum length, so 40 gives "40자 이하로 입력하십시오.".
inline constexpr std::u16string_view kEnterAtMostChars = u"%1자 이하로 입력하십시오.";
inline constexpr std::u16string_view kEnterInteger = u"정수를 입력하십시오.";

}  // namespace velkaro::str
