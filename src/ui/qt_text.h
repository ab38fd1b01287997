#pragma once
// UI text is UTF-16 in the engine and in Qt alike; these only change the type.
#include <QString>

#include <string>
#include <string_view>

namespace velkaro {

inline QString toQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string toU16(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

}  // namespace velkaro
