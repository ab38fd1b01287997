/*
 * Builds the run's settings only from the URL and the options. An anonymous log-on leaves user and
 * password empty, so the engine falls back to its own defaults.
 */
#include "cli/cli_settings.h"

#include "platform/case_fold.h"

namespace velkaro::cli {

namespace {

// The case folding is ASCII only, so "FTP" and "Anonymous" match as well.
bool isAnonymousName(std::u16string_view user) {
  std::u16string folded;
  for (char16_t c : user) folded += asciiLower(c);
  return folded == u"anonymous" || folded == u"ftp";
}

}  // namespace

AppSettings buildSettings(const CliOptions& options, const FtpUrl& url,
                          const std::string& programFolder) {
  AppSettings settings;
  settings.programFolder = programFolder;
  settings.retry = 0;
  settings.keepConnect = false;
  settings.bell = false;

  settings.lastServer = url.host;
  settings.lastPort = url.port;
  const bool anonymous = url.user.empty() || (isAnonymousName(url.user) && !url.hasPassword);
  settings.lastLogin = anonymous;
  settings.lastUser = anonymous ? std::u16string() : url.user;
  settings.lastPassword = anonymous ? std::u16string() : url.password;
  settings.lastRemote.clear();

  settings.pasv = !options.active;
  settings.passive = !options.active;
  settings.useUtf8 = options.utf8;
  settings.relative = options.relative;
  settings.transferMode = options.mode;
  settings.noCache = true;
  return settings;
}

}  // namespace velkaro::cli
