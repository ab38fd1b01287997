#pragma once
// The one process-wide settings record, read by every layer (the session
// worker too) and written only on the UI thread. Stored in "Velkaro.ini",
// section "ApplSet", one group of keys at a time.
#include <cstdint>
#include <string>

namespace velkaro {

// Password of anonymous logins unless the user sets another.
inline constexpr char16_t kDefaultEMail[] = u"guest@example.com";
// Extensions sent in ASCII mode by the automatic transfer mode.
inline constexpr char16_t kDefaultAsciiFile[] = u"HTM,HTML,C,CPP,H,CGI,TXT,NFO,PAS,XML,PHP,SQL,JS";

enum class TransferMode { Automatic, Binary, Ascii };
enum class AfterTransferAction { None, Disconnect, ShutDown };

struct AppSettings {
  // General page
  int retry = 3;                         // Retry 0..100
  int retryTime = 10;                    // RetryTime 0..90000 seconds
  std::u16string email = kDefaultEMail;  // EMail, up to 256 characters
  std::u16string download;               // Download (in memory: falls back to <program>/Down)
  // Advanced page
  bool keepConnect = true;                       // KeepConnect
  bool bell = false;                             // Bell
  bool passive = true;                           // Passive (shown on the advanced page only)
  int keepTime = 3;                              // KeepTime 0..60 minutes
  std::u16string asciiFile = kDefaultAsciiFile;  // AsciiFile, up to 256 characters
  // Last successful connection
  std::u16string lastServer;
  std::u16string lastUser;
  std::u16string lastPassword;  // plain text in memory; Base64 of the ANSI bytes in the file
  int lastPort = 21;
  std::u16string lastRemote;
  std::u16string lastLocal;
  bool lastLogin = true;  // anonymous
  bool relative = false;
  bool pasv = true;
  bool noCache = false;
  bool useUtf8 = false;
  // Search dialog: search the cached listings ("searchcache")
  bool searchCache = true;
  // Site manager: last selected category and site
  int siteFolderIndex = 0;
  int siteDataIndex = 0;
  // The iconv name of the "ANSI" code page (key AnsiCodePage, edited by hand)
  std::string ansiCodePage = "CP949";

  // Never stored: every start begins with the first value.
  TransferMode transferMode = TransferMode::Automatic;
  AfterTransferAction afterTransferAction = AfterTransferAction::None;

  // Where the program keeps its files (no trailing separator).
  std::string programFolder;
};

}  // namespace velkaro
