#include "cli/cli_url.h"

#include <cctype>

#include "platform/case_fold.h"
#include "platform/codepage.h"

namespace velkaro::cli {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The check runs on decoded bytes, so an escaped %0D or %0A is caught too; bytes from 0x80 up pass
// on to the UTF-8 check.
bool hasControl(std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// Decodes one part of the URL into UI text; false with `error` set when it
// cannot be a name on the wire.
bool decodePart(std::string_view raw, std::string_view what, std::u16string& out,
                std::string& error) {
  // The order matters: escapes are decoded before the control check, and the UTF-8 check sees only
  // bytes that passed it.
  std::optional<std::string> bytes = percentDecode(raw);
  if (!bytes) {
    error = std::string(what) + " has a bad percent escape";
    return false;
  }
  if (hasControl(*bytes)) {
    error = std::string(what) + " holds a control character";
    return false;
  }
  bool lost = false;
  out = toWide(*bytes, CodePage::Utf8, &lost);
  if (lost) {
    error = std::string(what) + " is not valid UTF-8";
    return false;
  }
  return true;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (asciiLower(text[i]) != prefix[i]) return false;
  }
  return true;
}

// Allows only letters, digits, "-", "." and "_", so "%", "@", ":" and spaces cannot end up in the
// host.
bool validHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A "%" needs two more characters after it: for "a%4", i is 1 and i + 2 is 3, which is not
    // below the size 3, so nullopt.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hexValue(text[i + 1]);
    int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // A decoded byte may be anything, NUL included; callers check the bytes after decoding.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

FtpUrlResult parseFtpUrl(std::string_view text) {
  FtpUrlResult result;
  constexpr std::string_view kScheme = "ftp://";
  if (!startsWithNoCase(text, kScheme)) {
    result.error = "the address must start with ftp://";
    return result;
  }
  std::string_view rest = text.substr(kScheme.size());
  // The authority ends at the first "/", so a "/" in a user name or password must be written as
  // %2F.
  std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);

  FtpUrl url;
  // The last "@" ends the user part, so an unescaped "@" in a password works.
  std::size_t at = authority.rfind('@');
  std::string_view hostPort = authority;
  if (at != std::string_view::npos) {
    std::string_view userInfo = authority.substr(0, at);
    hostPort = authority.substr(at + 1);
    // The first ":" splits user from password, so the password may hold further colons.
    std::size_t colon = userInfo.find(':');
    url.hasUser = true;
    if (!decodePart(userInfo.substr(0, colon), "the user name", url.user, result.error)) {
      return result;
    }
    if (colon != std::string_view::npos) {
      url.hasPassword = true;
      if (!decodePart(userInfo.substr(colon + 1), "the password", url.password, result.error)) {
        return result;
      }
    }
  }

  if (!hostPort.empty() && hostPort.front() == '[') {
    result.error = "IPv6 addresses are not supported";
    return result;
  }
  // The last ":" separates the port; with none, substr(0, npos) keeps the whole text as the host.
  std::size_t colon = hostPort.rfind(':');
  std::string_view host = hostPort.substr(0, colon);
  if (host.empty()) {
    result.error = "the address names no host";
    return result;
  }
  for (char c : host) {
    if (!validHostChar(c)) {
      result.error = "the host name holds a character that cannot be in a host name";
      return result;
    }
  }
  url.host.assign(host.begin(), host.end());
  if (colon != std::string_view::npos) {
    std::string_view port = hostPort.substr(colon + 1);
    // An empty port ("host:") means the default, as in any URL.
    if (!port.empty()) {
      unsigned long value = 0;
      for (char c : port) {
        // Testing value before each multiply stops the number before it can overflow. "65536"
        // passes this loop and is caught just below, while "655360" fails here.
        if (!std::isdigit(static_cast<unsigned char>(c)) || value > 65535) {
          result.error = "the port must be a number from 1 to 65535";
          return result;
        }
        value = value * 10 + static_cast<unsigned long>(c - '0');
      }
      // Port 0 is refused as well, while "host:" leaves the default of 21.
      if (value < 1 || value > 65535) {
        result.error = "the port must be a number from 1 to 65535";
        return result;
      }
      url.port = static_cast<std::uint16_t>(value);
    }
  }

  if (!decodePart(path, "the path", url.path, result.error)) return result;
  // "/" alone names no folder; a trailing "/" on a folder is dropped.
  while (url.path.size() > 1 && url.path.back() == u'/') url.path.pop_back();
  if (url.path == u"/") url.path.clear();

  result.url = std::move(url);
  return result;
}

}  // namespace velkaro::cli
