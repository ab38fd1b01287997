#include "store/legacy_site_import.h"

#include <unordered_map>
#include <unordered_set>

#include "platform/codepage.h"
#include "store/base64.h"
#include "store/site_record.h"

namespace velkaro {
namespace {

using namespace site_xml;

// Site record layout.
constexpr size_t kSiteName = 4, kSiteNameSize = 30;
constexpr size_t kAddressAt = 34, kAddressSize = 50;
constexpr size_t kUserAt = 84, kUserSize = 30;
constexpr size_t kPasswordAt = 114, kPasswordSize = 22;
constexpr size_t kPortAt = 136;
constexpr size_t kRemoteAt = 140, kLocalAt = 400, kPathSize = 260;
constexpr size_t kAnonymousAt = 660, kRelativeAt = 664, kNoCacheAt = 668, kPassiveAt = 672;
constexpr size_t kCategoryNameAt = 4, kCategoryNameSize = 32;

// Reads fixed-size pieces from a byte range and never past its end.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  bool take(size_t size, std::string_view* piece) {
    if (bytes_.size() - pos_ < size) return false;
    *piece = bytes_.substr(pos_, size);
    pos_ += size;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

std::uint32_t readU32(std::string_view record, size_t at) {
  const auto* b = reinterpret_cast<const unsigned char*>(record.data() + at);
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::int32_t readI32(std::string_view record, size_t at) {
  return static_cast<std::int32_t>(readU32(record, at));
}

// A zero-terminated string in a field; without a zero the whole field.
std::string readString(std::string_view record, size_t at, size_t size) {
  const std::string_view field = record.substr(at, size);
  return std::string(field.substr(0, field.find('\0')));
}

LegacySite readSite(std::string_view record, int version) {
  LegacySite site;
  site.categoryId = readI32(record, 0);
  site.name = readString(record, kSiteName, kSiteNameSize);
  site.address = readString(record, kAddressAt, kAddressSize);
  site.userId = readString(record, kUserAt, kUserSize);
  site.password = readString(record, kPasswordAt, kPasswordSize);
  site.port = readI32(record, kPortAt);
  site.remotePath = readString(record, kRemoteAt, kPathSize);
  site.localPath = readString(record, kLocalAt, kPathSize);
  site.anonymous = readU32(record, kAnonymousAt) != 0;
  // Older versions did not have the later flags; 011 sites were all passive.
  if (version >= 11) site.relativePaths = readU32(record, kRelativeAt) != 0;
  if (version >= 12) {
    site.noCache = readU32(record, kNoCacheAt) != 0;
    site.passive = readU32(record, kPassiveAt) != 0;
  } else if (version == 11) {
    site.passive = true;
  }
  return site;
}

// Which category each site goes to: the first one, in file order, with the
// site's id. Ids were unique in files the old program wrote; a damaged file
// may repeat one many times, and a site listed under every copy would
// multiply the list. A category record that repeats an earlier one exactly
// (same id and name) says nothing new and is left out; one that only repeats
// the id keeps its name and stays empty. Sites of no category are dropped.
struct CategoryPlan {
  const LegacyCategory* category;
  std::vector<const LegacySite*> sites;
};

std::vector<CategoryPlan> planCategories(const LegacySiteFile& file) {
  std::vector<CategoryPlan> plan;
  plan.reserve(file.categories.size());
  std::unordered_map<std::int32_t, size_t> firstWithId;
  std::unordered_set<std::string> seen;  // id and name of every category taken
  for (const LegacyCategory& category : file.categories) {
    std::string key(reinterpret_cast<const char*>(&category.id), sizeof category.id);
    key += category.name;
    if (!seen.insert(std::move(key)).second) continue;
    firstWithId.emplace(category.id, plan.size());
    plan.push_back({&category, {}});
  }
  for (const LegacySite& site : file.sites) {
    const auto found = firstWithId.find(site.categoryId);
    if (found != firstWithId.end()) plan[found->second].sites.push_back(&site);
  }
  return plan;
}

}  // namespace

LegacySiteFile parseLegacySiteFile(std::string_view bytes) {
  LegacySiteFile file;
  if (bytes.size() > kMaxLegacyFileSize) {
    file.format = LegacyFormat::TooLarge;
    return file;
  }
  ByteReader reader(bytes);
  std::string_view header;
  if (!reader.take(kLegacyHeaderSize, &header)) {
    file.format = LegacyFormat::ShortHeader;
    return file;
  }
  if (header.substr(0, 7) != "SITEDAT") {
    file.format = LegacyFormat::BadSignature;
    return file;
  }
  const std::string_view digits = header.substr(7, 3);
  if (digits == "010") {
    file.version = 10;
  } else if (digits == "011") {
    file.version = 11;
  } else if (digits == "012") {
    file.version = 12;
  } else {
    file.format = LegacyFormat::UnknownVersion;
    return file;
  }
  const size_t siteSize = file.version == 10 ? kLegacySiteRecordSize010 : kLegacySiteRecordSize;

  // The counts only bound the loops; the records themselves must be there.
  std::string_view piece;
  if (!reader.take(4, &piece)) {
    file.complete = false;
    return file;
  }
  const std::uint32_t categoryCount = readU32(piece, 0);
  for (std::uint32_t i = 0; i < categoryCount; ++i) {
    if (!reader.take(kLegacyCategoryRecordSize, &piece)) {
      file.complete = false;
      return file;
    }
    file.categories.push_back(
        {readI32(piece, 0), readString(piece, kCategoryNameAt, kCategoryNameSize)});
  }
  if (!reader.take(4, &piece)) {
    file.complete = false;
    return file;
  }
  const std::uint32_t siteCount = readU32(piece, 0);
  for (std::uint32_t i = 0; i < siteCount; ++i) {
    if (!reader.take(siteSize, &piece)) {
      file.complete = false;
      return file;
    }
    file.sites.push_back(readSite(piece, file.version));
  }
  return file;
}

bool buildLegacySiteDocument(const LegacySiteFile& file, MarkupDocument* doc) {
  *doc = MarkupDocument();
  if (!doc->AppendElement(kServerList) || !doc->Descend()) return false;
  for (const CategoryPlan& planned : planCategories(file)) {
    const LegacyCategory& category = *planned.category;
    if (!doc->AppendElement(kCategory) || !doc->Descend() ||
        !doc->AppendElement(kName, toWide(category.name, CodePage::Ansi))) {
      return false;
    }
    for (const LegacySite* sitePointer : planned.sites) {
      const LegacySite& site = *sitePointer;
      const std::string password = base64Encode(site.password);
      const std::u16string fields[][2] = {
          {std::u16string(kName), toWide(site.name, CodePage::Ansi)},
          {std::u16string(kAddress), toWide(site.address, CodePage::Ansi)},
          {std::u16string(kId), toWide(site.userId, CodePage::Ansi)},
          {std::u16string(kPassword), std::u16string(password.begin(), password.end())},
          {std::u16string(kPort), siteNumberText(site.port)},
          {std::u16string(kRemotePath), toWide(site.remotePath, CodePage::Ansi)},
          {std::u16string(kLocalPath), toWide(site.localPath, CodePage::Ansi)},
          {std::u16string(kAnonymous), siteFlagText(site.anonymous)},
          {std::u16string(kRelative), siteFlagText(site.relativePaths)},
          {std::u16string(kNoCache), siteFlagText(site.noCache)},
          {std::u16string(kPasvMode), siteFlagText(site.passive)},
          {std::u16string(kUtf8), siteFlagText(false)},
      };
      if (!doc->AppendElement(kServer)) return false;
      for (const auto& field : fields) {
        if (!doc->AppendChild(field[0], field[1])) return false;
      }
    }
    if (!doc->Ascend()) return false;
  }
  return true;
}

}  // namespace velkaro
