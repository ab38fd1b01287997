/*
 * Shared setup for the local pane tests. LocalPaneRig builds a main window with a CLocalWnd
 * plugged into the local slot and points the pane at a RecordingDesktop, so opening files records
 * paths instead of starting programs. It then shows the window, opens the given folder and focuses
 * the list. Tests drive the pane through the rig and read the engine's local model directly
 * through names() and rowOf(). waitUntil pumps the Qt event loop until a condition holds, for work
 * the pane finishes later, and writeSized and qpath make and name the files on disk.
 */
#pragma once
// The local pane in a main window, on a folder tree of its own: what the
// local pane tests share.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "engine/session/engine_assembly.h"
#include "fixtures/temp_dir.h"
#include "platform/codepage.h"
#include "ui/command_ids.h"
#include "ui/local/local_desktop.h"
#include "ui/local/local_wnd.h"
#include "ui/main_frame.h"
#include "ui/models/local_folder_item_model.h"
#include "ui/qt_text.h"
#include "ui/widgets/sortable_list_view.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace velkaro::test {

namespace fs = std::filesystem;

// Returns false once more than ms milliseconds have passed. Each turn handles events for at most
// 20 ms, so the condition is checked again about that often; the default allows 20 seconds.
inline bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Any existing file at path is overwritten; a size of 0 gives an empty file.
inline void writeSized(const fs::path& path, std::size_t size, char fill = 'v') {
  std::ofstream out(path, std::ios::binary);
  const std::string bytes(size, fill);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline QString qpath(const fs::path& path) {
  return QString::fromStdString(path.string());
}

// What the pane would have handed to the desktop.
class RecordingDesktop : public LocalDesktop {
 public:
  bool openFile(const QString& path) override {
    files.push_back(path);
    return true;
  }
  bool openInTextEditor(const QString& path) override {
    edited.push_back(path);
    return true;
  }
  bool openFolder(const QString& path) override {
    folders.push_back(path);
    return true;
  }
  QStringList files, edited, folders;
};

// A window with the local pane plugged in, showing `folder`, active.
class LocalPaneRig {
 public:
  // The window must be active before the folder is shown and the list takes focus, so that later
  // key clicks reach the list; the final processEvents lets the pane finish drawing its rows.
  explicit LocalPaneRig(const fs::path& folder) {
    pane = new CLocalWnd(frame);
    frame.plugPane(CMainFrame::PaneSlot::Local, pane);
    pane->setDesktop(&desktop);
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    EXPECT_TRUE(pane->showFolder(qpath(folder)));
    list()->setFocus();
    QApplication::processEvents();
  }

  SortableListView* list() const { return pane->list(); }
  LocalFolderModel& model() { return frame.engine().localModel(); }

  QStringList names() {
    QStringList result;
    // Names come from the engine's model rows, not from the view, so they follow the model's own
    // order.
    for (const LocalRow& row : model().rows()) result.push_back(toQString(row.name));
    return result;
  }
  int rowOf(const QString& name) { return model().findRow(toU16(name)); }
  void select(const QStringList& names) {
    // The first name also becomes the current row; an empty list passes an empty current name.
    pane->selectNames(names, names.isEmpty() ? QString() : names.front());
  }

  CMainFrame frame;
  CLocalWnd* pane = nullptr;
  RecordingDesktop desktop;
};

}  // namespace velkaro::test
