// The command line of velkaro-cli and its server address. The input is the
// argument list, arguments separated by NUL bytes. Properties: a command line
// accepted for running carries only UTF-8 arguments without control
// characters and a valid chmod mode; an accepted address has a usable host
// and port and no control character in user, password or path, and written
// out again with percent escapes it parses to the same address.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_url.h"
#include "fuzz_support.h"
#include "platform/codepage.h"

namespace {

using velkaro::cli::FtpUrl;
using velkaro::fuzz::shown;

bool hasControl(std::u16string_view text) {
  for (char16_t c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// Percent-escapes everything but unreserved characters (and "/" in a path).
std::string escaped(std::u16string_view text, bool path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : velkaro::toUtf8(text)) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~' || (path && c == '/')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string urlText(const FtpUrl& url) {
  std::string out = "ftp://";
  if (url.hasUser) {
    out += escaped(url.user, false);
    if (url.hasPassword) out += ":" + escaped(url.password, false);
    out += "@";
  }
  out += velkaro::toUtf8(url.host) + ":" + std::to_string(url.port);
  out += url.path.empty() ? "/" : escaped(url.path, true);
  return out;
}

void checkUrl(std::string_view text) {
  const velkaro::cli::FtpUrlResult result = velkaro::cli::parseFtpUrl(text);
  if (!result.url) {
    FUZZ_CHECK(!result.error.empty(), shown(text));
    return;
  }
  const FtpUrl& url = *result.url;
  FUZZ_CHECK(!url.host.empty() && url.port != 0, shown(text));
  for (char16_t c : url.host) {
    FUZZ_CHECK((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                   c == u'-' || c == u'.' || c == u'_',
               shown(text));
  }
  FUZZ_CHECK(!hasControl(url.user) && !hasControl(url.password) && !hasControl(url.path),
             shown(text));
  FUZZ_CHECK(url.path.empty() || (url.path[0] == u'/' && url.path != u"/"), shown(url.path));
  FUZZ_CHECK(url.hasUser || (url.user.empty() && !url.hasPassword), shown(text));

  const std::string again = urlText(url);
  const velkaro::cli::FtpUrlResult reparsed = velkaro::cli::parseFtpUrl(again);
  FUZZ_CHECK(reparsed.url.has_value(), shown(text) + " -> " + again + ": " + reparsed.error);
  const FtpUrl& b = *reparsed.url;
  FUZZ_CHECK(b.host == url.host && b.port == url.port && b.hasUser == url.hasUser &&
                 b.user == url.user && b.hasPassword == url.hasPassword &&
                 b.password == url.password && b.path == url.path,
             shown(text) + " -> " + again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  for (std::size_t start = 0; start <= text.size() && args.size() < 16;) {
    std::size_t end = text.find('\0', start);
    if (end == std::string_view::npos) end = text.size();
    args.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }

  const velkaro::cli::CliParse parse = velkaro::cli::parseCliArguments(args);
  if (parse.outcome == velkaro::cli::CliParse::Outcome::Usage) {
    FUZZ_CHECK(!parse.error.empty(), shown(text));
  }
  if (parse.outcome == velkaro::cli::CliParse::Outcome::Run) {
    const velkaro::cli::CliOptions& o = parse.options;
    for (const std::string& arg : o.args) {
      bool lost = false;
      const std::u16string wide = velkaro::toWide(arg, velkaro::CodePage::Utf8, &lost);
      FUZZ_CHECK(!lost && !hasControl(wide), shown(arg));
    }
    if (o.command == velkaro::cli::CliCommand::Chmod) {
      const int m = o.chmodMode;
      FUZZ_CHECK(m >= 0 && m <= 777 && m % 10 <= 7 && m / 10 % 10 <= 7, std::to_string(m));
      FUZZ_CHECK(!o.args.empty(), "chmod without a path");
    }
    FUZZ_CHECK(!o.recursive || o.command == velkaro::cli::CliCommand::Remove, shown(text));
    checkUrl(o.url);
  }
  checkUrl(text);
  return 0;
}
