/*
 * Turns engine text into UTF-8 for a terminal or a pipe, with three degrees of cleaning. Log lines
 * replace control and bidirectional characters with "?". Listing fields escape them reversibly,
 * along with the backslash. Program messages escape them but keep line feeds, tabs and
 * backslashes. The failure helpers turn a session error code into a few words and add the first
 * line of the server's reply, itself cleaned through logOutputLines.
 */
#include "cli/cli_text.h"

#include <cstdio>

#include "engine/listing/listing_parser.h"
#include "engine/session/session_error.h"
#include "engine/transfer/data_transfer.h"
#include "platform/codepage.h"
#include "store/size_text.h"

namespace velkaro::cli {

namespace {

// C0, DEL and C1 controls.
bool isControl(char16_t c) {
  // The test is on UTF-16 values, so 0x80-0x9F here are the C1 code points, not UTF-8 bytes.
  return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0);
}

// "\xNN" for a character below U+0100, else "\uNNNN".
void appendEscape(std::u16string& out, char16_t c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, c < 0x100 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(c));
  for (const char* p = hex; *p; ++p) out += static_cast<char16_t>(*p);
}

}  // namespace

bool isBidiControl(char16_t c) {
  return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e ||
         c == 0x200f || c == 0x061c;
}

const char* colourName(LogColor color) {
  switch (color) {
    case LogColor::Green: return "green";
    case LogColor::Blue: return "blue";
    case LogColor::Red: return "red";
    case LogColor::Black: break;
  }
  return "black";
}

std::string logOutputLines(std::u16string_view text, LogColor color, bool prefixed) {
  std::string out;
  std::u16string line;
  // Emits the line gathered so far, with the optional colour prefix and a line feed, and starts a
  // new one.
  auto flush = [&] {
    if (prefixed) {
      out += colourName(color);
      out += ": ";
    }
    out += toUtf8(line);
    out += '\n';
    line.clear();
  };
  for (char16_t c : text) {
    // CR is dropped so that CR LF ends a line only once: "a\r\nb" with Green and prefixed gives
    // "green: a\ngreen: b\n".
    if (c == u'\r') continue;
    if (c == u'\n') {
      flush();
    } else if (c == u'\t') {
      // Tab is below 0x20, so it must be taken here before isControl would turn it into "?".
      line += c;
    } else if (isControl(c) || isBidiControl(c)) {
      line += u'?';
    } else {
      line += c;
    }
  }
  // A last line without its line feed still gets one; an empty text, or one ending in a line feed,
  // adds nothing here.
  if (!line.empty()) flush();
  return out;
}

std::string escapeField(std::u16string_view text) {
  std::u16string safe;
  safe.reserve(text.size());
  for (char16_t c : text) {
    // The backslash is doubled first so the escapes stay unambiguous: a name holding the two
    // characters "\x" comes out as "\\x".
    if (c == u'\\') {
      safe += u"\\\\";
    } else if (isControl(c) || isBidiControl(c)) {
      appendEscape(safe, c);
    } else {
      safe += c;
    }
  }
  return toUtf8(safe);
}

std::string terminalText(std::string_view utf8) {
  const std::u16string text = fromUtf8(utf8);
  std::u16string safe;
  safe.reserve(text.size());
  for (char16_t c : text) {
    // Unlike escapeField, line feed and tab pass and "\" is left as it is, so messages that run
    // over several lines keep their shape.
    if (c != u'\n' && c != u'\t' && (isControl(c) || isBidiControl(c))) {
      appendEscape(safe, c);
    } else {
      safe += c;
    }
  }
  return toUtf8(safe);
}

std::string listingLine(const RemoteRow& row) {
  // Each field is escaped, so a tab or line feed inside a name becomes "\x09" or "\x0A", and each
  // row stays four columns on one line.
  return escapeField(row.name) + '\t' + escapeField(row.sizeText) + '\t' +
         escapeField(row.dateText) + '\t' + escapeField(row.attrText) + '\n';
}

std::string progressLine(std::u16string_view bytesText, int percent, std::u16string_view rate) {
  // For example, "1,234 bytes", 45 and an empty rate give "1,234 bytes [45%]".
  std::string line = toUtf8(bytesText) + " [" + std::to_string(percent) + "%]";
  if (!rate.empty()) line += "  " + toUtf8(rate);
  return line;
}

}  // namespace velkaro::cli

namespace velkaro::cli {

namespace {

std::string firstLine(std::u16string_view reply) {
  // With no CR or LF, npos keeps the whole reply. The text is cleaned through logOutputLines, and
  // the line feed that adds is removed.
  std::size_t end = reply.find_first_of(u"\r\n");
  std::string line = logOutputLines(reply.substr(0, end), LogColor::Black, false);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

}  // namespace

std::string replyNote(std::u16string_view reply) {
  std::string line = firstLine(reply);
  // An empty reply, or one whose first line is empty, adds nothing to the message.
  return line.empty() ? std::string() : " (server: " + line + ")";
}

std::string failureText(int code, std::u16string_view reply) {
  const std::string serverSaid = replyNote(reply);
  // Only the timeout and refusal cases quote the server. An unlisted code falls back to its number
  // plus the note, as in "failed (code -9)".
  switch (code) {
    case -1: return "the server's data connection could not be accepted";
    case -4: return "cannot connect to the server";
    case -5: return "the server closed the connection";
    case -7: return "the host was not found";
    case -8: return "no socket could be created";
    case -11: return "the connection failed while receiving";
    case -12: return "timed out" + serverSaid;
    case -13: return "a socket option could not be set";
    case -16: return "sending failed or stopped short";
    case -17: return "sending made no progress";
    case -18: return "receiving made no progress";
    case -50: return "stopped";
    case -51: return "the local file is shorter than expected";
    case -53: return "reading or writing the local file failed";
    case -54: return "the local file cannot be opened";
    case -55: return "the local file cannot be created";
    case -102: return "refused by the server" + serverSaid;
    case -103: return "the server cannot resume downloads" + serverSaid;
    case -104: return "the file is missing or may not be downloaded" + serverSaid;
    case -105: return "the server cannot resume uploads" + serverSaid;
    case -106: return "the size received differs from the size the server announced";
    case kErrListingTooLarge:
      // The limits are formatted from the parser and transfer constants, so the message follows
      // them if they change.
      return "the listing is too large (more than " +
             toUtf8(formatSizeText(ListingParser::kMaxEntries)) + " entries or " +
             toUtf8(formatSizeText(DataTransfer::kMaxListingSize)) + " bytes)";
    default: break;
  }
  return "failed (code " + std::to_string(code) + ")" + serverSaid;
}

}  // namespace velkaro::cli
