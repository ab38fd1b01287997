// Row building for the listing parser: turns a RemoteEntry into the texts of
// the remote list.
#include <cstdio>

#include "engine/listing/listing_parser.h"
#include "platform/codepage.h"
#include "res/strings_listing.h"

namespace velkaro {
namespace {

void appendAscii(std::u16string& out, const char* text) {
  for (; *text != '\0'; ++text) out.push_back(static_cast<char16_t>(*text));
}

}  // namespace

std::u16string remoteDateText(const RemoteEntry& entry) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d-%02d-%02d", entry.year, entry.month, entry.day);
  std::u16string text;
  appendAscii(text, buffer);
  if (entry.hour == -1) return text;
  const int hour = entry.hour;
  const int clock12 = (hour == 0 || hour == 12) ? 12 : (hour < 12 ? hour : hour - 12);
  text.push_back(u' ');
  text.append(hour < 12 ? str::kAm : str::kPm);
  std::snprintf(buffer, sizeof buffer, " %02d:%02d", clock12, entry.minute);
  appendAscii(text, buffer);
  return text;
}

std::u16string remoteAttrText(const RemoteEntry& entry, bool useUtf8) {
  if (!entry.permissions.empty()) {
    return toWide(entry.permissions, serverCodePage(useUtf8));
  }
  if (entry.isLink()) return u"l---------";
  if (entry.mayEnter) return u"d---------";
  return u"----------";
}

RemoteRow buildRemoteRow(const RemoteEntry& entry, bool useUtf8, FileTypeInfo& types,
                         std::u16string_view searchWord) {
  RemoteRow row;
  row.name = toWide(entry.name, serverCodePage(useUtf8));
  row.flags = entry.mayEnter ? RemoteItemFlags::folderRow : RemoteItemFlags::fileRow;
  applySearchMatch(row, searchWord);
  applyFileType(row, types, TypePatternRule::Listing);
  if (!entry.mayEnter && entry.size >= 0) {
    row.sizeText = formatSizeText(static_cast<std::uint64_t>(entry.size));
  }
  row.dateText = remoteDateText(entry);
  row.attrText = remoteAttrText(entry, useUtf8);
  return row;
}

}  // namespace velkaro
