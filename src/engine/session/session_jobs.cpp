// The job bodies of the session worker. Each may also run inline (see
// ftp_session.h), so none of them assumes which thread it is on: everything
// that belongs to the UI goes through the dispatcher.
#include "engine/front_end/remote_pane_link.h"
#include "engine/front_end/session_host.h"
#include "engine/front_end/session_prompts.h"
#include "engine/front_end/ui_dispatcher.h"
#include "engine/listing/text_pattern.h"
#include "engine/session/ftp_session.h"
#include "engine/session/session_error.h"
#include "engine/session/session_log.h"
#include "platform/codepage.h"
#include "res/strings_engine.h"
#include "res/strings_ui.h"
#include "store/app_settings.h"

namespace velkaro {

namespace {

constexpr std::u16string_view kAnonymousUser = u"anonymous";

// The folder named by a PWD reply: between the first double quote and the
// next (to the end without a second one; the whole text without any quote).
std::u16string folderFromReply(std::u16string_view reply) {
  std::u16string_view folder = reply;
  std::size_t open = reply.find(u'"');
  if (open != std::u16string_view::npos) {
    folder = reply.substr(open + 1);
    std::size_t close = folder.find(u'"');
    if (close != std::u16string_view::npos) folder = folder.substr(0, close);
  }
  // A reply without quotes would otherwise carry its line end into the path.
  while (!folder.empty() && (folder.back() == u'\n' || folder.back() == u'\r')) {
    folder.remove_suffix(1);
  }
  return std::u16string(folder);
}

bool startsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

int FtpSession::connect() {
  ui_.call([&] { remote_.repaint(); });
  connection_.setAbort(false);
  // Read after the clear: a stop made before it is seen here, one made after
  // it sets the flag again (see jobCancelled_).
  if (jobCancelled_) {
    connection_.setAbort(true);
    return 0;
  }
  connection_.controlSocket().close();
  connection_.setPassive(settings_.pasv);

  log_.append(str::kConnectBanner, LogColor::Blue);
  log_.append(fillPattern(str::kConnectingTo, {settings_.lastServer}), LogColor::Blue);

  if (settings_.lastPort < 1 || settings_.lastPort > 65535) {
    log_.error(kErrConnect);
    return 0;
  }
  std::optional<std::string> host = toAnsi(settings_.lastServer);
  if (!host) return 0;
  if (!connection_.openControl(*host, static_cast<unsigned>(settings_.lastPort))) return 0;
  result_ = 1;
  return 1;
}

int FtpSession::logOn() {
  log_.append(str::kLoggingOn, LogColor::Blue);

  std::u16string user;
  std::u16string password;
  if (settings_.lastUser.empty() || settings_.lastLogin) {
    user = kAnonymousUser;
    password = settings_.email;
  } else if (!settings_.lastPassword.empty()) {
    user = settings_.lastUser;
    password = settings_.lastPassword;
  } else {
    user = settings_.lastUser;
    // Refused only while the program closes: then the empty box is the answer.
    ui_.call([&] { password = prompts_.askPassword(); });
  }

  std::optional<std::string> wireUser = toAnsi(user);
  std::optional<std::string> wirePassword = toAnsi(password);
  if (!wireUser || !wirePassword || !connection_.logOn(*wireUser, *wirePassword)) {
    connection_.closeAll();
    log_.append(str::kLogOnFailed, LogColor::Red);
    return -1;
  }

  log_.beep(BeepKind::Default);
  runState_.autoType = 'A';
  runState_.lastTypeSent = 'A';

  const std::u16string& host = settings_.lastServer;
  if (host != previousHost_) {
    bool otherUser = user != previousUser_;
    ui_.call([&] {
      if (otherUser) remote_.clearFolderHistory();
      remote_.clearSearchWord();
      host_.clearSearchResults();
    });
  }
  previousHost_ = host;
  previousUser_ = user;

  ui_.call([&] {
    remote_.clearRows();
    remote_.repaint();
  });

  if (!settings_.lastRemote.empty()) {
    std::optional<std::string> folder = toWire(settings_.lastRemote);
    if (!folder || !connection_.changeFolder(*folder)) {
      log_.append(str::kStartFolderFailed, LogColor::Red);
    }
  }

  if (!connection_.printFolder()) return 0;
  std::u16string folder = folderFromReply(fromWire(connection_.replyText()));
  ui_.call([&] { remote_.setCurrentPath(folder); });

  std::u16string title = host + u" - " + std::u16string(str::kAppTitle);
  ui_.call([&] { host_.setConnectedTitle(title); });
  result_ = 1;
  return 1;
}

int FtpSession::listFolder() {
  return runHook(hooks_.listFolder);
}
int FtpSession::runQueue() {
  return runHook(hooks_.runQueue);
}
int FtpSession::searchServer() {
  return runHook(hooks_.searchServer);
}

int FtpSession::singleCommand(bool (FtpConnection::*command)(std::string_view)) {
  std::optional<std::string> path = toWire(argument1_);
  if (!path) return 0;
  if (!(connection_.*command)(*path)) return fail();
  result_ = 1;
  return 1;
}

int FtpSession::deleteFile() {
  return singleCommand(&FtpConnection::deleteFile);
}
int FtpSession::changeFolder() {
  return singleCommand(&FtpConnection::changeFolder);
}
int FtpSession::makeFolder() {
  return singleCommand(&FtpConnection::makeFolder);
}
int FtpSession::removeFolder() {
  return singleCommand(&FtpConnection::removeFolder);
}

int FtpSession::rename() {
  std::optional<std::string> from = toWire(argument1_);
  if (!from) return 0;
  std::optional<std::string> to = toWire(argument2_);
  if (!to) return 0;
  if (!connection_.rename(*from, *to)) return fail();
  result_ = 1;
  return 1;
}

int FtpSession::rawCommand() {
  // The listing needs a data connection, which a plain command cannot give:
  // a typed LIST or NLST re-reads the folder instead.
  if (startsWith(argument1_, u"LIST") || startsWith(argument1_, u"NLST")) return listFolder();
  std::optional<std::string> verb = toWire(argument1_);
  if (!verb) return 0;
  std::optional<std::string> argument = toWire(argument2_);
  if (!argument) return 0;
  if (!connection_.raw(*verb, *argument)) return fail();
  result_ = 1;
  return 1;
}

int FtpSession::rawCommandThenList() {
  int outcome = rawCommand();
  if (outcome <= 0) return outcome;
  result_ = 0;  // success only when the listing succeeds too
  return listFolder();
}

int FtpSession::keepAlive() {
  setJobArguments(u"NOOP", {});
  return rawCommand();
}

int FtpSession::quit() {
  connection_.quit();
  result_ = 1;
  return 1;
}

}  // namespace velkaro
