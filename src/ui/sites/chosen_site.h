#pragma once
// A site chosen in the site manager becomes the connection to open: its
// values are copied into the last-connection fields of the settings (they are
// written to the settings file once the login succeeds).
#include "store/app_settings.h"
#include "store/site_record.h"

namespace velkaro {

inline void takeChosenSite(const SiteRecord& site, AppSettings& settings) {
  settings.lastServer = site.address;
  settings.lastUser = site.userId;
  settings.lastPassword = site.password;
  settings.lastPort = site.port;
  settings.lastRemote = site.remotePath;
  settings.lastLocal = site.localPath;
  settings.lastLogin = site.anonymous;
  settings.relative = site.relativePaths;
  settings.pasv = site.passive;
  settings.noCache = site.noCache;
  settings.useUtf8 = site.utf8;
}

}  // namespace velkaro
