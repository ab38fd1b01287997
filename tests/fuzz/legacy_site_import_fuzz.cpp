// The old binary site list. Properties: the reader never claims more records
// than the bytes can hold; the document built from what it read is
// well-formed and reads back; every site whose category is in the file is
// imported exactly once, with its password as Base64 of its bytes, and no
// other site is; the document grows in proportion to the file, never with the
// product of its counts.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "store/base64.h"
#include "store/legacy_site_import.h"
#include "store/markup_document.h"
#include "store/site_record.h"

namespace {

namespace xml = velkaro::site_xml;
using velkaro::fuzz::shown;

std::string ascii(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const velkaro::LegacySiteFile file = velkaro::parseLegacySiteFile(bytes);
  if (file.format != velkaro::LegacyFormat::Ok) {
    FUZZ_CHECK(file.categories.empty() && file.sites.empty(), "records from a rejected file");
    return 0;
  }
  const std::size_t siteSize =
      file.version == 10 ? velkaro::kLegacySiteRecordSize010 : velkaro::kLegacySiteRecordSize;
  const std::size_t recordBytes =
      velkaro::kLegacyHeaderSize +
      (file.categories.empty() ? 0
                               : 4 + file.categories.size() * velkaro::kLegacyCategoryRecordSize) +
      (file.sites.empty() ? 0 : 4 + file.sites.size() * siteSize);
  FUZZ_CHECK(recordBytes <= size, std::to_string(recordBytes) + " > " + std::to_string(size));

  velkaro::MarkupDocument doc;
  FUZZ_CHECK(velkaro::buildLegacySiteDocument(file, &doc), "the document could not be built");
  FUZZ_CHECK(doc.CheckWellFormed(), shown(doc.ResultText()));
  // Each site record is at least 664 bytes and each category 36; escaping
  // makes a byte at most five characters.
  FUZZ_CHECK(
      doc.Text().size() <= 8 * size + 1024,
      std::to_string(doc.Text().size()) + " characters from " + std::to_string(size) + " bytes");

  std::set<std::int32_t> categoryIds;
  for (const velkaro::LegacyCategory& c : file.categories) categoryIds.insert(c.id);
  std::size_t importable = 0;
  std::multiset<std::string> passwords;
  for (const velkaro::LegacySite& site : file.sites) {
    if (categoryIds.count(site.categoryId) == 0) continue;
    ++importable;
    passwords.insert(site.password);
  }

  velkaro::MarkupDocument again;
  FUZZ_CHECK(again.ReplaceText(doc.Text()), shown(again.ResultText()));
  again.Rewind();
  FUZZ_CHECK(again.SeekElement(xml::kServerList) && again.Descend(), "no SERVERLIST");
  std::size_t imported = 0;
  std::size_t categories = 0;
  std::multiset<std::string> importedPasswords;
  while (again.SeekElement(xml::kCategory)) {
    ++categories;
    FUZZ_CHECK(again.Descend(), "category");
    while (again.SeekElement(xml::kServer)) {
      ++imported;
      FUZZ_CHECK(again.SeekChild(xml::kPassword), "a site without PASSWORD");
      const std::optional<std::string> password = velkaro::base64Decode(ascii(again.ChildText()));
      FUZZ_CHECK(password.has_value(), shown(again.ChildText()));
      importedPasswords.insert(*password);
    }
    FUZZ_CHECK(again.Ascend(), "category");
  }
  FUZZ_CHECK(categories <= file.categories.size(), std::to_string(categories));
  FUZZ_CHECK(imported == importable, std::to_string(imported) + " sites imported, " +
                                         std::to_string(importable) + " in known categories, " +
                                         std::to_string(file.categories.size()) + " categories");
  FUZZ_CHECK(importedPasswords == passwords, "passwords differ");
  return 0;
}
