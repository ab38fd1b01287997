#pragma once
// The settings record of one velkaro-cli run, made in memory from the
// command line. The desktop program's settings file is neither read nor
// written.
#include <string>

#include "cli/cli_options.h"
#include "cli/cli_url.h"
#include "store/app_settings.h"

namespace velkaro::cli {

// Host, port and credentials from the URL; passive or active, UTF-8,
// relative paths and the transfer type from the options. No user name (or
// "anonymous"/"ftp" without a password) logs on anonymously with the EMail
// default. No retries, no keep-alive, no bell. The start folder is not put
// into lastRemote: the program changes there itself, so that a folder that
// cannot be entered stops the command instead of being logged and passed.
AppSettings buildSettings(const CliOptions& options, const FtpUrl& url,
                          const std::string& programFolder);

}  // namespace velkaro::cli
