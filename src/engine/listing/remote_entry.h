#pragma once
// One parsed line of a remote folder listing. The name stays in the bytes the
// server sent (UTF-8 or the ANSI code page) until the pane row is built.
#include <cstdint>
#include <string>

#include "store/remote_item_flags.h"

namespace velkaro {

struct RemoteEntry {
  std::string name;          // wire bytes, without any link target
  bool mayEnter = false;     // CWD works: folder or symbolic link
  bool mayRetrieve = false;  // RETR works: file or symbolic link
  std::int64_t size = -1;    // bytes; -1 when the line gave no usable size
  int year = 0;              // four digits; 0 when the line gave no date
  int month = 0;             // 1..12; 0 when no date
  int day = 0;               // 0 when no date
  int hour = 0;              // 0..23; -1 when the line gave a year instead of a time
  int minute = 0;
  std::string permissions;  // first token of a Unix line verbatim; empty otherwise

  bool isLink() const { return mayEnter && mayRetrieve; }
  bool isFolder() const { return mayEnter && !mayRetrieve; }
  // Devices, pipes and sockets have neither flag and are shown like files.
  bool isFileLike() const { return !mayEnter; }

  bool operator==(const RemoteEntry&) const = default;
};

}  // namespace velkaro
