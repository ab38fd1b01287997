#pragma once
// What the transfer tests share: a connection rig that also carries a
// recording TransferStatus, scripted-server handlers for the data side in both
// modes, and file helpers (patterned content, SHA-256 of a file).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/transfer/data_transfer.h"
#include "fixtures/engine/front_end_fakes.h"
#include "fixtures/scripted_ftp_server.h"
#include "fixtures/temp_dir.h"
#include "ftp_test_support.h"
#include "platform/codepage.h"

namespace velkaro::test {

struct TransferRig : ConnectionRig {
  RecordingStatus status;
  DataTransfer transfer{connection, &status};
};

// Scripted data side. In passive mode PASV opens the fixture's listener; in
// active mode PORT is answered "200" and remembered, and openData connects
// back to it.
struct DataSide {
  std::shared_ptr<std::string> portLine = std::make_shared<std::string>();

  static CommandHandler pasv() {
    return [](const std::string&, ScriptedConnection& c) { c.send(c.openPassive()); };
  }
  CommandHandler port() const {
    auto line = portLine;
    return [line](const std::string& l, ScriptedConnection& c) {
      *line = l;
      c.send("200 PORT command successful.\r\n");
    };
  }
  // The data connection for the transfer command that just came in.
  static bool open(ScriptedConnection& c, const std::string& portLine) {
    return portLine.empty() ? c.acceptData() : c.connectActive(portLine);
  }
  // Answers a RETR or LIST with 150, sends body on the data connection,
  // closes it and ends with 226.
  CommandHandler sendBody(std::string body) const {
    auto line = portLine;
    return [line, body](const std::string&, ScriptedConnection& c) {
      c.send("150 Opening BINARY mode data connection.\r\n");
      if (!open(c, *line)) return;
      c.sendData(body);
      c.closeData();
      c.send("226 Transfer complete.\r\n");
    };
  }
  // Answers a STOR or APPE with 150, stores what arrives in *received and
  // ends with `final`.
  CommandHandler receiveBody(std::shared_ptr<std::string> received,
                             std::string final = "226 Transfer complete.\r\n") const {
    auto line = portLine;
    return [line, received, final](const std::string&, ScriptedConnection& c) {
      c.send("150 Ok to send data.\r\n");
      if (!open(c, *line)) return;
      *received = c.receiveData();
      c.closeData();
      c.send(final);
    };
  }
};

// Bytes that differ from position to position, so that a chunk written at
// the wrong offset shows.
inline std::string patterned(std::size_t size, std::uint32_t seed = 1) {
  std::string out(size, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[i] = static_cast<char>(x);
  }
  return out;
}

// Writes `size` patterned bytes to a file in 1 MiB pieces.
inline void writePatternedFile(const std::filesystem::path& file, std::uint64_t size) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return;
  std::uint32_t seed = 7;
  for (std::uint64_t done = 0; done < size;) {
    std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, 1 << 20));
    std::string block = patterned(piece, seed++);
    std::fwrite(block.data(), 1, block.size(), f);
    done += piece;
  }
  std::fclose(f);
}

// SHA-256 of a file in hex, by the system's sha256sum ("" when it failed).
inline std::string sha256Of(const std::filesystem::path& file) {
  std::string cmd = "sha256sum '" + file.string() + "'";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return "";
  char buf[128] = {};
  std::size_t n = std::fread(buf, 1, 64, p);
  ::pclose(p);
  return n == 64 ? std::string(buf, 64) : std::string();
}

inline std::u16string widePath(const std::filesystem::path& p) {
  return fromUtf8(p.string());
}

// A transfer test run once with passive and once with active data
// connections (the parameter is "passive").
class BothModesTransferTest : public ::testing::TestWithParam<bool> {
 protected:
  bool passive() const { return GetParam(); }
  // A greeting, then the data set-up command of the mode.
  Script script() {
    Script s;
    s.greet("220 Scripted FTP ready.\r\n");
    if (passive()) {
      s.on("PASV", DataSide::pasv());
    } else {
      s.on("PORT", data.port());
    }
    return s;
  }
  void connect(ScriptedFtpServer& server) {
    rig.connection.setPassive(passive());
    ASSERT_TRUE(rig.connection.openControl(server.host(), server.port()));
  }

  DataSide data;
  TransferRig rig;
  TempDir dir;
};

}  // namespace velkaro::test
