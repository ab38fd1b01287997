#pragma once
// How velkaro-cli writes engine text on a terminal or into a pipe: log lines
// with their colour names, listing rows as tab-separated fields, progress
// lines. Pure functions; everything comes out as UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log_sink.h"
#include "store/remote_row.h"

namespace velkaro::cli {

// "green", "blue", "black" or "red".
const char* colourName(LogColor color);

// One appended log text as output lines: carriage returns dropped, other
// control characters (escape sequences from a server among them) shown as
// "?", every line ended by a line feed and, when `prefixed`, started with the
// colour name and ": ". Empty text gives nothing.
std::string logOutputLines(std::u16string_view text, LogColor color, bool prefixed);

// A listing field: "\" written as "\\" and control characters as "\xNN", so
// that a name cannot break the tab-separated columns or drive the terminal.
std::string escapeField(std::u16string_view text);

// name, size, date and attribute columns separated by tabs, with a line feed.
std::string listingLine(const RemoteRow& row);

// "1,234,567 bytes [45%]  1.5 MB/s  0:01:05" (the rate part only when known).
std::string progressLine(std::u16string_view bytesText, int percent, std::u16string_view rate);

}  // namespace velkaro::cli

namespace velkaro::cli {

// What a SessionError code means, in a few words, for the program's own
// messages. A refused command (-102 and the RETR/REST/APPE refusals) names
// the server's reply when there is one (its first line).
std::string failureText(int code, std::u16string_view reply);

// " (server: <first line of the reply>)", or "" for an empty reply.
std::string replyNote(std::u16string_view reply);

}  // namespace velkaro::cli
