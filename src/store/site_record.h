#pragma once
// One site of the site list, and the element names and value texts it is
// stored with in serverlist.xml.
#include <cstdint>
#include <string>
#include <string_view>

namespace velkaro {

// A site's connection fields. All text is UTF-16; the password is plain here
// and only encoded in the file. Defaults are the values a site gets when its
// file entry lacks the element.
struct SiteRecord {
  std::u16string name;
  std::u16string address;
  std::u16string userId;
  std::u16string password;
  std::int32_t port = 21;
  std::u16string remotePath;
  std::u16string localPath;  // download folder
  bool anonymous = false;
  bool relativePaths = false;  // do not send full paths
  bool noCache = false;
  bool passive = false;
  bool utf8 = false;

  bool operator==(const SiteRecord&) const = default;
};

// Element names of serverlist.xml.
namespace site_xml {
inline constexpr std::u16string_view kServerList = u"SERVERLIST";
inline constexpr std::u16string_view kCategory = u"CATEGORY";
inline constexpr std::u16string_view kServer = u"SERVER";
inline constexpr std::u16string_view kName = u"NAME";
inline constexpr std::u16string_view kAddress = u"ADDRESS";
inline constexpr std::u16string_view kId = u"ID";
inline constexpr std::u16string_view kPassword = u"PASSWORD";
inline constexpr std::u16string_view kPort = u"PORT";
inline constexpr std::u16string_view kRemotePath = u"REMOTEPATH";
inline constexpr std::u16string_view kLocalPath = u"LOCALPATH";
inline constexpr std::u16string_view kAnonymous = u"ANONYMOUS";
inline constexpr std::u16string_view kRelative = u"RELATIVE";
inline constexpr std::u16string_view kNoCache = u"NOCACHE";
inline constexpr std::u16string_view kPasvMode = u"PASVMODE";
inline constexpr std::u16string_view kUtf8 = u"UTF8";
}  // namespace site_xml

// A stored number: leading blanks, an optional sign and decimal digits up to
// the first other character; text without digits gives 0, and a number out of
// range is clamped to the 32-bit limits. Used for PORT and every flag.
std::int32_t parseSiteNumber(std::u16string_view text);

// "1" or "0", as flags are stored.
std::u16string siteFlagText(bool on);

// Decimal text of a number ("-5", "21").
std::u16string siteNumberText(std::int32_t value);

}  // namespace velkaro
