#pragma once
// Small helpers shared by the markup document tests.
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace velkaro::test {

// UTF-8 for readable failure messages.
inline std::string U8(std::u16string_view text) {
  return toUtf8(text);
}

}  // namespace velkaro::test
