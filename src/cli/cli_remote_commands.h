#pragma once
// The remote file commands of velkaro-cli (mkdir, rm, rm -r, rmdir, mv,
// chmod, find), carried out by the engine's remote operations on the remote
// folder model, exactly as the remote pane has them done: enter the folder,
// select the row, run the operation. Every method is a job body and runs on
// the session worker, where the operations' listings run inline.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/front_end/remote_search_sink.h"
#include "store/remote_row.h"

namespace velkaro {
class FtpSession;
class RemoteFolderModel;
class RemoteOperations;
}  // namespace velkaro

namespace velkaro::cli {

class Console;

class CliRemoteCommands : private RemoteSearchSink {
 public:
  CliRemoteCommands(FtpSession& session, RemoteOperations& operations, RemoteFolderModel& remote,
                    Console& console)
      : session_(session), operations_(operations), remote_(remote), console_(console) {}

  // Paths are as typed (UTF-16); relative ones are all taken from the remote
  // folder the command starts in.
  // Each returns more than 0 when everything succeeded; the first failure
  // ends the command with its message printed.
  int makeFolders(const std::vector<std::u16string>& paths);
  int remove(const std::vector<std::u16string>& paths, bool recursive);
  int removeFolders(const std::vector<std::u16string>& paths);
  int move(const std::u16string& from, const std::u16string& to);
  int chmod(int mode, const std::vector<std::u16string>& paths);
  // The server search from the remote folder; matches() holds what it found.
  int find(const std::u16string& word);

  // folder, name of each match, in the order found.
  const std::vector<std::pair<std::u16string, std::u16string>>& matches() const { return matches_; }

 private:
  struct Target {
    std::u16string path;    // resolved
    std::u16string folder;  // the folder holding it
    std::u16string name;
  };
  // Resolves the path from `start` and checks that it names an entry of some
  // folder.
  std::optional<Target> target(const std::u16string& start, const std::u16string& typed);
  // Changes into the folder and lists it; prints why when that fails.
  bool enter(const std::u16string& folder);
  // The listed row with exactly this name, selected and focused alone.
  std::optional<RemoteRow> select(const std::u16string& name);
  std::optional<RemoteRow> rowNamed(const std::u16string& name);
  std::u16string currentPath();
  int failed(const std::string& what, int outcome);
  // The failure of a walk (rm -r, find): where it stopped, unless that is
  // `given`, the server's reply, and for a folder that could not be
  // removed what is still in it.
  int walkFailed(const std::string& what, const std::u16string& given, int outcome);

  // RemoteSearchSink (UI thread)
  void searchMatch(std::u16string_view name, std::u16string_view folder) override;
  void searchFinished() override {}

  FtpSession& session_;
  RemoteOperations& operations_;
  RemoteFolderModel& remote_;
  Console& console_;
  std::vector<std::pair<std::u16string, std::u16string>> matches_;
};

}  // namespace velkaro::cli
