#pragma once
#include <string_view>

namespace velkaro::str {

// Data connections: the address a PASV reply named is not the server's own;
// %s is that address, the second %s the server's address used instead.
inline constexpr std::u16string_view kPasvAddressReplaced =
    u"PASV 응답의 주소 %s 대신 서버 주소 %s 로 연결합니다.\n";

}  // namespace velkaro::str
