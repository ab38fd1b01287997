// The queue run against a server that drops connections at random points:
// control and data connections, before and after the preliminary reply, in
// the middle of the data, before the final reply. Each round saves the queue
// to a file and loads it again, reconnects when the connection is gone and
// runs the queue, which resumes what was interrupted (downloads with REST,
// uploads with APPE). In the end every file must be byte-identical and no
// item may have left the queue before its file was whole.
//
// The faults come from a seeded generator: the seed is printed, and
// VELKARO_FAULT_SEED=<n> runs the same faults again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "fixtures/engine/engine_rig.h"
#include "fixtures/scripted_file_service.h"
#include "fixtures/temp_dir.h"
#include "store/size_text.h"
#include "transfer_test_support.h"

namespace velkaro::test::queuerun {
namespace {

constexpr int kDownloads = 100;
constexpr int kUploads = 40;
constexpr int kFaultPercent = 45;     // of the data commands
constexpr int kPasvDropPercent = 4;   // of the PASV commands
constexpr int kMaxFaultsPerFile = 6;  // then the file gets through
constexpr int kMaxRounds = 600;

std::uint64_t seedFromEnvironment() {
  const char* text = std::getenv("VELKARO_FAULT_SEED");
  return text && *text ? std::strtoull(text, nullptr, 10) : 20240611;
}

// 0 bytes to a few hundred KiB, most of them small.
std::size_t randomSize(std::mt19937_64& random) {
  switch (random() % 10) {
    case 0: return 0;
    case 1:
    case 2:
    case 3: return 1 + random() % 4096;
    case 4:
    case 5:
    case 6:
    case 7: return 4096 + random() % (60 * 1024);
    default: return 64 * 1024 + random() % (336 * 1024);
  }
}

struct Transfer {
  bool download;
  std::string name;       // "d007.bin"
  std::string remote;     // "/files/d007.bin" or "/up/u007.bin"
  std::u16string source;  // what the queue item holds
  std::string content;
};

struct KeptItem {
  std::u16string source, size, destination;
  std::uint32_t kind;
  bool operator==(const KeptItem&) const = default;
};

std::vector<KeptItem> kept(const std::vector<QueueItem>& items) {
  std::vector<KeptItem> out;
  for (const QueueItem& i : items)
    out.push_back({i.sourcePath, i.sizeText, i.destinationFolder, i.kindFlags});
  return out;
}

// One whole run with faults of the given kinds (and drops at PASV).
void runWithFaults(std::span<const ServiceFault> kinds) {
  const std::uint64_t seed = seedFromEnvironment();
  std::printf("fault injection seed %llu (VELKARO_FAULT_SEED)\n",
              static_cast<unsigned long long>(seed));
  std::mt19937_64 random(seed);

  TempDir dir;
  const std::filesystem::path down = dir / "down", up = dir / "up";
  std::filesystem::create_directories(down);
  std::filesystem::create_directories(up);

  std::map<std::string, std::uint64_t> uploadSizes;  // remote path -> local size
  std::map<std::string, int> faultsPerFile;
  ScriptedFileService service([&](const ServiceCommand& command) -> ServiceFaultChoice {
    if (command.verb == "PASV") {
      return {random() % 100 < kPasvDropPercent ? ServiceFault::DropAtPasv : ServiceFault::None};
    }
    int& faults = faultsPerFile[command.path];
    if (faults >= kMaxFaultsPerFile || random() % 100 >= kFaultPercent) return {};
    ++faults;
    const ServiceFault fault = kinds[random() % kinds.size()];
    const std::uint64_t left =
        command.verb == "RETR" ? command.toSend : uploadSizes[command.path] - command.offset;
    return {fault, left == 0 ? 0 : random() % left};
  });

  std::vector<Transfer> transfers;
  for (int i = 0; i < kDownloads + kUploads; ++i) {
    const bool download = i < kDownloads;
    char name[32];
    std::snprintf(name, sizeof name, "%c%03d.bin", download ? 'd' : 'u', i);
    const std::string content = patterned(randomSize(random), static_cast<std::uint32_t>(i + 1));
    Transfer t{download, name, (download ? "/files/" : "/up/") + std::string(name), {}, content};
    if (download) {
      service.setFile(t.remote, content);
      t.source = fromUtf8(t.remote);
    } else {
      writeFileBytes(up / name, content);
      uploadSizes[t.remote] = content.size();
      t.source = widePath(up / name);
    }
    transfers.push_back(std::move(t));
  }
  std::shuffle(transfers.begin(), transfers.end(), random);

  ScriptedFtpServer server(service.script(), ScriptedFtpServer::EveryConnection{});
  EngineRig rig{{.memoryPanes = true}};
  rig.pointAt(server);
  rig.panes.local = widePath(down);
  // Nobody answers the file-exists dialog: after its time it resumes where
  // that is possible and overwrites otherwise, as on an unattended machine.
  rig.ui.call([&] {
    for (const Transfer& t : transfers) {
      const std::u16string size = formatSizeText(t.content.size());
      if (t.download) {
        rig.queue->AddDownload(t.source, size, widePath(down), false);
      } else {
        rig.queue->AddUpload(t.source, size, u"/up", false);
      }
    }
  });
  ASSERT_EQ(rig.queueItems().size(), transfers.size());

  // A transfer whose item has left the queue must be complete.
  auto whole = [&](const Transfer& t) {
    if (t.download) {
      return std::filesystem::exists(down / t.name) && readFileBytes(down / t.name) == t.content;
    }
    return service.file(t.remote) == t.content;
  };

  const std::u16string queueFile = widePath(dir / "faults.que");
  const auto started = std::chrono::steady_clock::now();
  int rounds = 0, logIns = 0, failedLogIns = 0, itemFailures = 0;
  std::set<std::string> lost;
  for (; rounds < kMaxRounds; ++rounds) {
    std::vector<QueueItem> before = rig.queueItems();
    if (before.empty()) break;

    // Through the queue file, as between two program runs.
    bool reloaded = false;
    rig.ui.call([&] {
      reloaded = rig.queue->SaveFile(queueFile) == QueueSaveResult::Saved &&
                 rig.queue->LoadFile(queueFile);
    });
    ASSERT_TRUE(reloaded) << "round " << rounds;
    ASSERT_EQ(kept(rig.queueItems()), kept(before)) << "round " << rounds;

    if (!rig.session->connected()) {
      rig.settings.pasv = rounds % 4 != 3;  // now and then active connections
      ++logIns;
      if (!rig.logIn()) {
        ++failedLogIns;
        ASSERT_LT(failedLogIns, 20) << "the log-on keeps failing";
        continue;
      }
    }
    // The remote list shows what the server holds, so uploads can resume.
    rig.panes.remoteRows.clear();
    for (const auto& [path, bytes] : service.files()) {
      if (path.rfind("/up/", 0) == 0) {
        rig.panes.remoteRows[fromUtf8(path.substr(4))] = formatSizeText(bytes.size());
      }
    }

    ASSERT_EQ(rig.runQueue(), 1) << "the queue run did not end (round " << rounds << ")";

    std::set<std::u16string> queued;
    for (const QueueItem& item : rig.queueItems()) {
      queued.insert(item.sourcePath);
      itemFailures += item.statusText == u"Error";
    }
    for (const Transfer& t : transfers) {
      if (queued.count(t.source) == 0 && !whole(t) && lost.insert(t.name).second) {
        ADD_FAILURE() << t.name << " left the queue in round " << rounds << " but is not whole ("
                      << (t.download ? "local" : "remote") << " size "
                      << (t.download ? (std::filesystem::exists(down / t.name)
                                            ? std::filesystem::file_size(down / t.name)
                                            : 0)
                                     : service.file(t.remote).value_or("").size())
                      << " of " << t.content.size() << ")";
      }
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  EXPECT_TRUE(rig.queueItems().empty())
      << rig.queueItems().size() << " items left after " << rounds << " rounds";
  int identical = 0;
  for (const Transfer& t : transfers) identical += whole(t);
  EXPECT_EQ(identical, static_cast<int>(transfers.size()));
  EXPECT_TRUE(lost.empty());

  int resumes = 0;
  for (const std::string& line : server.received()) {
    resumes += line.rfind("REST ", 0) == 0 || line.rfind("APPE ", 0) == 0;
  }
  int faults = 0;
  std::string byKind;
  for (const auto& [fault, count] : service.faultsInjected()) {
    faults += count;
    byKind += std::string("\n  ") + serviceFaultName(fault) + ": " + std::to_string(count);
  }
  std::printf(
      "fault injection: %zu transfers (%d downloads, %d uploads), %d data commands, %d faults "
      "injected, %d items failed and retried, %d resumes (REST/APPE), %d rounds, %d log-ons, "
      "%d identical files, %.1f s%s\n",
      transfers.size(), kDownloads, kUploads, service.transferCommands(), faults, itemFailures,
      resumes, rounds, logIns, identical, seconds, byKind.c_str());
}

TEST(QueueRunFaultInjection, InterruptedTransfersResumeToIdenticalFilesAndNoItemIsLost) {
  static constexpr ServiceFault kKinds[] = {
      ServiceFault::DropBeforeReply, ServiceFault::RefuseData,   ServiceFault::DropAfterPreliminary,
      ServiceFault::DropMidData,     ServiceFault::ResetMidData, ServiceFault::DropBeforeFinal};
  runWithFaults(kKinds);
}

// The same with data connections that break while the control connection
// stays (the server answers "426").
TEST(QueueRunFaultInjection, AlsoWithDataConnectionsBrokenUnderALiveControlConnection) {
  static constexpr ServiceFault kKinds[] = {
      ServiceFault::DropBeforeReply, ServiceFault::RefuseData,   ServiceFault::DropAfterPreliminary,
      ServiceFault::DropMidData,     ServiceFault::ResetMidData, ServiceFault::AbortMidData,
      ServiceFault::DropBeforeFinal};
  runWithFaults(kKinds);
}

// When the data connection breaks (reset by the server, which then answers
// "426" on the control connection) the transfer fails at once, but its final
// reply is still owed. Taken as the next command's reply, it would fail the
// next item although nothing was wrong with it and keep the replies one
// behind for the rest of the connection (each PASV getting the answer of the
// one before), so every further item of the run would fail too.
TEST(QueueRunFaultInjection, FinalReplyOfATransferBrokenOnTheDataSideIsNotTakenForTheNextCommand) {
  struct Case {
    const char* label;
    bool download;
  };
  for (const Case& c : {Case{"download", true}, Case{"upload", false}}) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // Big enough for an upload to be still sending when the data connection breaks.
    const std::string body = patterned(4 << 20, 3);
    writeFileBytes(dir / "a.bin", body);
    auto breakingTransfer = [&](const std::string&, ScriptedConnection& conn) {
      conn.send("150 Opening BINARY mode data connection.\r\n");
      if (!conn.acceptData()) return;
      if (c.download) {
        conn.sendData(std::string_view(body).substr(0, 1000));
      } else {
        conn.receiveDataUpTo(1000);
      }
      conn.resetData();
      conn.sleepMs(300);  // the next command is on its way by now
      conn.send("426 Connection closed; transfer aborted.\r\n");
    };
    Script script = loggedInScript();
    script.on("TYPE I", "200 Binary.\r\n");
    if (c.download) {
      script.on("PASV", DataSide::pasv())
          .on("RETR /home/u/a.bin", breakingTransfer)
          .on("PASV", DataSide::pasv())
          .on("RETR /home/u/b.bin", DataSide().sendBody("bbbb"));
    } else {
      // An upload asks the server for the size of the exact name first, and
      // for it again afterwards to check what arrived.
      script.on("SIZE /home/u/a.bin", "550 No such file.\r\n")
          .on("PASV", DataSide::pasv())
          .on("STOR /home/u/a.bin", breakingTransfer)
          .on("SIZE /home/u/b.bin", "550 No such file.\r\n")
          .on("PASV", DataSide::pasv())
          .on("STOR /home/u/b.bin", DataSide().receiveBody(std::make_shared<std::string>()))
          .on("SIZE /home/u/b.bin", "213 4\r\n");
    }
    ScriptedFtpServer server(std::move(script));
    EngineRig rig{{.memoryPanes = true}};
    rig.pointAt(server);
    rig.panes.local = widePath(dir.path());
    writeFileBytes(dir / "b.bin", "bbbb");
    ASSERT_TRUE(rig.logIn());
    rig.ui.call([&] {
      if (c.download) {
        rig.queue->AddDownload(u"/home/u/a.bin", formatSizeText(body.size()), widePath(dir.path()),
                               false);
        rig.queue->AddDownload(u"/home/u/b.bin", u"4", widePath(dir.path() / "b"), false);
      } else {
        rig.queue->AddUpload(widePath(dir / "a.bin"), u"1", u"/home/u", false);
        rig.queue->AddUpload(widePath(dir / "b.bin"), u"4", u"/home/u", false);
      }
    });
    std::filesystem::create_directories(dir / "b");

    EXPECT_EQ(rig.runQueue(), 1);
    const std::vector<QueueItem> left = rig.queueItems();
    EXPECT_EQ(left.size(), 1u);  // b went through; a stays, marked failed
    EXPECT_EQ(left.empty() ? u"" : left[0].statusText, u"Error");
    EXPECT_EQ(commandsStartingWith(server, c.download ? "RETR" : "STOR").size(), 2u);
    if (c.download) {
      EXPECT_EQ(readFileBytes(dir / "b" / "b.bin"), "bbbb");
    }
  }
}

}  // namespace
}  // namespace velkaro::test::queuerun
