#pragma once
// The user's site list: categories of FTP sites, kept in one MarkupDocument
// that mirrors "serverlist.xml" in the program folder.
//
// Every edit goes straight into the document and sets the dirty flag; the file
// is written only by SaveSites. Categories are found by their NAME text and
// sites by their NAME text within the category, exactly and case-sensitively;
// where names repeat, the first in document order is the one used.
//
// Used on the user-interface thread only.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "store/markup_document.h"
#include "store/site_record.h"

namespace velkaro {

// What ImportLegacySites did with "sitelist.dat".
enum class LegacyImportResult {
  NoFile,          // there is none (or it is not a file); nothing done
  Imported,        // serverlist.xml written and sitelist.dat removed
  UnknownFormat,   // short header, wrong signature, unknown version or far too large; both
                   // files left as they are
  ReadFailed,      // sitelist.dat exists but cannot be read; both files left as they are
  WriteFailed,     // serverlist.xml (or its backup) could not be written; sitelist.dat kept
  LegacyFileKept,  // imported, but sitelist.dat could not be removed
};

class SiteList {
 public:
  // `programFolder` holds serverlist.xml, serverlist.bak, sitelist.dat and
  // the "cache" folder.
  explicit SiteList(std::string programFolder);

  // Converts an old "sitelist.dat" into serverlist.xml. Run before LoadSites.
  // Any serverlist.xml it replaces is kept as serverlist.bak, and the old
  // file is removed only once the new one is safely written.
  LegacyImportResult ImportLegacySites();

  // Loads serverlist.xml. A missing file gives an empty list; an ill-formed
  // one keeps whatever could be parsed (its text is saved back unchanged
  // apart from the edits). False in both cases. A file that exists but
  // cannot be read is protected: SaveSites then refuses to replace it.
  bool LoadSites();

  // Keeps the previous serverlist.xml as serverlist.bak and writes the
  // document to serverlist.xml. The current file is replaced atomically, so a
  // failed save leaves it as it was. Clears the dirty flag on success. When
  // the loaded file had to be read with a guessed encoding, the first save
  // also keeps it as "serverlist.xml.orig-<n>" (the backup is replaced at the
  // next save), and does not write when that copy cannot be made.
  bool SaveSites();

  std::vector<std::u16string> ListCategories();
  std::vector<std::u16string> ListSites(std::u16string_view category);
  // The site's fields, with the defaults for missing elements; no value when
  // the category or the site does not exist.
  std::optional<SiteRecord> ReadSite(std::u16string_view category, std::u16string_view site);
  // Sets the text of one element of a site (the password in stored form, see
  // store/stored_password.h). False, and no change, when the category, the
  // site or the element is missing.
  bool WriteSiteField(std::u16string_view category, std::u16string_view site,
                      std::u16string_view element, std::u16string_view text);

  bool AddCategory(std::u16string_view name);
  bool RenameCategory(std::u16string_view oldName, std::u16string_view newName);
  // Removes the category with all its sites, and their folder-cache files
  // (also those under the names of older versions, see legacyCacheFilePath).
  bool DeleteCategory(std::u16string_view name);
  // Adds a site with the new-site defaults as the category's first site.
  bool AddSite(std::u16string_view category, std::u16string_view site);
  // Removes the site and its folder-cache file (also the one under the name
  // of older versions, unless another site's cache file has that name).
  bool DeleteSite(std::u16string_view category, std::u16string_view site);

  bool IsDirty() const { return dirty_; }
  const MarkupDocument& Document() const { return doc_; }

  std::string SiteListPath() const;     // serverlist.xml
  std::string BackupPath() const;       // serverlist.bak
  std::string LegacyPath() const;       // sitelist.dat
  std::string CacheFolderPath() const;  // cache

 private:
  bool FindCategory(std::u16string_view category);
  bool FindSite(std::u16string_view category, std::u16string_view site);
  bool ResetChildPosition();
  SiteRecord ReadCurrentServer(std::u16string name);
  std::set<std::string> CacheFilesInUse();
  void DeleteCacheFileOf(const SiteRecord& site, const std::set<std::string>& inUse) const;

  std::string folder_;
  MarkupDocument doc_;
  bool dirty_ = false;
  bool protectExistingFile_ = false;
  bool keepOriginal_ = false;  // the loaded file's bytes are not what a save writes
};

}  // namespace velkaro
