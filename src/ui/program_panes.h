#pragma once
// Puts the program's panes into the main window's slots and gives it the
// dialogs it opens for the site list and the settings. The program calls it
// once, right after building the window; tests that want the whole program's
// window call it too.
namespace velkaro {

class CMainFrame;

void plugProgramPanes(CMainFrame& frame);

}  // namespace velkaro
