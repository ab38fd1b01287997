#pragma once
// A main window with the queue window plugged in, its program folder a
// temporary one (the queue file and the settings file live there).
#include <QApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/session/engine_assembly.h"
#include "fixtures/temp_dir.h"
#include "platform/codepage.h"
#include "store/app_settings.h"
#include "store/app_settings_store.h"
#include "ui/main_frame.h"
#include "ui/queue/queue_wnd.h"
#include "ui/widgets/sortable_list_view.h"

namespace velkaro::test {

inline bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

class QueueWindowHarness {
 public:
  QueueWindowHarness() { open(); }

  // A new window over the same program folder (the program started again).
  void reopen() {
    frame_.reset();
    open();
  }
  void close() { frame_.reset(); }

  CMainFrame& frame() { return *frame_; }
  CQueueWnd& window() { return *window_; }
  TransferQueue& queue() { return frame_->engine().queue(); }
  const TempDir& folder() const { return dir_; }
  std::filesystem::path queueFile() const { return dir_ / "queuelist.que"; }
  std::string iniPath() const { return settingsIniPath(dir_.str()); }
  AppSettings& settings() { return settings_; }

  // Uploads "<folder>/f0" ... to "/up", each 1,000 bytes.
  void addFiles(int count) {
    for (int i = 0; i < count; ++i) {
      queue().AddUpload(name(i), u"1,000", u"/up", false);
    }
  }
  static std::u16string name(int i) { return u"/data/f" + fromUtf8(std::to_string(i)); }

  // The source paths in queue order, as indices of name().
  std::vector<int> order() {
    std::vector<int> out;
    for (const QueueItem& item : queue().items()) {
      out.push_back(std::stoi(toUtf8(item.sourcePath.substr(7))));
    }
    return out;
  }

 private:
  void open() {
    settings_ = AppSettings{};
    settings_.programFolder = dir_.str();
    frame_ = std::make_unique<CMainFrame>(settings_, settingsIniPath(dir_.str()));
    window_ = new CQueueWnd(*frame_);
    frame_->plugPane(CMainFrame::PaneSlot::Queue, window_);
  }

  TempDir dir_;
  AppSettings settings_;
  std::unique_ptr<CMainFrame> frame_;
  CQueueWnd* window_ = nullptr;
};

}  // namespace velkaro::test
