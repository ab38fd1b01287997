#pragma once
// The fixture of the end-to-end tests against vsftpd: a fresh server per
// test, a local working folder, and the program run in that folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli_process.h"
#include "cli_test_support.h"
#include "fixtures/temp_dir.h"
#include "fixtures/vsftpd_server.h"

namespace velkaro::test::cli {

namespace fs = std::filesystem;

class CliVsftpd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VsftpdServer::available())
      FAIL() << "vsftpd is not installed (scripts/setup.sh installs it)";
    server = std::make_unique<VsftpdServer>(extraSettings());
  }
  virtual std::string extraSettings() { return {}; }

  std::string hostPort() const { return server->host() + ":" + std::to_string(server->port()); }
  // The served folder (or a folder below it) as the start folder.
  std::string url(const std::string& below = {}) const {
    return ftpUrl(hostPort(), server->remoteRoot() + (below.empty() ? "" : "/" + below),
                  "anonymous:velkaro%40example.com");
  }
  fs::path remoteFile(const std::string& relative) const { return server->rootPath() / relative; }

  CliResult cli(std::vector<std::string> args) {
    CliResult r = runCli(std::move(args), local.str());
    return r;
  }

  std::unique_ptr<VsftpdServer> server;
  TempDir local;
};

inline std::string describe(const CliResult& r) {
  return "exit " + std::to_string(r.exitCode) + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err;
}

}  // namespace velkaro::test::cli
