#pragma once
// Icons come from the desktop's icon theme by their freedesktop names. The
// Tango theme (installed with the program's packages) fills in what the
// desktop's theme lacks, and stands in for a theme where the session names
// none (a bare X server, the offscreen platform of the tests).
namespace velkaro {

void useDesktopIconTheme();

}  // namespace velkaro
