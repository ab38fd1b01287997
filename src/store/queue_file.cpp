// Queue files: an XML document with one ITEM per queued transfer, head first.
//
//   <QUEUE>
//   <ITEM>
//   <PATH>/pub/a.zip</PATH>
//   <SIZE>1,234</SIZE>
//   <SAVE>/home/me/Down</SAVE>
//   <DOWNLOAD>1</DOWNLOAD>
//   <FOLDER>0</FOLDER>
//   </ITEM>
//   </QUEUE>
//
// Statuses are not stored: every loaded item is pending.
#include <string>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/file_aside.h"
#include "store/markup_document.h"
#include "store/transfer_queue.h"

namespace velkaro {

namespace {

constexpr std::u16string_view kTemplate = u"<QUEUE>\n</QUEUE>";

QueueItem ReadItem(MarkupDocument& doc) {
  // Children are searched in this order, each search going on after the one
  // found before, so the file must list them in the order they are written.
  QueueItem item;
  if (doc.SeekChild(u"PATH")) item.sourcePath = doc.ChildText();
  std::u16string size;
  if (doc.SeekChild(u"SIZE")) size = doc.ChildText();
  if (doc.SeekChild(u"SAVE")) item.destinationFolder = doc.ChildText();
  const bool download = doc.SeekChild(u"DOWNLOAD") && doc.ChildText() == u"1";
  const bool folder = doc.SeekChild(u"FOLDER") && doc.ChildText() == u"1";
  item.kindFlags = queueKindFlags(download, folder);
  if (!folder) item.sizeText = std::move(size);
  return item;
}

// A file this program could not load is kept for the user instead of being
// replaced or deleted: the queue file beside the program is saved at every
// exit, and when it did not load at start, the queue holds none of its items.
// A file that loaded only with a guessed encoding (see
// MarkupDocument::LoadFromBytes) is copied to "<name>.orig-<n>" before it is
// replaced or removed, as its items came back with their names changed.
enum class Guard { Clear, Unreadable, Guessed, MovedAside, Stuck };

Guard GuardUnreadable(const std::filesystem::path& path) {
  // Only a file is kept aside; anything else in the way makes the write fail.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return Guard::Clear;
  std::string bytes;
  switch (readWholeFile(path.string(), &bytes)) {
    case ReadStatus::NotFound: return Guard::Clear;
    case ReadStatus::Ok: {
      MarkupDocument doc;
      if (doc.LoadFromBytes(bytes)) {
        return doc.LoadGuessedEncoding() ? Guard::Guessed : Guard::Clear;
      }
      break;
    }
    case ReadStatus::Failed: break;
  }
  return Guard::Unreadable;
}

Guard MoveAside(const std::filesystem::path& path) {
  for (int n = 1; n <= 100; ++n) {
    std::filesystem::path aside = path;
    aside += n == 1 ? std::string(".bad") : ".bad" + std::to_string(n);
    std::error_code error;
    if (std::filesystem::symlink_status(aside, error).type() !=
        std::filesystem::file_type::not_found) {
      continue;
    }
    std::filesystem::rename(path, aside, error);
    return error ? Guard::Stuck : Guard::MovedAside;
  }
  return Guard::Stuck;
}

}  // namespace

bool TransferQueue::IsRelativeName(std::u16string_view fileName) {
  return fileName.empty() || fileName.front() != u'/';
}

std::filesystem::path TransferQueue::ResolvePath(std::u16string_view fileName) const {
  const std::string name = toUtf8(fileName);
  if (!IsRelativeName(fileName) || programFolder_.empty()) return std::filesystem::path(name);
  return std::filesystem::path(programFolder_ + "/" + name);
}

bool TransferQueue::LoadFile(std::u16string_view fileName) {
  if (fileName.empty()) return false;
  MarkupDocument doc;
  if (!doc.LoadFromFile(ResolvePath(fileName))) return false;

  std::deque<QueueItem> loaded;
  doc.Rewind();
  // The root element's name is not checked; only ITEM elements under it count.
  if (doc.SeekElement() && doc.Descend()) {
    while (doc.SeekElement(u"ITEM")) {
      QueueItem item = ReadItem(doc);
      item.id = nextId_++;
      loaded.push_back(std::move(item));
    }
  }
  ReplaceAll(std::move(loaded));
  return true;
}

QueueSaveResult TransferQueue::SaveFile(std::u16string_view fileName) {
  if (fileName.empty()) return QueueSaveResult::WriteFailed;
  const std::filesystem::path path = ResolvePath(fileName);
  const bool automatic = IsRelativeName(fileName);

  if (items_.empty()) {
    // An empty queue leaves no automatic file behind; a file the user named
    // is left alone.
    const Guard guard = automatic ? GuardUnreadable(path) : Guard::Unreadable;
    if (guard == Guard::Guessed && !keepOriginalBeforeRewrite(path.string())) {
      return QueueSaveResult::NothingToSave;
    }
    if (guard == Guard::Clear || guard == Guard::Guessed) {
      std::error_code error;
      const auto type = std::filesystem::symlink_status(path, error).type();
      if (type == std::filesystem::file_type::regular ||
          type == std::filesystem::file_type::symlink) {
        std::filesystem::remove(path, error);
      }
    }
    return QueueSaveResult::NothingToSave;
  }

  MarkupDocument doc;
  if (!doc.ReplaceText(kTemplate)) return QueueSaveResult::WriteFailed;
  doc.Rewind();
  if (!doc.SeekElement() || !doc.Descend()) return QueueSaveResult::WriteFailed;
  for (const QueueItem& item : items_) {
    const bool built = doc.AppendElement(u"ITEM") && doc.AppendChild(u"PATH", item.sourcePath) &&
                       doc.AppendChild(u"SIZE", item.isFolder() ? u"" : item.sizeText) &&
                       doc.AppendChild(u"SAVE", item.destinationFolder) &&
                       doc.AppendChild(u"DOWNLOAD", item.isDownload() ? u"1" : u"0") &&
                       doc.AppendChild(u"FOLDER", item.isFolder() ? u"1" : u"0");
    if (!built) return QueueSaveResult::WriteFailed;
  }

  // The user confirmed replacing a file of their choosing; the automatic file
  // was never shown to them.
  const Guard guard = GuardUnreadable(path);
  if (automatic && guard == Guard::Unreadable && MoveAside(path) == Guard::Stuck) {
    return QueueSaveResult::WriteFailed;
  }
  if (guard == Guard::Guessed && !keepOriginalBeforeRewrite(path.string())) {
    return QueueSaveResult::WriteFailed;
  }
  return doc.SaveToFile(path) ? QueueSaveResult::Saved : QueueSaveResult::WriteFailed;
}

}  // namespace velkaro
