// Pictures of the main window for review: connected to a real server, with a
// listing, a queue and a download under way. Written to the folder named by
// VELKARO_SCREENSHOT_DIR (scripts/screenshots.sh sets it); skipped without it.
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <string>

#include "engine/session/engine_assembly.h"
#include "fixtures/temp_dir.h"
#include "fixtures/vsftpd_server.h"
#include "platform/codepage.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/main_status_bar.h"
#include "ui/program_panes.h"
#include "ui/widgets/progress_bar.h"

namespace velkaro::test {
namespace {

namespace fs = std::filesystem;

// Runs the event loop in slices of up to 20 ms until done() holds, giving up after ms
// milliseconds; the longer default allows for a real server.
bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Writes size bytes of 'v' in 64 KiB chunks, trimming the last one. For example, 150000 bytes give
// 65536, 65536 and 18928.
void writeFile(const fs::path& path, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  std::string chunk(64 * 1024, 'v');
  for (std::size_t done = 0; done < size; done += chunk.size()) {
    out.write(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), size - done)));
  }
}

TEST(MainFrameRender, ConnectedWindowWithAListingAQueueAndADownload) {
  const char* dir = std::getenv("VELKARO_SCREENSHOT_DIR");
  // Needs both the output folder and an installed vsftpd; otherwise it skips instead of failing.
  if (!dir || !*dir) GTEST_SKIP() << "VELKARO_SCREENSHOT_DIR is not set";
  if (!VsftpdServer::available()) GTEST_SKIP() << "vsftpd is not installed";

  // Slow enough to catch the download half way.
  VsftpdServer server("anon_max_rate=400000\n");
  // Five entries in the server root, Korean and ASCII names mixed, which is why the wait below
  // asks for at least 5 rows.
  fs::create_directories(server.rootPath() / "자료실");
  fs::create_directories(server.rootPath() / "pub");
  // 8 MiB at the 400000 bytes per second cap takes about 21 seconds, long enough to grab the
  // window mid-download.
  writeFile(server.rootPath() / "release-0.9.7.tar.gz", 8 * 1024 * 1024);
  writeFile(server.rootPath() / "읽어보기.txt", 2300);
  writeFile(server.rootPath() / "changes.log", 51234);
  TempDir local;
  writeFile(local / "upload-me.zip", 120000);

  CMainFrame frame;
  AppSettings& settings = frame.settings();
  settings.lastServer = u"127.0.0.1";
  settings.lastPort = server.port();
  settings.lastRemote = fromUtf8(server.remoteRoot());
  settings.lastLocal = fromUtf8(local.str());
  // UTF-8 on, so the Korean names list correctly.
  settings.useUtf8 = true;
  EngineAssembly& engine = frame.engine();
  // The program's own panes and windows.
  plugProgramPanes(frame);
  frame.resize(1100, 720);
  frame.setPaneSizes({110, 300, 480});
  frame.show();

  ASSERT_TRUE(frame.runCommand(cmd::kConnect));
  ASSERT_TRUE(waitUntil([&] {
    return engine.remoteModel().rows().size() >= 5 && !frame.connection().busy();
  })) << frame.windowTitle().toStdString();

  const std::u16string remoteRoot = fromUtf8(server.remoteRoot());
  // The sizes are display strings with thousands separators, as the queue shows them.
  engine.queue().AddDownload(remoteRoot + u"/release-0.9.7.tar.gz", u"8,388,608",
                             fromUtf8(local.str()), false);
  engine.queue().AddDownload(remoteRoot + u"/changes.log", u"51,234", fromUtf8(local.str()),
                             false);
  engine.queue().AddUpload(fromUtf8((local / "upload-me.zip").string()), u"120,000", remoteRoot,
                           false);
  frame.updateCommands();
  ASSERT_TRUE(frame.runCommand(cmd::kStartTransfer));
  CProgressBar& bar = frame.mainStatusBar().progressBar();
  // Waits until the status bar's progress bar is shown and reads at least 10, so the picture shows
  // a download under way.
  ASSERT_TRUE(waitUntil([&] { return bar.isVisible() && bar.value() >= 10; }));

  const fs::path out = fs::path(dir) / "main_window.png";
  fs::create_directories(out.parent_path());
  // grab() renders the widget to a pixmap; a failed save fails the test.
  ASSERT_TRUE(frame.grab().save(QString::fromStdString(out.string())));
  std::cout << "main window: " << out.string() << "\n";
}

}  // namespace
}  // namespace velkaro::test
