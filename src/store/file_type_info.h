#pragma once
// Where the type column and the icon of a remote row come from. The desktop
// build answers from its MIME data and icon theme; PlainFileTypeInfo answers
// from the extension alone (command line and tests).
//
// Calls arrive on the session worker thread while a listing is read, and on
// the UI thread when the cache serves a folder, so implementations must be
// safe to call from both (answer from data prepared up front, or lock).
#include <string>
#include <string_view>

namespace velkaro {

struct FileTypeDesc {
  std::u16string typeName;
  int icon = 0;  // index into the implementation's icon table; negative reads as 0
};

class FileTypeInfo {
 public:
  virtual ~FileTypeInfo() = default;
  // Type name and icon of a folder.
  virtual FileTypeDesc folderType() = 0;
  // Type name and icon of files matching a pattern: "*." followed by an
  // extension ("*.pdf", "*.txt", "*." for a name ending in "."), or "*.*".
  virtual FileTypeDesc fileType(std::u16string_view pattern) = 0;
};

// Extension-only answers: folders are "파일 폴더" with icon kFolderIcon; files
// are the upper-cased extension followed by " 파일" ("PDF 파일"), or "파일"
// for "*.*" and "*.", with icon kFileIcon. Stateless, so any thread may call it.
class PlainFileTypeInfo : public FileTypeInfo {
 public:
  static constexpr int kFileIcon = 0;
  static constexpr int kFolderIcon = 1;

  FileTypeDesc folderType() override;
  FileTypeDesc fileType(std::u16string_view pattern) override;
};

}  // namespace velkaro
