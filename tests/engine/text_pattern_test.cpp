/*
 * Checks that fillPattern replaces %d, %u and %s with successive arguments and turns %% into %. It
 * keeps other specifiers and a lone trailing % as they are, leaves placeholders with no argument
 * empty, and ignores surplus arguments.
 */
#include "engine/listing/text_pattern.h"

#include <gtest/gtest.h>

namespace velkaro::test {
namespace {

TEST(FillPattern, Placeholders) {
  EXPECT_EQ(fillPattern(u"%d번의 시도 %s 끝", {3, u"ftp.kr"}), u"3번의 시도 ftp.kr 끝");
  EXPECT_EQ(fillPattern(u"(%d/%d) %u", {-1, 20, 65535}), u"(-1/20) 65535");
  EXPECT_EQ(fillPattern(u"100%% %s", {u"완료"}), u"100% 완료");
  // Unknown specifiers stay as they are; a trailing '%' too.
  EXPECT_EQ(fillPattern(u"%x %", {}), u"%x %");
}

TEST(FillPattern, WrongArgumentCountsNeverReadPastTheList) {
  EXPECT_EQ(fillPattern(u"%s 에 %d", {u"host"}), u"host 에 ");
  EXPECT_EQ(fillPattern(u"%d", {1, 2, 3}), u"1");
  EXPECT_EQ(fillPattern(u"", {1}), u"");
}

}  // namespace
}  // namespace velkaro::test
