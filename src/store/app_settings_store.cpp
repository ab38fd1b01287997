/*
 * Reads the settings record from the ini file at start-up and writes it back one key group at a
 * time. loadAppSettings reads through a SectionReader bound to the file path. It applies the code
 * page before anything else, then reads each key with its default, clamping numbers and cutting
 * long texts. Last, it creates the Down and cache folders and, in memory only, puts Down in place
 * of an unusable download folder. Each save function hands one fixed list of key/text pairs to
 * writeGroup, which writes it with a single iniWriteStrings call after numbers and flags have been
 * turned into text.
 */
#include "store/app_settings_store.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <initializer_list>
#include <system_error>
#include <vector>

#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "store/stored_password.h"

namespace velkaro {
namespace {

constexpr std::u16string_view kSection = kAppSettingsSection;

// Longest texts the settings pages accept.
constexpr size_t kMaxEMail = 256;
constexpr size_t kMaxAsciiFile = 256;
constexpr size_t kMaxDownload = 500;

// Binds the file path so that each read names only the key, its default and its range.
class SectionReader {
 public:
  explicit SectionReader(std::string path) : path_(std::move(path)) {}

  std::u16string text(std::u16string_view key, std::u16string_view def) const {
    return iniGetString(path_, kSection, key, def);
  }
  int number(std::u16string_view key, int def, int lo, int hi) const {
    // A stored Retry of 250 reads as 100, and -5 reads as 0.
    return std::clamp(iniGetInt(path_, kSection, key, def), lo, hi);
  }
  bool flag(std::u16string_view key, bool def) const {
    // Any non-zero number counts as on, so "2" reads as true. The default goes in as 0 or 1.
    return iniGetInt(path_, kSection, key, def ? 1 : 0) != 0;
  }

 private:
  std::string path_;
};

// Cuts to at most `limit` UTF-16 units without splitting a surrogate pair.
std::u16string truncated(std::u16string text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t cut = limit;
  // If the last kept unit is a high surrogate, it is dropped as well. With a limit of 256 and a
  // pair at units 255 and 256, the cut falls at 255.
  if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
  text.resize(cut);
  return text;
}

std::u16string number(int value) {
  const std::string digits = std::to_string(value);
  // The digits and '-' are ASCII, so widening each char gives the exact text: -5 becomes u"-5".
  return std::u16string(digits.begin(), digits.end());
}

std::u16string flag(bool value) {
  return value ? u"1" : u"0";
}

bool isUsableFolder(const std::u16string& folder) {
  // Empty text, or text longer than 500 units, counts as unusable. is_directory with an error_code
  // returns false instead of throwing.
  if (folder.empty() || folder.size() > kMaxDownload) return false;
  std::error_code ec;
  return std::filesystem::is_directory(std::filesystem::path(toUtf8(folder)), ec);
}

void createFolder(const std::string& path) {
  std::error_code ec;
  // create_directory makes one level only, so programFolder must already exist.
  std::filesystem::create_directory(path, ec);  // an existing folder or a failure is fine
}

bool writeGroup(const AppSettings& settings, std::initializer_list<IniEntry> entries) {
  const std::vector<IniEntry> list(entries);
  // The path is rebuilt from the record's programFolder on every write, so all groups go to the
  // file the record was loaded from.
  return iniWriteStrings(settingsIniPath(settings.programFolder), kSection, list);
}

}  // namespace

std::string settingsIniPath(const std::string& programFolder) {
  return programFolder + "/Velkaro.ini";
}

AppSettings loadAppSettings(const std::string& programFolder) {
  AppSettings s;
  s.programFolder = programFolder;
  const SectionReader ini(settingsIniPath(programFolder));

  // First: the stored password is decoded in this code page.
  setAnsiCodePage(toUtf8(ini.text(u"AnsiCodePage", u"CP949")));
  // The name is read back from what is active, so an unknown name in the file leaves the kept code
  // page in the record, not the text from the file.
  s.ansiCodePage = ansiCodePageName();

  s.retry = ini.number(u"Retry", 3, 0, 100);
  s.retryTime = ini.number(u"RetryTime", 10, 0, 90000);
  s.email = truncated(ini.text(u"EMail", kDefaultEMail), kMaxEMail);
  s.download = ini.text(u"Download", u"");
  s.keepConnect = ini.flag(u"KeepConnect", true);
  s.bell = ini.flag(u"Bell", false);
  s.passive = ini.flag(u"Passive", true);
  s.keepTime = ini.number(u"KeepTime", 3, 0, 60);
  s.asciiFile = truncated(ini.text(u"AsciiFile", kDefaultAsciiFile), kMaxAsciiFile);

  s.lastServer = ini.text(u"LastServer", u"");
  s.lastUser = ini.text(u"LastUser", u"");
  // A value that does not decode gives an empty password, not a failed load.
  s.lastPassword = decodeStoredPassword(ini.text(u"LastPassword", u"")).value_or(u"");
  // The port is read over the whole int range so that it is replaced rather than clamped: 70000
  // becomes 21, not 65535.
  s.lastPort = ini.number(u"LastPort", 21, INT_MIN, INT_MAX);
  if (s.lastPort < 1 || s.lastPort > 65535) s.lastPort = 21;
  s.lastRemote = ini.text(u"LastRemote", u"");
  s.lastLocal = ini.text(u"LastLocal", u"");
  s.lastLogin = ini.flag(u"LastLogin", true);
  s.relative = ini.flag(u"Relative", false);
  s.pasv = ini.flag(u"PASV", true);
  s.noCache = ini.flag(u"NoCache", false);
  s.useUtf8 = ini.flag(u"UseUtf8", false);

  s.searchCache = ini.flag(u"searchcache", true);
  // Checked against the lists by the site manager, which knows their sizes.
  s.siteFolderIndex = ini.number(u"SiteFolderIndex", 0, INT_MIN, INT_MAX);
  s.siteDataIndex = ini.number(u"SiteDataIndex", 0, INT_MIN, INT_MAX);

  // programFolder has no trailing separator, so a plain "/" join gives one slash.
  const std::string downFolder = programFolder + "/Down";
  createFolder(downFolder);
  createFolder(programFolder + "/cache");
  // In memory only: the file keeps the user's choice until the general page
  // stores a new one.
  if (!isUsableFolder(s.download)) s.download = fromUtf8(downFolder);

  // Set again here; neither value is ever read from the file.
  s.transferMode = TransferMode::Automatic;
  s.afterTransferAction = AfterTransferAction::None;
  return s;
}

bool saveGeneralSettings(const AppSettings& s) {
  // Download is written as it is held in memory. Saving this page after the load put
  // <program>/Down in its place therefore stores that folder in the file.
  return writeGroup(s, {{u"Retry", number(s.retry)},
                        {u"RetryTime", number(s.retryTime)},
                        {u"EMail", s.email},
                        {u"Download", s.download}});
}

bool saveAdvancedSettings(const AppSettings& s) {
  return writeGroup(s, {{u"KeepConnect", flag(s.keepConnect)},
                        {u"Bell", flag(s.bell)},
                        {u"Passive", flag(s.passive)},
                        {u"KeepTime", number(s.keepTime)},
                        {u"AsciiFile", s.asciiFile}});
}

bool saveLoginSettings(const AppSettings& s) {
  // Only the password is transformed before writing; the other texts are stored as they are.
  return writeGroup(s, {{u"LastServer", s.lastServer},
                        {u"LastUser", s.lastUser},
                        {u"LastPassword", encodeStoredPassword(s.lastPassword)},
                        {u"LastPort", number(s.lastPort)},
                        {u"LastRemote", s.lastRemote},
                        {u"LastLocal", s.lastLocal},
                        {u"LastLogin", flag(s.lastLogin)},
                        {u"Relative", flag(s.relative)},
                        {u"PASV", flag(s.pasv)},
                        {u"NoCache", flag(s.noCache)},
                        {u"UseUtf8", flag(s.useUtf8)}});
}

bool saveSearchCacheSetting(const AppSettings& s) {
  return writeGroup(s, {{u"searchcache", flag(s.searchCache)}});
}

bool saveSiteManagerSelection(const AppSettings& s) {
  return writeGroup(s, {{u"SiteFolderIndex", number(s.siteFolderIndex)},
                        {u"SiteDataIndex", number(s.siteDataIndex)}});
}

}  // namespace velkaro
