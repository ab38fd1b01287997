// How the local pane copes with a burst of new files in the folder it shows
// (a download writing many small files): a thread writes the files while the
// window (offscreen, the real main window with the local pane) goes on; a
// 5 ms heartbeat timer on the UI thread measures the longest stall, and the
// folder's re-reads are counted from the model's notifications.
// Prints `name value unit` lines, medians over the runs:
//   local_burst_<n>_longest_stall   ms   (target: under 100 ms)
//   local_burst_<n>_rereads         count
//   local_burst_<n>_write_time      ms
//   local_reread_<n>_model          ms   (one re-read of the folder by the model)
//   local_reread_<n>_pane           ms   (the same through the pane, selection kept)
//
// Usage: local_burst_bench [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/session/engine_assembly.h"
#include "fixtures/temp_dir.h"
#include "ui/icon_theme.h"
#include "ui/local/local_folder_watcher.h"
#include "ui/local/local_wnd.h"
#include "ui/main_frame.h"

namespace velkaro::bench {
namespace {

namespace fs = std::filesystem;

class RereadCounter : public LocalModelListener {
 public:
  explicit RereadCounter(LocalFolderModel& model) : subscription_(model.subscribe(*this)) {}
  void localModelChanged(const LocalModelChange& change) override {
    if (change.kind == LocalModelChange::Kind::RowsReset) ++rereads;
  }
  int rereads = 0;

 private:
  Subscription subscription_;
};

struct Run {
  qint64 longestStall = 0;
  int rereads = 0;
  qint64 writeMs = 0;
  qint64 rereadMs = 0;
  qint64 paneRereadMs = 0;
};

Run burst(int files) {
  test::TempDir dir;
  CMainFrame frame;
  auto* pane = new CLocalWnd(frame);
  frame.plugPane(CMainFrame::PaneSlot::Local, pane);
  frame.resize(1100, 720);
  frame.show();
  pane->showFolder(QString::fromStdString(dir.str()));
  QApplication::processEvents();
  RereadCounter counter(frame.engine().localModel());

  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longest = 0;
  QTimer beat;
  beat.setInterval(5);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  clock.start();
  beat.start();

  std::atomic<bool> written{false};
  std::thread writer([&] {
    const std::string bytes(100, 'b');
    for (int i = 0; i < files; ++i) {
      std::ofstream out(dir.path() / ("file-" + std::to_string(i) + ".dat"), std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    written = true;
  });
  while (!written) QApplication::processEvents(QEventLoop::AllEvents, 5);
  Run run;
  run.writeMs = clock.elapsed();
  writer.join();
  QElapsedTimer settle;
  settle.start();
  while ((frame.engine().localModel().rowCount() < files || pane->watcher().pending()) &&
         settle.elapsed() < 60000) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  beat.stop();
  run.longestStall = std::max(longest, clock.elapsed() - last);
  run.rereads = counter.rereads;
  // One re-read of the full folder by itself, and with the view's reset.
  QElapsedTimer reread;
  reread.start();
  frame.engine().localModel().refresh();
  run.rereadMs = reread.elapsed();
  reread.restart();
  pane->refreshKeepingSelection();
  QApplication::processEvents();
  run.paneRereadMs = reread.elapsed();
  return run;
}

template <class T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace
}  // namespace velkaro::bench

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  velkaro::useDesktopIconTheme();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  for (int files : {10000, 50000}) {
    std::vector<qint64> stalls, writes, modelRereads, paneRereads;
    std::vector<int> rereads;
    for (int i = 0; i < runs; ++i) {
      const velkaro::bench::Run run = velkaro::bench::burst(files);
      stalls.push_back(run.longestStall);
      writes.push_back(run.writeMs);
      rereads.push_back(run.rereads);
      modelRereads.push_back(run.rereadMs);
      paneRereads.push_back(run.paneRereadMs);
    }
    std::printf("local_burst_%d_longest_stall %lld ms\n", files,
                static_cast<long long>(velkaro::bench::median(stalls)));
    std::printf("local_burst_%d_rereads %d count\n", files, velkaro::bench::median(rereads));
    std::printf("local_burst_%d_write_time %lld ms\n", files,
                static_cast<long long>(velkaro::bench::median(writes)));
    std::printf("local_reread_%d_model %lld ms\n", files,
                static_cast<long long>(velkaro::bench::median(modelRereads)));
    std::printf("local_reread_%d_pane %lld ms\n", files,
                static_cast<long long>(velkaro::bench::median(paneRereads)));
  }
  return 0;
}
