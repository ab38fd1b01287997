/*
 * Tests conversion between UTF-16 text and byte strings in UTF-8 or the selected ANSI code page.
 * It covers round trips, the lost flag and its replacement characters, exact conversion that
 * refuses partial input, and rejection of unknown code page names.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace velkaro {
namespace {

TEST(CodePage, KoreanRoundTripsThroughUtf8AndCp949) {
  const std::u16string text = u"한글 파일.txt";
  EXPECT_EQ(fromUtf8(toUtf8(text)), text);
  bool lost = false;
  std::string ansi = toNarrow(text, CodePage::Ansi, &lost);
  EXPECT_FALSE(lost);
  EXPECT_EQ(ansi, std::string("\xC7\xD1\xB1\xDB \xC6\xC4\xC0\xCF.txt"));
  EXPECT_EQ(toWide(ansi, CodePage::Ansi), text);
}

TEST(CodePage, UnconvertibleCharactersAreReportedLost) {
  bool lost = false;
  // The character has no ANSI form, so toNarrow writes '?' in its place and sets lost.
  std::string ansi = toNarrow(u"a\u0950b", CodePage::Ansi, &lost);  // Devanagari OM
  EXPECT_TRUE(lost);
  EXPECT_EQ(ansi, "a?b");
  lost = false;
  // A byte that cannot start valid UTF-8 becomes U+FFFD and also sets lost.
  EXPECT_EQ(toWide("x\xFFy", CodePage::Utf8, &lost), u"x\uFFFDy");
  EXPECT_TRUE(lost);
}

TEST(CodePage, ExactConversionOnlyWhenEveryByteConvertsAndComesBack) {
  ASSERT_TRUE(setAnsiCodePage("CP949"));
  const std::pair<std::string, std::optional<std::u16string>> cases[] = {
      {"\xC7\xD1\xB1\xDB", u"한글"},      {"plain", u"plain"}, {"", u""},
      {"\xC7\xD1\x80", std::nullopt},      // a byte that is no character
      {"\xC7\xD1\xB1", std::nullopt},      // cut inside a character
      {"\xED\x95\x9C\xFF", std::nullopt},  // UTF-8 with a stray byte
  };
  // toWideExact gives nullopt unless every byte converts; empty input gives an empty string, not
  // nullopt.
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(toWideExact(bytes, CodePage::Ansi), text) << bytes;
  }
}

TEST(CodePage, UnknownCodePageNameIsRefused) {
  EXPECT_FALSE(setAnsiCodePage("NO-SUCH-CODEPAGE"));
  // A refused name leaves the code page selected before it, here CP949, in effect.
  EXPECT_EQ(ansiCodePageName(), "CP949");
}

}  // namespace
}  // namespace velkaro
