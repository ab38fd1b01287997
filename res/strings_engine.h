/*
 * Holds the session engine's Korean log texts as compile-time UTF-16 string views, one for each
 * event from connecting and logging on to a refused command or a dropped link. Every entry but
 * kConfirmStopTransfer ends in a newline, so it can be appended to a log as a whole line. The
 * placeholders are printf-style (%s, %d, %u), and each text fixes the order in which its arguments
 * must be supplied.
 */
#pragma once
#include <string_view>

namespace velkaro::str {

// Session error messages
inline constexpr std::u16string_view kConnectFailed = u"서버에 연결할 수 없습니다.\n";
inline constexpr std::u16string_view kConnectionClosed = u"연결이 끊어졌습니다.\n";
inline constexpr std::u16string_view kHostNotFound = u"호스트 주소를 찾을 수 없습니다.\n";
inline constexpr std::u16string_view kSocketCreateFailed = u"소켓을 생성할 수 없습니다.\n";
inline constexpr std::u16string_view kSocketReceiveError = u"소켓 데이터 전송 오류\n";
inline constexpr std::u16string_view kTimedOut = u"연결 제한시간 초과.\n";
inline constexpr std::u16string_view kNoResumeDownload =
    u"이 사이트는 이어받기를 지원하지 않습니다.\n";
inline constexpr std::u16string_view kRetrRefused = u"파일이 없거나 다운로드 권한이 없습니다.\n";
inline constexpr std::u16string_view kNoResumeUpload =
    u"이 사이트는 이어올리기를 지원하지 않습니다.\n";
// The limits are ListingParser::kMaxEntries and DataTransfer::kMaxListingSize.
inline constexpr std::u16string_view kListingTooLarge =
    u"폴더 목록이 너무 커서 읽지 않았습니다. (항목 2,000,000개, 256 MiB까지 읽습니다)\n";

// Session worker and job dispatch
inline constexpr std::u16string_view kJobBusy = u"다른 작업중입니다.\n";
inline constexpr std::u16string_view kJobException = u"예외 오류가 발생했습니다!\n";
inline constexpr std::u16string_view kConnectBanner = u"****************************************\n";
inline constexpr std::u16string_view kConnectingTo = u"%s 에 연결하는 중...\n";
inline constexpr std::u16string_view kLoggingOn = u"로그온 하는 중...\n";
inline constexpr std::u16string_view kLogOnFailed = u"로그온 실패\n";
// Same wording as kRemoteChangeFolderFailed in the remote strings, but the two are separate
// constants.
inline constexpr std::u16string_view kStartFolderFailed =
    u"지정한 디렉토리로 이동할 수 없습니다.\n";
inline constexpr std::u16string_view kWireConversionFailed =
    u"서버 문자셋으로 바꿀 수 없는 문자가 있어 명령을 보내지 않았습니다.\n";

// The remote pane's disconnect and stop handlers
inline constexpr std::u16string_view kDisconnected = u"연결 해제\n";
inline constexpr std::u16string_view kJobCancelled = u"작업 취소\n";
// The only entry here without a trailing newline: it is a question for the user, not a log line.
inline constexpr std::u16string_view kConfirmStopTransfer = u"파일 전송중입니다. 취소하겠습니까?";

// Connection retry
inline constexpr std::u16string_view kRetryAfterSeconds = u"%d초 후 다시 연결 시도함...\n";
// The count comes first and the host second, so 3 and a host name read "3번의 연결 시도 실패... <host> 에
// 연결할 수 없음".
inline constexpr std::u16string_view kRetryGaveUp =
    u"%d번의 연결 시도 실패... %s 에 연결할 수 없음\n";
// The first %d is the current attempt and the second is the total, so 2 and 5 give "연결 재시도
// (2/5)...".
inline constexpr std::u16string_view kRetryAttempt = u"연결 재시도 (%d/%d)...\n";

// Control connection
inline constexpr std::u16string_view kConnectedTo = u"%s (ip=%s) 포트 %u 에 연결됨\n";
inline constexpr std::u16string_view kCommandHasLineBreak =
    u"명령에 줄바꿈 또는 NUL 문자가 들어 있어 보내지 않았습니다.\n";
// The 512-byte limit is written into the text itself, so changing that limit means changing this
// text too.
inline constexpr std::u16string_view kCommandTooLong =
    u"명령이 너무 깁니다 (최대 512바이트). 보내지 않았습니다.\n";
inline constexpr std::u16string_view kReplyTooLong =
    u"서버 응답이 너무 깁니다 (64 KiB 초과). 연결을 끊습니다.\n";
inline constexpr std::u16string_view kAccountRequired =
    u"서버가 계정(ACCT) 정보를 요구합니다. 계정이 필요한 로그온은 지원하지 않습니다.\n";

}  // namespace velkaro::str
