#pragma once
#include <string_view>

namespace velkaro::str {

// Data connections: the address a PASV reply named is not the server's own;
// %s is that address, the second %s the server's address used instead.
inline constexpr std::u16string_view kPasvAddressReplaced =
    u"PASV 응답의 주소 %s 대신 서버 주소 %s 로 연결합니다.\n";

// A data connection on which nothing moved for the time-out; %s is the
// number of seconds.
inline constexpr std::u16string_view kDataConnectionStalled =
    u"데이터 연결이 %s초 동안 멈춰 있어 전송을 중단합니다.\n";
// The final reply of a download did not come within the time-out; the file
// is left as it is.
inline constexpr std::u16string_view kTransferNotConfirmed =
    u"서버가 %s초 안에 전송 완료를 알리지 않았습니다. 받은 파일은 그대로 둡니다.\n";

// Active mode: a data connection came from an address other than the
// server's (%s) and was closed.
inline constexpr std::u16string_view kDataConnectionRefused =
    u"서버가 아닌 주소 %s 에서 온 데이터 연결을 거부했습니다.\n";

// A binary download whose size differs from the size the server announced;
// %s is the size that arrived, the second %s the announced one.
inline constexpr std::u16string_view kSizeMismatch =
    u"받은 크기(%s 바이트)가 서버가 알린 크기(%s 바이트)와 다릅니다.\n";

}  // namespace velkaro::str
