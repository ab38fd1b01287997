// Loading and saving the site list, and the one-time import of the old binary
// site list.
#include <filesystem>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/file_aside.h"
#include "store/legacy_site_import.h"
#include "store/site_list.h"

namespace velkaro {
namespace {

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Copies the current site list to the backup. The site list stays where it
// is until the new one replaces it in one step, so no failure can leave the
// program without its list. False when there was a file and it could not be
// copied.
bool BackUpSiteList(const std::string& listPath, const std::string& backupPath) {
  std::string bytes;
  switch (readWholeFile(listPath, &bytes)) {
    case ReadStatus::NotFound: return true;
    case ReadStatus::Failed: return false;
    case ReadStatus::Ok: break;
  }
  return writeFileAtomically(backupPath, bytes, kOwnerOnlyFileMode);
}

// Writes the document over `path`. The file holds passwords, so one created
// here is readable by its owner only (a replaced file keeps its permissions).
bool SaveOwnerOnly(MarkupDocument& doc, const std::string& path) {
  std::error_code ec;
  const bool created = !std::filesystem::exists(path, ec);
  if (created && !writeFileAtomically(path, {}, kOwnerOnlyFileMode)) return false;
  if (doc.SaveToFile(path)) return true;
  if (created) std::filesystem::remove(path, ec);
  return false;
}

}  // namespace

bool SiteList::LoadSites() {
  doc_ = MarkupDocument();
  dirty_ = false;
  protectExistingFile_ = false;
  keepOriginal_ = false;
  std::string bytes;
  switch (readWholeFile(SiteListPath(), &bytes)) {
    case ReadStatus::NotFound: return false;
    case ReadStatus::Failed: {
      // Saving over a file that could not be read would destroy it.
      std::error_code ec;
      protectExistingFile_ = std::filesystem::exists(SiteListPath(), ec) || ec;
      return false;
    }
    case ReadStatus::Ok: break;
  }
  const bool loaded = doc_.LoadFromBytes(bytes);
  keepOriginal_ = doc_.LoadGuessedEncoding();
  return loaded;
}

bool SiteList::SaveSites() {
  if (protectExistingFile_) return false;
  // A failed backup is no reason to keep the user's changes from disk.
  BackUpSiteList(SiteListPath(), BackupPath());
  if (keepOriginal_ && !keepOriginalBeforeRewrite(SiteListPath())) return false;
  keepOriginal_ = false;
  if (!SaveOwnerOnly(doc_, SiteListPath())) return false;
  dirty_ = false;
  return true;
}

LegacyImportResult SiteList::ImportLegacySites() {
  const std::string legacyPath = LegacyPath();
  if (!IsRegularFile(legacyPath)) return LegacyImportResult::NoFile;
  std::error_code sizeError;
  const auto size = std::filesystem::file_size(legacyPath, sizeError);
  if (!sizeError && size > kMaxLegacyFileSize) return LegacyImportResult::UnknownFormat;
  std::string bytes;
  switch (readWholeFile(legacyPath, &bytes)) {
    case ReadStatus::NotFound: return LegacyImportResult::NoFile;
    case ReadStatus::Failed: return LegacyImportResult::ReadFailed;
    case ReadStatus::Ok: break;
  }
  const LegacySiteFile file = parseLegacySiteFile(bytes);
  if (file.format != LegacyFormat::Ok) return LegacyImportResult::UnknownFormat;

  MarkupDocument imported;
  if (!buildLegacySiteDocument(file, &imported)) return LegacyImportResult::WriteFailed;
  // The imported list takes the place of any current one, which is kept as
  // the backup; without a backup the current list is not replaced.
  if (!BackUpSiteList(SiteListPath(), BackupPath())) return LegacyImportResult::WriteFailed;
  if (!SaveOwnerOnly(imported, SiteListPath())) return LegacyImportResult::WriteFailed;

  // Only now that its sites are safe on disk may the old file go; if it
  // stayed, the next opening would import it over the user's later edits.
  std::error_code ec;
  if (!std::filesystem::remove(legacyPath, ec) || ec) return LegacyImportResult::LegacyFileKept;
  return LegacyImportResult::Imported;
}

}  // namespace velkaro
