#pragma once
// How velkaro-cli writes engine text on a terminal or into a pipe: log lines
// with their colour names, listing rows as tab-separated fields, progress
// lines. Pure functions; everything comes out as UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/front_end/log_sink.h"
#include "store/remote_row.h"

namespace velkaro::cli {

// Whether the character reorders the text around it on a terminal: the
// bidirectional embeddings, overrides and isolates (U+202A-U+202E,
// U+2066-U+2069) and marks (U+200E, U+200F, U+061C).
bool isBidiControl(char16_t c);

// "green", "blue", "black" or "red".
const char* colourName(LogColor color);

// One appended log text as output lines: carriage returns dropped, other
// control characters (escape sequences from a server among them) and
// bidirectional controls shown as "?", every line ended by a line feed and,
// when `prefixed`, started with the colour name and ": ". Empty text gives
// nothing.
std::string logOutputLines(std::u16string_view text, LogColor color, bool prefixed);

// A listing field: "\" written as "\\", control characters as "\xNN" and
// bidirectional controls as "\uNNNN", so that a name cannot break the
// tab-separated columns, drive the terminal or reorder what it shows.
std::string escapeField(std::u16string_view text);

// A message of the program's own, which may quote server text (paths from a
// PWD reply, names from a listing): control characters other than line feed
// and tab written as "\xNN", bidirectional controls as "\uNNNN"; everything
// else, "\" included, as it is. Takes and gives UTF-8.
std::string terminalText(std::string_view utf8);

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
