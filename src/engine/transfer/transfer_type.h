#pragma once
// Which FTP transfer type (TYPE A or TYPE I) a queued file travels in.
#include <string_view>

#include "store/app_settings.h"

namespace velkaro {

// The automatic type of a path: 'A' when the text after its last "." equals,
// ignoring letter case, one of the comma-separated extensions of asciiFile
// (read up to the first empty entry); 'I' otherwise, and always when the
// path has no "." after its first character or asciiFile is empty.
char autoTypeForPath(std::u16string_view path, std::u16string_view asciiFile);

// The letter the transfer uses: 'I' for Binary, 'A' for ASCII, the automatic
// type for Automatic.
char transferTypeLetter(TransferMode mode, char autoType);

}  // namespace velkaro
