// How long the window's thread stops answering while the program works: a
// 5 ms heartbeat timer runs on the UI thread of a real main window (offscreen,
// with list views over the remote folder and the queue) and the longest gap
// between two beats is the stall. Scenarios:
//   download_1gib   a 1 GiB file from a local vsftpd into /dev/shm (or /tmp)
//   list_100k       a folder of 100 000 entries from the scripted server,
//                   shown and then sorted by size
//   slow_rename_*   a rename on a server that answers RNFR after 3 s, run
//                   inline on the UI thread and as a pane command on the
//                   worker (FtpSession::submitPaneCommand)
// Each runs on an idle machine and again while one core is kept busy by a
// CPU-bound process pinned to it (taskset), started and stopped here.
// Prints `name value unit` lines: the median over the runs of the longest
// stall. Target: under 100 ms.
//
// Usage: ui_stall_bench [runs [scenario]]   (QT_QPA_PLATFORM=offscreen is set
// here; a scenario name, e.g. list_100k, runs only the scenarios it starts)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/remote/remote_operations.h"
#include "engine/session/engine_assembly.h"
#include "fixtures/generated_listing.h"
#include "fixtures/scripted_ftp_server.h"
#include "fixtures/temp_dir.h"
#include "fixtures/vsftpd_server.h"
#include "platform/codepage.h"
#include "ui/command_ids.h"
#include "ui/icon_theme.h"
#include "ui/main_frame.h"
#include "ui/program_panes.h"
#include "ui/remote/remote_wnd.h"
#include "ui/widgets/sortable_list_view.h"

namespace velkaro::bench {
namespace {

namespace fs = std::filesystem;
using test::Script;
using test::ScriptedFtpServer;

// The longest gap between beats of a 5 ms timer while it runs.
class Heartbeat {
 public:
  Heartbeat() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.elapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
  }
  void start() {
    clock_.start();
    last_ = 0;
    longest_ = 0;
    timer_.start();
  }
  qint64 stop() {
    timer_.stop();
    return std::max(longest_, clock_.elapsed() - last_);
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

bool waitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// One core kept busy by a pinned, CPU-bound child process.
class BusyCore {
 public:
  BusyCore() {
    pid_ = ::fork();
    if (pid_ == 0) {
      // Ends with the benchmark, also when that is killed.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::execlp("taskset", "taskset", "-c", "0", "sh", "-c", "while :; do :; done", nullptr);
      ::_exit(127);
    }
  }
  ~BusyCore() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

// The main window with list views over the remote folder and the queue, with
// a program folder of its own as the program has (settings file, folder
// cache files).
struct ProgramFolder {
  test::TempDir dir;
  AppSettings settings;
  ProgramFolder() { settings.programFolder = dir.path().string(); }
};

struct Window : ProgramFolder {
  CMainFrame frame{settings, (dir.path() / "Velkaro.ini").string()};
  Window() {
    // The program's own window: local pane, remote pane, queue window.
    plugProgramPanes(frame);
    remoteView = static_cast<CRemoteWnd*>(frame.remotePane())->list();
    frame.resize(1100, 720);
    frame.show();
  }
  bool connect(std::uint16_t port, const std::u16string& folder) {
    frame.settings().lastServer = u"127.0.0.1";
    frame.settings().lastPort = port;
    frame.settings().lastRemote = folder;
    // Idle and connected is not enough: the session is idle between the jobs
    // of the log-on chain too. The start folder's listing ends it.
    bool listed = false;
    const QMetaObject::Connection watch =
        QObject::connect(&frame, &CMainFrame::listingEnded, [&listed] { listed = true; });
    frame.runCommand(cmd::kConnect);
    const bool ready = waitUntil(
        [&] { return listed && frame.connection().connected() && !frame.connection().busy(); },
        60000);
    QObject::disconnect(watch);
    return ready;
  }
  bool idle() { return !frame.connection().busy(); }
  SortableListView* remoteView = nullptr;
};

qint64 downloadOneGib() {
  test::VsftpdServer server;
  const fs::path big = server.rootPath() / "big.bin";
  {
    std::ofstream out(big, std::ios::binary);
    out.seekp((1LL << 30) - 1);
    out.put('\0');
  }
  const fs::path target = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path landing = target / ("velkaro-stall-" + std::to_string(::getpid()));
  fs::create_directories(landing);
  Window window;
  window.frame.settings().lastLocal = fromUtf8(landing.string());
  qint64 stall = -1;
  if (window.connect(server.port(), fromUtf8(server.remoteRoot()))) {
    window.frame.engine().queue().AddDownload(fromUtf8(server.remotePath("big.bin")),
                                              u"1,073,741,824", fromUtf8(landing.string()), false);
    window.frame.updateCommands();
    Heartbeat beat;
    beat.start();
    window.frame.runCommand(cmd::kStartTransfer);
    const bool done = waitUntil([&] { return window.idle(); }, 300000);
    stall = beat.stop();
    if (!done || fs::file_size(landing / "big.bin") != (1ULL << 30)) stall = -1;
  }
  fs::remove_all(landing);
  return stall;
}

qint64 listHundredThousand() {
  constexpr std::size_t kEntries = 100000;
  Script script;
  script.greet("220 ready\r\n")
      .on("USER", "331 password\r\n")
      .on("PASS", "230 in\r\n")
      .on("PWD", "257 \"/big\"\r\n")
      .on("PWD", "257 \"/big\"\r\n")
      .on("PASV", {test::Action::call([](const std::string&, test::ScriptedConnection& c) {
            c.send(c.openPassive());
          })})
      .on("LIST", test::sendGeneratedListing(kEntries, test::shortFileLine))
      .otherwise("200 ok\r\n");
  ScriptedFtpServer server(script);
  Window window;
  window.frame.settings().lastLocal = fromUtf8(fs::temp_directory_path().string());
  Heartbeat beat;
  beat.start();
  qint64 stall = -1;
  if (window.connect(server.port(), u"") &&
      waitUntil([&] { return window.frame.engine().remoteModel().rows().size() == kEntries; },
                60000)) {
    // Sorted by size, then by name back again, as a user clicks headings.
    window.remoteView->requestSort(1, Qt::DescendingOrder);
    QApplication::processEvents();
    window.remoteView->requestSort(0, Qt::AscendingOrder);
    QApplication::processEvents();
    stall = beat.stop();
  }
  return stall;
}

qint64 slowRename(bool onWorker) {
  Script script;
  script.greet("220 ready\r\n")
      .on("USER", "331 password\r\n")
      .on("PASS", "230 in\r\n")
      .on("PWD", "257 \"/\"\r\n")
      .on("PWD", "257 \"/\"\r\n")
      .on("PASV", {test::Action::call([](const std::string&, test::ScriptedConnection& c) {
            c.send(c.openPassive());
          })})
      .on("LIST", test::sendGeneratedListing(3, test::shortFileLine))
      .on("RNFR", test::Action::late(3000, "350 ready\r\n"))
      .on("RNTO", "250 renamed\r\n")
      .otherwise("200 ok\r\n");
  ScriptedFtpServer server(script);
  Window window;
  window.frame.settings().lastLocal = fromUtf8(fs::temp_directory_path().string());
  if (!window.connect(server.port(), u"") ||
      !waitUntil([&] { return window.frame.engine().remoteModel().rows().size() == 3; }, 10000)) {
    return -1;
  }
  Heartbeat beat;
  beat.start();
  EngineAssembly& engine = window.frame.engine();
  QTimer::singleShot(0, [&] {
    if (onWorker) {
      // As a pane command on the worker.
      engine.session().submitPaneCommand([&] { return engine.operations().renameEntry(u"f0", u"g0"); });
    } else {
      // Inline on the UI thread, as the commands ran so far.
      engine.operations().renameEntry(u"f0", u"g0");
    }
  });
  waitUntil([&] { return server.received().size() >= 8 && window.idle(); }, 10000);
  QApplication::processEvents();
  return beat.stop();
}

qint64 median(std::vector<qint64> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

const char* onlyScenario = "";

void report(const char* name, const std::function<qint64()>& scenario, int runs, bool busy) {
  if (std::string_view(name).substr(0, std::strlen(onlyScenario)) != onlyScenario) return;
  std::vector<qint64> stalls;
  for (int i = 0; i < runs; ++i) {
    std::unique_ptr<BusyCore> hog;
    if (busy) hog = std::make_unique<BusyCore>();
    stalls.push_back(scenario());
  }
  std::printf("ui_stall_%s%s %lld ms\n", name, busy ? "_one_core_busy" : "",
              static_cast<long long>(median(stalls)));
  std::fflush(stdout);
}

}  // namespace
}  // namespace velkaro::bench

int main(int argc, char** argv) {
  using namespace velkaro::bench;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  if (argc > 2) onlyScenario = argv[2];
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  velkaro::useDesktopIconTheme();
  for (bool busy : {false, true}) {
    report("download_1gib", downloadOneGib, runs, busy);
    report("list_100k", listHundredThousand, runs, busy);
    report("slow_rename_inline", [] { return slowRename(false); }, runs, busy);
    report("slow_rename_pane_command", [] { return slowRename(true); }, runs, busy);
  }
  return 0;
}
