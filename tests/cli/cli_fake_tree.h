#pragma once
// A small FTP server held in memory, for the end-to-end tests that need a
// server to hold what vsftpd will not (escape sequences in its folder names,
// a folder that refuses to be entered, an anonymous SITE CHMOD, a listing of
// a million lines). The scripted server plays it in one step that answers
// every command after USER from the tree. What the program sent is in the
// server's received().
#include <map>
#include <set>
#include <string>

#include "fixtures/scripted_ftp_server.h"

namespace velkaro::test::cli {

struct FakeTree {
  std::string home = "/home/u";  // where the log-on lands
  // The folders that exist, each with its LIST body (lines end in CR LF).
  std::map<std::string, std::string> folders;
  // Folders whose CWD is answered "550".
  std::set<std::string> refused;
};

// CWD (absolute, one name down, or ".."), CDUP, PWD, PASV, LIST and QUIT as a
// server would answer them; TYPE, NOOP, SITE, DELE, RMD and MKD are accepted
// without changing the tree; anything else is "502".
inline Script fakeTreeScript(FakeTree tree) {
  auto parentOf = [](const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
  };
  auto serve = [tree, parentOf](const std::string&, ScriptedConnection& c) {
    c.send("331 Password\r\n");
    std::string cwd = tree.home;
    auto enter = [&](const std::string& to) {
      if (tree.folders.count(to) == 0 || tree.refused.count(to) != 0) {
        c.send("550 Failed to change directory.\r\n");
        return;
      }
      cwd = to;
      c.send("250 Directory successfully changed.\r\n");
    };
    while (std::optional<std::string> line = c.readLine(30000)) {
      const std::size_t space = line->find(' ');
      const std::string verb = line->substr(0, space);
      const std::string arg = space == std::string::npos ? "" : line->substr(space + 1);
      if (verb == "PASS") {
        c.send("230 Welcome\r\n");
      } else if (verb == "PWD") {
        c.send("257 \"" + cwd + "\" is the current directory\r\n");
      } else if (verb == "CWD") {
        std::string to = arg;
        if (arg == "..") {
          to = parentOf(cwd);
        } else if (arg.empty() || arg[0] != '/') {
          to = (cwd == "/" ? "" : cwd) + "/" + arg;
        }
        while (to.size() > 1 && to.back() == '/') to.pop_back();
        enter(to);
      } else if (verb == "CDUP") {
        enter(parentOf(cwd));
      } else if (verb == "PASV") {
        c.send(c.openPassive());
      } else if (verb == "LIST") {
        c.send("150 Here comes the directory listing.\r\n");
        if (!c.acceptData()) return;
        c.sendData(tree.folders.at(cwd));
        c.closeData();
        c.send("226 Directory send OK.\r\n");
      } else if (verb == "QUIT") {
        c.send("221 Goodbye.\r\n");
        return;
      } else if (verb == "TYPE" || verb == "NOOP" || verb == "SITE") {
        c.send("200 OK.\r\n");
      } else if (verb == "DELE" || verb == "RMD") {
        c.send("250 Done.\r\n");
      } else if (verb == "MKD") {
        c.send("257 \"" + arg + "\" created\r\n");
      } else {
        c.send("502 Not implemented.\r\n");
      }
    }
  };
  Script script;
  script.greet("220 Fake tree\r\n").on("USER", serve);
  return script;
}

// One Unix listing line of a plain file.
inline std::string fileLine(const std::string& name) {
  return "-rw-r--r--   1 u  g  1 Jan  2  2018 " + name + "\r\n";
}

// One Unix listing line of a folder.
inline std::string folderLine(const std::string& name) {
  return "drwxr-xr-x   2 u  g  4096 Jan  2  2018 " + name + "\r\n";
}

}  // namespace velkaro::test::cli
