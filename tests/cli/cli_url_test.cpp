// Server addresses: user, password and path percent-decoded, ports checked,
// and every malformed address refused with a reason.
#include <gtest/gtest.h>

#include "cli/cli_url.h"

namespace velkaro::cli {
namespace {

struct GoodUrl {
  const char* text;
  std::u16string host;
  int port;
  bool hasUser;
  std::u16string user;
  bool hasPassword;
  std::u16string password;
  std::u16string path;
};

class FtpUrlParsed : public ::testing::TestWithParam<GoodUrl> {};

TEST_P(FtpUrlParsed, Fields) {
  const GoodUrl& c = GetParam();
  FtpUrlResult r = parseFtpUrl(c.text);
  ASSERT_TRUE(r.url) << c.text << ": " << r.error;
  EXPECT_EQ(r.url->host, c.host);
  EXPECT_EQ(r.url->port, c.port);
  EXPECT_EQ(r.url->hasUser, c.hasUser);
  EXPECT_EQ(r.url->user, c.user);
  EXPECT_EQ(r.url->hasPassword, c.hasPassword);
  EXPECT_EQ(r.url->password, c.password);
  EXPECT_EQ(r.url->path, c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FtpUrlParsed,
    ::testing::Values(GoodUrl{"ftp://example.org", u"example.org", 21, false, u"", false, u"", u""},
                      GoodUrl{"ftp://example.org/", u"example.org", 21, false, u"", false, u"",
                              u""},
                      GoodUrl{"FTP://h:2121/pub/", u"h", 2121, false, u"", false, u"", u"/pub"},
                      GoodUrl{"ftp://h:/a", u"h", 21, false, u"", false, u"", u"/a"},
                      GoodUrl{"ftp://bob@h", u"h", 21, true, u"bob", false, u"", u""},
                      GoodUrl{"ftp://bob:@h", u"h", 21, true, u"bob", true, u"", u""},
                      GoodUrl{"ftp://bob:s%40cr%3At@10.0.0.1:65535//srv/x%20y", u"10.0.0.1", 65535,
                              true, u"bob", true, u"s@cr:t", u"//srv/x y"},
                      // An unescaped "@" in the password: the last "@" ends the user part.
                      GoodUrl{"ftp://bob:a@b@h/", u"h", 21, true, u"bob", true, u"a@b", u""},
                      GoodUrl{"ftp://%EA%B9%80:pw@h/%ED%95%9C%EA%B8%80", u"h", 21, true, u"\uae40",
                              true, u"pw", u"/\ud55c\uae00"},
                      GoodUrl{"ftp://h//", u"h", 21, false, u"", false, u"", u""}));

struct BadUrl {
  const char* text;
  const char* errorPart;
};

class FtpUrlRefused : public ::testing::TestWithParam<BadUrl> {};

TEST_P(FtpUrlRefused, WithAReason) {
  FtpUrlResult r = parseFtpUrl(GetParam().text);
  EXPECT_FALSE(r.url) << GetParam().text;
  EXPECT_NE(r.error.find(GetParam().errorPart), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FtpUrlRefused,
    ::testing::Values(BadUrl{"http://h/", "ftp://"}, BadUrl{"h/pub", "ftp://"},
                      BadUrl{"ftp://", "no host"}, BadUrl{"ftp:///pub", "no host"},
                      BadUrl{"ftp://u:p@/x", "no host"}, BadUrl{"ftp://h:0/", "port"},
                      BadUrl{"ftp://h:65536/", "port"}, BadUrl{"ftp://h:99999999999/", "port"},
                      BadUrl{"ftp://h:21x/", "port"}, BadUrl{"ftp://[::1]:21/", "IPv6"},
                      BadUrl{"ftp://h%41/", "host name"}, BadUrl{"ftp://h o/", "host name"},
                      BadUrl{"ftp://h/a%2", "percent escape"},
                      BadUrl{"ftp://h/a%zz", "percent escape"},
                      BadUrl{"ftp://u%0D%0ADELE%20x:p@h/", "control character"},
                      BadUrl{"ftp://h/a%0Ab", "control character"},
                      BadUrl{"ftp://h/a%00b", "control character"},
                      BadUrl{"ftp://u:%FF@h/", "not valid UTF-8"}));

TEST(PercentDecode, EscapesAndPlainText) {
  EXPECT_EQ(percentDecode("%41b%20c%7e"), "Ab c~");
  EXPECT_EQ(percentDecode("100%25"), "100%");
  EXPECT_EQ(percentDecode(""), "");
  EXPECT_FALSE(percentDecode("%"));
  EXPECT_FALSE(percentDecode("%4"));
  EXPECT_FALSE(percentDecode("%g0"));
}

}  // namespace
}  // namespace velkaro::cli
