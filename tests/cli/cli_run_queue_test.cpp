// run-queue against vsftpd: the engine's queue run over a queue file, the
// file-exists answers of --exists, and the queue file written back with only
// the items that did not finish.
#include <gtest/gtest.h>

#include "cli_vsftpd_fixture.h"
#include "platform/codepage.h"
#include "store/transfer_queue.h"

namespace velkaro::test::cli {
namespace {

// One queue entry as writeQueue renders it. For a folder, size is left out of the file.
struct Item {
  std::string path;  // download: remote path; upload: local path
  std::string save;  // download: local folder; upload: remote folder
  bool download = true;
  bool folder = false;
  std::uint64_t size = 0;
};

// Emits the tag layout the queue loader reads. Each item carries PATH, SIZE, SAVE, and 1/0 flags
// for DOWNLOAD and FOLDER, inside a single QUEUE element.
void writeQueue(const fs::path& file, const std::vector<Item>& items) {
  std::string text = "<QUEUE>\n";
  for (const Item& item : items) {
    text += "<ITEM>\n<PATH>" + item.path + "</PATH>\n<SIZE>" +
            (item.folder ? "" : std::to_string(item.size)) + "</SIZE>\n<SAVE>" + item.save +
            "</SAVE>\n<DOWNLOAD>" + (item.download ? "1" : "0") + "</DOWNLOAD>\n<FOLDER>" +
            (item.folder ? "1" : "0") + "</FOLDER>\n</ITEM>\n";
  }
  writeFileBytes(file, text + "</QUEUE>\n");
}

// The source paths the queue file holds, head first.
std::vector<std::string> queued(const fs::path& file) {
  TransferQueue queue;
  // A failed load is recorded as a test failure and yields an empty list, so callers comparing
  // contents fail too.
  EXPECT_TRUE(queue.LoadFile(fromUtf8(file.string()))) << file;
  std::vector<std::string> paths;
  for (const QueueItem& item : queue.items()) paths.push_back(toUtf8(item.sourcePath));
  return paths;
}

TEST_F(CliVsftpd, RunQueueTransfersAndKeepsOnlyTheFailedItem) {
  const std::string a = patterned(300000, 21);
  const std::string up = patterned(123457, 22);
  fs::create_directories(remoteFile("sub"));
  fs::create_directories(remoteFile("incoming"));
  fs::create_directories(remoteFile("tree/inner"));
  writeFileBytes(remoteFile("sub/a.bin"), a);
  writeFileBytes(remoteFile("tree/t1.bin"), "t1");
  writeFileBytes(remoteFile("tree/inner/t2.bin"), "t2");
  writeFileBytes(local / "up.bin", up);
  fs::create_directories(local / "in");
  const std::string root = server->remoteRoot();
  const std::string missing = root + "/sub/missing.bin";
  // The items are a file download, a download of a file never created, an upload, and a folder
  // download of tree (two files, one in a subfolder).
  writeQueue(local / "jobs.que",
             {{root + "/sub/a.bin", (local / "in").string(), true, false, a.size()},
              {missing, (local / "in").string(), true, false, 10},
              {(local / "up.bin").string(), root + "/incoming", false, false, up.size()},
              {root + "/tree", (local / "in").string(), true, true}});

  CliResult r = cli({url(), "run-queue", "jobs.que"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);  // one item failed
  // The three downloads are a.bin plus t1.bin and t2.bin from the folder. The missing file is the
  // one failure and the only item kept.
  EXPECT_EQ(r.out, "downloaded 3, uploaded 1, failed 1, left in the queue 1\n");
  EXPECT_TRUE(sameBytes(readFileBytes(local / "in" / "a.bin"), a));
  EXPECT_TRUE(sameBytes(readFileBytes(remoteFile("incoming/up.bin")), up));
  EXPECT_EQ(readFileBytes(local / "in" / "tree" / "t1.bin"), "t1");
  EXPECT_EQ(readFileBytes(local / "in" / "tree" / "inner" / "t2.bin"), "t2");
  // The expected text is the failure message for the missing download, compared in UTF-8.
  EXPECT_NE(r.err.find(toUtf8(u"파일이 없거나 다운로드 권한이 없습니다.")), std::string::npos)
      << r.err;
  // Finished items are dropped. The file is rewritten with only the failed item's source path.
  EXPECT_EQ(queued(local / "jobs.que"), std::vector<std::string>{missing});
}

TEST_F(CliVsftpd, RunQueueThatFinishesEverythingLeavesAnEmptyQueueFile) {
  writeFileBytes(remoteFile("x.bin"), "xx");
  writeQueue(local / "q.que", {{server->remotePath("x.bin"), local.str(), true, false, 2}});
  CliResult r = cli({url(), "run-queue", (local / "q.que").string()});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  EXPECT_EQ(readFileBytes(local / "x.bin"), "xx");
  EXPECT_TRUE(queued(local / "q.que").empty()) << readFileBytes(local / "q.que");
}

TEST_F(CliVsftpd, RunQueueWithoutAReadableQueueFileDoesNotConnect) {
  writeFileBytes(local / "bad.que", "<QUEUE><ITEM>");
  // Nothing listens on closedPort, so any attempt to connect would fail. The expected message
  // shows the queue file is read, and rejected, before that.
  CliResult r =
      cli({ftpUrl("127.0.0.1:" + std::to_string(closedPort()), "/"), "run-queue", "bad.que"});
  EXPECT_EQ(r.exitCode, 1) << describe(r);
  EXPECT_NE(r.err.find("cannot read the queue file bad.que"), std::string::npos) << r.err;
  // A queue file that cannot be read is left byte for byte as it was.
  EXPECT_EQ(readFileBytes(local / "bad.que"), "<QUEUE><ITEM>");
}

// option is the --exists answer; result is how each local file must look afterwards.
struct ExistsCase {
  const char* option;  // nullptr: no --exists
  enum { Whole, Resumed, Untouched } result;
};

class CliRunQueueExists : public CliVsftpd, public ::testing::WithParamInterface<ExistsCase> {};

TEST_P(CliRunQueueExists, AnswersForEveryFileThatIsThere) {
  const std::string body = patterned(200000, 31);
  // Each local file starts as the first 50000 bytes of a wrong body, while the remote copy is
  // 200000 bytes.
  const std::string start(50000, 'L');
  for (const char* name : {"one.bin", "two.bin"}) {
    writeFileBytes(remoteFile(name), body);
    writeFileBytes(local / name, start);
  }
  writeQueue(local / "q.que",
             {{server->remotePath("one.bin"), local.str(), true, false, body.size()},
              {server->remotePath("two.bin"), local.str(), true, false, body.size()}});
  std::vector<std::string> args = {url(), "run-queue", "q.que"};
  if (GetParam().option) {
    args.push_back("--exists");
    args.push_back(GetParam().option);
  }
  CliResult r = cli(args);
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  for (const char* name : {"one.bin", "two.bin"}) {
    const std::string now = readFileBytes(local / name);
    switch (GetParam().result) {
      case ExistsCase::Whole: EXPECT_TRUE(sameBytes(now, body)) << name; break;
      case ExistsCase::Resumed:
        // Resume keeps the 50000 local bytes and appends the remote bytes from offset 50000,
        // giving 200000 bytes in all. The local start is not checked against the remote.
        EXPECT_TRUE(sameBytes(now, start + body.substr(start.size()))) << name;
        break;
      case ExistsCase::Untouched: EXPECT_TRUE(sameBytes(now, start)) << name; break;
    }
  }
  EXPECT_TRUE(queued(local / "q.que").empty());  // skipped items leave the queue too
}

INSTANTIATE_TEST_SUITE_P(Answers, CliRunQueueExists,
                         ::testing::Values(ExistsCase{"overwrite", ExistsCase::Whole},
                                           ExistsCase{"resume", ExistsCase::Resumed},
                                           ExistsCase{"skip", ExistsCase::Untouched},
                                           ExistsCase{nullptr, ExistsCase::Resumed}),
                         [](const auto& c) {
                           // The option names the test instance; the case without an option is
                           // named Unanswered.
                           return c.param.option ? c.param.option : "Unanswered";
                         });

TEST_F(CliVsftpd, RunQueueResumesAnUploadWithAppe) {
  const std::string body = patterned(150000, 41);
  // The remote copy already has 60000 bytes, so the upload must continue from there.
  const std::string there(60000, 'R');
  writeFileBytes(local / "u.bin", body);
  writeFileBytes(remoteFile("u.bin"), there);
  writeQueue(local / "q.que",
             {{(local / "u.bin").string(), server->remoteRoot(), false, false, body.size()}});
  CliResult r = cli({"--log", url(), "run-queue", "--exists", "resume", "q.que"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  // --log copies the commands sent to standard error with the "green: " prefix. APPE appends
  // rather than replacing the file.
  EXPECT_NE(r.err.find("green: APPE"), std::string::npos) << r.err;
  EXPECT_TRUE(sameBytes(readFileBytes(remoteFile("u.bin")), there + body.substr(there.size())));
}

class CliRunQueueSlow : public CliVsftpd {
 protected:
  // vsftpd is limited to 1500000 bytes per second, so each 3 MiB file (3145728 bytes) takes about
  // two seconds. That leaves time to interrupt in the middle of a transfer.
  std::string extraSettings() override { return "anon_max_rate=1500000\n"; }
};

TEST_F(CliRunQueueSlow, InterruptedRunKeepsWhatDidNotFinishAndAResumeCompletesIt) {
  std::vector<std::string> bodies;
  std::vector<Item> items;
  for (int i = 0; i < 3; ++i) {
    bodies.push_back(patterned(3 * 1024 * 1024, 50 + i));
    const std::string name = "f" + std::to_string(i) + ".bin";
    writeFileBytes(remoteFile(name), bodies.back());
    items.push_back({server->remotePath(name), local.str(), true, false, bodies.back().size()});
  }
  writeQueue(local / "q.que", items);

  CliRun run;
  run.args = {url(), "run-queue", "q.que"};
  run.workDir = local.str();
  run.errOnTerminal = true;
  // " bytes [" is waited for on standard error, here a pseudo-terminal, so the interrupt lands
  // after a transfer has begun.
  run.interruptAfter = " bytes [";
  CliResult r = runCli(run);
  // 130 is 128 plus SIGINT's number 2. The program ends itself with that code rather than dying
  // from the signal, which would leave exitCode at -1.
  ASSERT_EQ(r.exitCode, 130) << describe(r);
  EXPECT_EQ(queued(local / "q.que").size(), 3u);  // the stopped one and the two not reached

  // The partly written first file is resumed, and the two untouched ones are downloaded whole.
  r = cli({url(), "run-queue", "--exists", "resume", "q.que"});
  ASSERT_EQ(r.exitCode, 0) << describe(r);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(sameBytes(readFileBytes(local / ("f" + std::to_string(i) + ".bin")), bodies[i]))
        << i;
  }
  EXPECT_TRUE(queued(local / "q.que").empty());
}

}  // namespace
}  // namespace velkaro::test::cli
