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
inline constexpr std::u16string_view kNoResumeDownload = u"이 사이트는 이어받기를 지원하지 않습니다.\n";
inline constexpr std::u16string_view kRetrRefused = u"파일이 없거나 다운로드 권한이 없습니다.\n";
inline constexpr std::u16string_view kNoResumeUpload = u"이 사이트는 이어올리기를 지원하지 않습니다.\n";

}  // namespace velkaro::str
