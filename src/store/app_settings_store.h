#pragma once
// Reading AppSettings from "Velkaro.ini" at start-up, and writing it back one
// group of keys at a time, at the moment each group changes. Nothing saves the
// whole record at once.
#include <string>

#include "store/app_settings.h"

namespace velkaro {

// The section of the program's own keys.
inline constexpr char16_t kAppSettingsSection[] = u"ApplSet";

// <programFolder>/Velkaro.ini
std::string settingsIniPath(const std::string& programFolder);

// The start-up load, before any pane exists:
// - applies the ANSI code page named by AnsiCodePage (an unknown name keeps
//   the current one) and reads every other key of the section with its
//   default; numbers out of their range are clamped into it, a port outside
//   1..65535 reads as 21, 0/1 switches read any non-zero value as on;
// - decodes LastPassword (a value that is not valid Base64 reads as empty);
// - creates <programFolder>/Down and <programFolder>/cache (failures ignored);
// - replaces an empty, missing or unusable Download folder in memory (never in
//   the file) with <programFolder>/Down.
// The transfer mode and the after-transfer action start at their defaults.
// Reading never creates or changes the settings file.
AppSettings loadAppSettings(const std::string& programFolder);

// The group writes. Each group goes to the file in one atomic rewrite; they
// return false when it failed (the caller may ignore it).
// General page: Retry, RetryTime, EMail, Download.
bool saveGeneralSettings(const AppSettings& settings);
// Advanced page: KeepConnect, Bell, Passive, KeepTime, AsciiFile.
bool saveAdvancedSettings(const AppSettings& settings);
// After a successful login: LastServer, LastUser, LastPassword (encoded),
// LastPort, LastRemote, LastLocal, LastLogin, Relative, PASV, NoCache, UseUtf8.
bool saveLoginSettings(const AppSettings& settings);
// Search dialog: searchcache.
bool saveSearchCacheSetting(const AppSettings& settings);
// Site manager closing: SiteFolderIndex, SiteDataIndex.
bool saveSiteManagerSelection(const AppSettings& settings);

}  // namespace velkaro
