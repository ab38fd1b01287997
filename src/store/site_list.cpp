// The site list's navigation and edits. Loading, saving and the import of the
// old binary file are in site_list_file.cpp.
#include "store/site_list.h"

#include <filesystem>
#include <set>
#include <utility>

#include "store/cache_file_name.h"
#include "store/stored_password.h"

namespace velkaro {
namespace {

using namespace site_xml;

// The elements of a new site after its NAME, with their texts.
struct NewSiteElement {
  std::u16string_view element;
  std::u16string_view text;
};
constexpr NewSiteElement kNewSiteElements[] = {
    {kAddress, u""},    {kId, u""},        {kPassword, u""},   {kPort, u"21"},
    {kRemotePath, u""}, {kLocalPath, u""}, {kAnonymous, u"0"}, {kRelative, u"0"},
    {kNoCache, u"1"},   {kPasvMode, u"1"}, {kUtf8, u"0"},
};

// Stored passwords may carry line breaks and blanks; they are not part of the
// Base64 text.
std::u16string StripPasswordBlanks(std::u16string_view stored) {
  std::u16string out;
  out.reserve(stored.size());
  for (const char16_t c : stored) {
    if (c == u' ' || (c >= 7 && c <= 13)) continue;
    out.push_back(c);
  }
  return out;
}

std::string JoinPath(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

SiteList::SiteList(std::string programFolder) : folder_(std::move(programFolder)) {}

std::string SiteList::SiteListPath() const {
  return JoinPath(folder_, "serverlist.xml");
}
std::string SiteList::BackupPath() const {
  return JoinPath(folder_, "serverlist.bak");
}
std::string SiteList::LegacyPath() const {
  return JoinPath(folder_, "sitelist.dat");
}
std::string SiteList::CacheFolderPath() const {
  return JoinPath(folder_, "cache");
}

// Leaves the category current, with its NAME as the child position.
bool SiteList::FindCategory(std::u16string_view category) {
  doc_.Rewind();
  if (!doc_.SeekElement() || !doc_.Descend()) return false;
  while (doc_.SeekElement(kCategory)) {
    if (doc_.SeekChild(kName) && doc_.ChildText() == category) return true;
  }
  return false;
}

// Leaves the SERVER current, with its NAME as the child position. Only sites
// after the category's NAME count, as in the listing.
bool SiteList::FindSite(std::u16string_view category, std::u16string_view site) {
  if (!FindCategory(category) || !doc_.Descend()) return false;
  while (doc_.SeekElement(kServer)) {
    if (doc_.SeekChild(kName) && doc_.ChildText() == site) return true;
  }
  return false;
}

// The current element stays current, and the next child search starts at
// its first child again.
bool SiteList::ResetChildPosition() {
  return doc_.Ascend() && doc_.Descend();
}

// Reads the fields of the current SERVER after the child position, each
// element searched after the previous one found; a missing or misplaced one
// keeps its default.
SiteRecord SiteList::ReadCurrentServer(std::u16string name) {
  SiteRecord site;
  site.name = std::move(name);
  auto read = [this](std::u16string_view element, auto&& apply) {
    if (doc_.SeekChild(element)) apply(doc_.ChildText());
  };
  read(kAddress, [&](std::u16string text) { site.address = std::move(text); });
  read(kId, [&](std::u16string text) { site.userId = std::move(text); });
  read(kPassword, [&](const std::u16string& text) {
    // A password that is not valid Base64 (a damaged or hand-edited file)
    // reads as empty rather than as garbage sent to the server.
    site.password = decodeStoredPassword(StripPasswordBlanks(text)).value_or(std::u16string());
  });
  read(kPort, [&](const std::u16string& text) { site.port = parseSiteNumber(text); });
  read(kRemotePath, [&](std::u16string text) { site.remotePath = std::move(text); });
  read(kLocalPath, [&](std::u16string text) { site.localPath = std::move(text); });
  read(kAnonymous, [&](const std::u16string& text) { site.anonymous = parseSiteNumber(text); });
  read(kRelative, [&](const std::u16string& text) { site.relativePaths = parseSiteNumber(text); });
  read(kNoCache, [&](const std::u16string& text) { site.noCache = parseSiteNumber(text); });
  read(kPasvMode, [&](const std::u16string& text) { site.passive = parseSiteNumber(text); });
  read(kUtf8, [&](const std::u16string& text) { site.utf8 = parseSiteNumber(text); });
  return site;
}

// The cache file is named after the address and user the connection used,
// so the flag is read the way the connection reads it. The file under its
// name of older versions goes too, unless that name is the cache file of a
// site that stays (`inUse`).
void SiteList::DeleteCacheFileOf(const SiteRecord& site, const std::set<std::string>& inUse) const {
  const std::u16string user = cacheUserPart(site.userId, site.anonymous);
  std::error_code ignored;
  std::filesystem::remove(cacheFilePath(CacheFolderPath(), site.address, user), ignored);
  const auto legacy = legacyCacheFilePath(CacheFolderPath(), site.address, user);
  if (legacy && inUse.count(*legacy) == 0) std::filesystem::remove(*legacy, ignored);
}

// The cache files of every site in the list, by their encoded names.
std::set<std::string> SiteList::CacheFilesInUse() {
  std::set<std::string> paths;
  doc_.Rewind();
  if (!doc_.SeekElement() || !doc_.Descend()) return paths;
  while (doc_.SeekElement(kCategory)) {
    if (!doc_.Descend()) break;
    while (doc_.SeekElement(kServer)) {
      // The fields are read after the NAME, as for the connection.
      doc_.SeekChild(kName);
      const SiteRecord site = ReadCurrentServer({});
      paths.insert(cacheFilePath(CacheFolderPath(), site.address,
                                 cacheUserPart(site.userId, site.anonymous)));
    }
    if (!doc_.Ascend()) break;
  }
  return paths;
}

std::vector<std::u16string> SiteList::ListCategories() {
  std::vector<std::u16string> names;
  doc_.Rewind();
  if (!doc_.SeekElement() || !doc_.Descend()) return names;
  while (doc_.SeekElement(kCategory)) {
    if (doc_.SeekChild(kName)) names.push_back(doc_.ChildText());
  }
  return names;
}

std::vector<std::u16string> SiteList::ListSites(std::u16string_view category) {
  std::vector<std::u16string> names;
  if (!FindCategory(category) || !doc_.Descend()) return names;
  while (doc_.SeekElement(kServer)) {
    if (doc_.SeekChild(kName)) names.push_back(doc_.ChildText());
  }
  return names;
}

std::optional<SiteRecord> SiteList::ReadSite(std::u16string_view category,
                                             std::u16string_view site) {
  if (!FindSite(category, site)) return std::nullopt;
  return ReadCurrentServer(std::u16string(site));
}

bool SiteList::WriteSiteField(std::u16string_view category, std::u16string_view site,
                              std::u16string_view element, std::u16string_view text) {
  if (element.empty() || !FindSite(category, site) || !ResetChildPosition()) return false;
  if (!doc_.SeekChild(element) || !doc_.ReplaceChildText(text)) return false;
  dirty_ = true;
  return true;
}

bool SiteList::AddCategory(std::u16string_view name) {
  doc_.Rewind();
  if (!doc_.SeekElement()) {
    // First use: the category needs a root to live in.
    doc_.Rewind();
    if (!doc_.AppendElement(kServerList)) return false;
    dirty_ = true;
  }
  // The root is current; the category goes last among its children.
  if (!doc_.Descend() || !doc_.AppendElement(kCategory)) return false;
  dirty_ = true;
  return doc_.AppendChild(kName, name);
}

bool SiteList::RenameCategory(std::u16string_view oldName, std::u16string_view newName) {
  if (!FindCategory(oldName) || !doc_.ReplaceChildText(newName)) return false;
  dirty_ = true;
  return true;
}

bool SiteList::DeleteCategory(std::u16string_view name) {
  const std::set<std::string> inUse = CacheFilesInUse();
  if (!FindCategory(name) || !ResetChildPosition() || !doc_.Descend()) return false;
  // Every SERVER goes with the category, wherever it stands in it.
  std::vector<SiteRecord> sites;
  while (doc_.SeekElement(kServer)) {
    std::u16string siteName;
    if (doc_.SeekChild(kName)) siteName = doc_.ChildText();
    sites.push_back(ReadCurrentServer(std::move(siteName)));
  }
  for (const SiteRecord& site : sites) DeleteCacheFileOf(site, inUse);
  if (!FindCategory(name) || !doc_.DeleteElement()) return false;
  dirty_ = true;
  return true;
}

bool SiteList::AddSite(std::u16string_view category, std::u16string_view site) {
  // The new SERVER goes right after the category's NAME, so it is listed first.
  if (!FindCategory(category) || !doc_.Descend()) return false;
  if (!doc_.AppendElement(kServer)) return false;
  dirty_ = true;
  if (!doc_.AppendChild(kName, site)) return false;
  for (const NewSiteElement& e : kNewSiteElements) {
    if (!doc_.AppendChild(e.element, e.text)) return false;
  }
  return true;
}

bool SiteList::DeleteSite(std::u16string_view category, std::u16string_view site) {
  const std::set<std::string> inUse = CacheFilesInUse();
  if (!FindSite(category, site)) return false;
  // Reading moves only the child position; the SERVER stays current.
  DeleteCacheFileOf(ReadCurrentServer(std::u16string(site)), inUse);
  if (!doc_.DeleteElement()) return false;
  dirty_ = true;
  return true;
}

}  // namespace velkaro
