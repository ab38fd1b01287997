#include "engine/transfer/data_transfer.h"

#include <memory>

#include "engine/connection/data_endpoint.h"
#include "engine/connection/ftp_connection.h"
#include "engine/connection/ftp_reply.h"
#include "engine/front_end/transfer_status.h"
#include "engine/session/session_error.h"
#include "engine/transfer/file64.h"
#include "engine/transfer/line_ends.h"
#include "engine/transfer/transfer_progress.h"
#include "res/strings_transfer.h"

namespace velkaro {

namespace {

std::u16string asciiToWide(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

// Puts the arguments, in order, where the template has %s.
std::u16string fillIn(std::u16string_view templ, const std::u16string& first,
                      const std::u16string& second) {
  std::u16string out;
  int used = 0;
  for (std::size_t i = 0; i < templ.size(); ++i) {
    if (templ[i] == u'%' && i + 1 < templ.size() && templ[i + 1] == u's' && used < 2) {
      out += used++ == 0 ? first : second;
      ++i;
    } else {
      out += templ[i];
    }
  }
  return out;
}

// Whether a download's total size (resume offset included) agrees with the
// size its 150 reply announced. That is the whole file's size, or after a
// REST on some servers what is left of it; the listed size, when known,
// tells which, so that a server that ignored the REST and sent the whole
// file again is caught.
bool matchesAnnounced(std::uint64_t announced, std::uint64_t offset, std::uint64_t total,
                      std::uint64_t listed) {
  const bool whole = total == announced;
  const bool rest = offset != 0 && total - offset == announced;
  if (offset == 0 || listed == 0) return whole || rest;
  if (listed == announced) return whole;
  if (listed == offset + announced) return rest;
  return whole || rest;
}

}  // namespace

DataTransfer::DataTransfer(FtpConnection& connection, TransferStatus* status)
    : conn_(connection), status_(status) {}

int DataTransfer::fail(int code) {
  conn_.controlSocket().setErrorCode(code);
  return code;
}

// --- Data side --------------------------------------------------------------

int DataTransfer::prepareData() {
  return conn_.passive() ? preparePassive() : prepareActive();
}

int DataTransfer::preparePassive() {
  int rc = conn_.sendCommand("PASV", "227 ");
  if (rc != 0) return rc;
  DataEndpoint endpoint;
  if (parsePasvReply(conn_.replyText(), endpoint) != 0) return fail(kErrBadReply);

  // The data connection goes to the server we are talking to, whatever
  // address the reply names: a hostile or misconfigured server could
  // otherwise have the client connect to any machine it likes.
  std::string host = endpoint.host();
  std::string peer;
  conn_.controlSocket().peerAddressText(peer);
  std::array<std::uint8_t, 4> peerBytes{};
  if (!parseDottedAddress(peer, peerBytes)) return fail(kErrBadReply);
  if (peerBytes != endpoint.address) {
    conn_.log().append(fillIn(str::kPasvAddressReplaced, asciiToWide(host), asciiToWide(peer)),
                       LogColor::Blue);
    host = peer;
  }

  BlockingSocket& data = conn_.dataSocket();
  if (!data.create()) return fail(data.errorCode());
  if (data.setReuseAddress(true) < 0) {
    int code = data.errorCode();
    data.close();
    return fail(code);
  }
  if (!data.connectTo(host, endpoint.port, conn_.timeout())) {
    int code = data.errorCode();
    data.close();
    return fail(code);
  }
  armDataConnection();
  return 0;
}

int DataTransfer::prepareActive() {
  // The port is opened on the address the server already talks to, not on
  // every interface of this machine.
  Ipv4Address local;
  if (conn_.controlSocket().localAddress(local) != 0) return fail(kErrHostNotFound);
  BlockingSocket& listening = conn_.listeningSocket();
  if (!listening.create()) return fail(listening.errorCode());
  if (listening.setReuseAddress(true) < 0) {
    int code = listening.errorCode();
    listening.close();
    return fail(code);
  }
  // bindTo and listen close the socket themselves on failure.
  if (!listening.bindTo(local.bytes) || listening.localPort() == 0 || !listening.listen(1)) {
    listening.close();
    return fail(kErrHostNotFound);
  }
  DataEndpoint endpoint;
  for (int i = 0; i < 4; ++i) endpoint.address[i] = local.bytes[i];
  endpoint.port = static_cast<std::uint16_t>(listening.localPort());
  int rc = conn_.sendCommand("PORT", "200 ", portArgument(endpoint));
  if (rc != 0) {
    listening.close();
    return rc;
  }
  return 0;
}

int DataTransfer::acceptData(CFile64* file) {
  if (conn_.passive()) return 0;
  BlockingSocket& listening = conn_.listeningSocket();
  // Only the server may deliver or take the file: a connection from any
  // other address is turned away, and the wait for the server's goes on.
  std::array<std::uint8_t, 4> server{};
  std::string peer;
  conn_.controlSocket().peerAddressText(peer);
  bool accepted = false;
  if (parseDottedAddress(peer, server)) {
    accepted = listening.acceptFrom(
        conn_.dataSocket(), conn_.timeout(), server.data(), [this](const std::string& intruder) {
          conn_.log().append(fillIn(str::kDataConnectionRefused, asciiToWide(intruder), u""),
                             LogColor::Red);
        });
  } else {
    conn_.dataSocket().setErrorCode(kErrAccept);
  }
  listening.close();
  if (accepted) {
    armDataConnection();
    return 0;
  }
  int code = conn_.dataSocket().errorCode();
  closeData();
  if (file) file->close();
  return fail(code);
}

void DataTransfer::armDataConnection() {
  // Without it a peer that stops reading would hold a send for ever. A
  // failure only loses that guard, not the transfer.
  conn_.dataSocket().setSendTimeout(conn_.timeout());
}

long DataTransfer::receiveData(char* buffer, bool& stalled) {
  BlockingSocket& data = conn_.dataSocket();
  // A cancel closes the socket, which ends this wait as well.
  if (data.waitReadable(static_cast<long>(conn_.timeout()), 0) == 0) {
    stalled = true;
    return -1;
  }
  return data.receiveSome(buffer, kBufferSize);
}

void DataTransfer::logStalled() {
  conn_.log().append(
      fillIn(str::kDataConnectionStalled, asciiToWide(std::to_string(conn_.timeout())), u""),
      LogColor::Red);
}

void DataTransfer::closeData() {
  conn_.dataSocket().shutdownClose();
}

void DataTransfer::closeListeningAndData() {
  conn_.listeningSocket().close();
  closeData();
}

int DataTransfer::finalReply(int successResult) {
  if (!conn_.readReply("226 ")) {
    if (!conn_.replyText().empty()) conn_.log().line(conn_.replyText(), LogColor::Black);
    return conn_.errorCode();
  }
  conn_.log().line(conn_.replyText(), LogColor::Black);
  conn_.controlSocket().setErrorCode(successResult);
  return successResult;
}

void DataTransfer::report(const ProgressUpdate& update) {
  if (!update.progress && !update.rate) return;
  if (update.rate) conn_.rateText() = update.rateText;
  if (!status_) return;
  std::u16string bytes, title;
  if (update.progress) {
    bytes = progressBytesText(update.transferred);
    title = progressTitleText(update.transferred, update.percent);
  }
  conn_.log().ui().call([&] {
    if (update.progress) status_->showProgress(update.percent, bytes, title);
    if (update.rate) status_->showRate(update.rateText);
  });
}

// --- Transfers --------------------------------------------------------------

int DataTransfer::download(const TransferRequest& request) {
  int rc = prepareData();
  if (rc != 0) return rc;
  CFile64 file;
  bool created = false;
  rc = openDownloadTarget(request, file, created);
  if (rc != 0) return rc;

  rc = conn_.sendCommand("RETR", "150 ", request.remote);
  if (rc == 0 && request.resumeOffset == 0 && !created && !file.truncate(0)) {
    closeListeningAndData();
    file.close();
    return fail(kErrLocalFileIo);
  }
  if (rc != 0) {
    if (rc == kErrBadReply && conn_.replyCode() == 550) {
      rc = kErrRetrRefused;
      conn_.log().error(rc);
      conn_.controlSocket().setErrorCode(rc);
    }
    closeListeningAndData();
    file.close();
    if (created) CFile64::remove(request.localPath);
    return rc;
  }
  // A binary download must come out at the size the server announced; in
  // ASCII the line ends change on the way and the size proves nothing.
  std::optional<std::uint64_t> announced;
  if (conn_.transferType() == 'I') announced = announcedSize(conn_.replyText());
  rc = acceptData(&file);
  if (rc != 0) return rc;

  DownloadTally tally;
  tally.total = request.resumeOffset;
  rc = receiveIntoFile(request, announced, file, tally);
  if (rc != 0) return rc;
  closeData();
  // A failing close may mean the last bytes never reached the disk.
  const bool closed = file.close();
  return finishDownload(request, announced, tally, closed);
}

int DataTransfer::openDownloadTarget(const TransferRequest& request, CFile64& file,
                                     bool& created) {
  const std::uint64_t offset = request.resumeOffset;
  if (offset != 0) {
    const int rc = conn_.sendCommand("REST", "350 ", std::to_string(offset));
    if (rc != 0) {
      closeListeningAndData();
      // Only a refusal says the server cannot resume. A time-out, a lost
      // connection or a cancel keep their own code, so that the caller does
      // not start over from 0 and throw away what is already here.
      return rc == kErrBadReply ? fail(kErrRestRefused) : rc;
    }
    if (!file.open(request.localPath, CFile64::Mode::WriteExisting)) {
      closeListeningAndData();
      return fail(kErrLocalFileOpen);
    }
    // Positioning past the end would leave a hole of zeros in the file.
    const std::int64_t length = file.length();
    if (length < 0 || static_cast<std::uint64_t>(length) < offset ||
        file.seek(static_cast<std::int64_t>(offset), CFile64::Origin::Begin) !=
            static_cast<std::int64_t>(offset)) {
      closeListeningAndData();
      file.close();
      return fail(kErrLocalFileOpen);
    }
    return 0;
  }
  // An existing file is only emptied once the server agreed to send the new
  // one: a refused download must not destroy the old copy.
  FileError error;
  if (file.open(request.localPath, CFile64::Mode::CreateNew, &error)) {
    created = true;
  } else if (error.cause != FileErrorCause::AlreadyExists ||
             !file.open(request.localPath, CFile64::Mode::WriteExisting)) {
    closeListeningAndData();
    return fail(kErrLocalFileCreate);
  }
  return 0;
}

int DataTransfer::receiveIntoFile(const TransferRequest& request,
                                  const std::optional<std::uint64_t>& announced, CFile64& file,
                                  DownloadTally& tally) {
  const std::uint64_t offset = request.resumeOffset;
  // Only the percentage uses the size; an unknown size must not divide by 0.
  const std::uint64_t expected = request.expectedSize == 0 ? 1024 : request.expectedSize;
  std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  ProgressMeter meter(ProgressMeter::Direction::Download, offset, expected, progressClockMs());
  NetworkToLocalText text;
  std::string converted;
  while (!conn_.aborted()) {
    tally.received = receiveData(buffer.get(), tally.stalled);
    tally.ended = tally.received == 0;
    if (tally.received <= 0) break;
    tally.total += static_cast<std::uint64_t>(tally.received);
    std::string_view piece(buffer.get(), static_cast<std::size_t>(tally.received));
    if (request.asciiText) {
      converted.clear();
      text.convert(piece.data(), piece.size(), converted);
      piece = converted;
    }
    if (!piece.empty() && !file.write(piece.data(), piece.size())) {
      closeData();
      file.close();
      return fail(kErrLocalFileIo);
    }
    report(meter.step(static_cast<std::size_t>(tally.received), progressClockMs()));
    // Nothing past the announced size is read: it could fill the disk.
    if (announced && tally.total - offset > *announced) {
      tally.overflow = true;
      break;
    }
  }
  converted.clear();
  text.finish(converted);  // a CR that ended the stream
  if (!converted.empty() && !file.write(converted.data(), converted.size())) {
    closeData();
    file.close();
    return fail(kErrLocalFileIo);
  }
  return 0;
}

int DataTransfer::finishDownload(const TransferRequest& request,
                                 const std::optional<std::uint64_t>& announced,
                                 const DownloadTally& tally, bool closed) {
  const std::uint64_t offset = request.resumeOffset;
  if (tally.stalled) {
    // What arrived stays for a resume; the server's reply to the broken
    // transfer is read before the next command.
    logStalled();
    return fail(kErrTimeout);
  }
  if (tally.received < 0) return fail(kErrReceive);
  const bool sizeWrong = announced && (tally.ended || tally.overflow) &&
                         !matchesAnnounced(*announced, offset, tally.total, request.expectedSize);
  const bool confirmed = conn_.readReply("226 ");
  if (!conn_.replyText().empty()) conn_.log().line(conn_.replyText(), LogColor::Black);
  if (sizeWrong) {
    conn_.log().append(fillIn(str::kSizeMismatch, asciiToWide(std::to_string(tally.total)),
                              asciiToWide(std::to_string(*announced))),
                       LogColor::Red);
    return fail(kErrSizeMismatch);
  }
  if (!confirmed) {
    const int code = conn_.errorCode();
    if (code != kErrTimeout || conn_.aborted()) return code;
    // The data connection ended cleanly and only the confirmation is late.
    // The file is kept whatever happens; with the size known and every byte
    // of it here, the download is done.
    conn_.log().append(
        fillIn(str::kTransferNotConfirmed, asciiToWide(std::to_string(conn_.timeout())), u""),
        LogColor::Red);
    const bool complete =
        announced ? matchesAnnounced(*announced, offset, tally.total, request.expectedSize)
                  : request.expectedSize != 0 && tally.total == request.expectedSize;
    if (!closed || !complete) return code;
    conn_.controlSocket().setErrorCode(0);
    return 0;
  }
  const int result = closed ? 0 : kErrLocalFileIo;
  conn_.controlSocket().setErrorCode(result);
  return result;
}

int DataTransfer::upload(const TransferRequest& request) {
  CFile64 file;
  if (!file.open(request.localPath, CFile64::Mode::Read)) return fail(kErrLocalFileOpen);
  int rc = prepareData();
  if (rc != 0) {
    file.close();
    return rc;
  }
  const std::uint64_t offset = request.resumeOffset;
  const std::uint64_t expected = request.expectedSize;

  if (offset != 0) {
    // The server appends; no REST is sent for uploads.
    rc = conn_.sendCommand("APPE", "150 ", request.remote);
    if (rc != 0) {
      closeListeningAndData();
      file.close();
      if (rc == kErrBadReply) {
        rc = kErrAppendRefused;
        conn_.log().error(rc);
        conn_.controlSocket().setErrorCode(rc);
      }
      return rc;
    }
    if (file.seek(static_cast<std::int64_t>(offset), CFile64::Origin::Begin) !=
        static_cast<std::int64_t>(offset)) {
      closeListeningAndData();
      file.close();
      return fail(kErrLocalFileOpen);
    }
  } else {
    rc = conn_.sendCommand("STOR", "150 ", request.remote);
    if (rc != 0) {
      closeListeningAndData();
      file.close();
      return rc;
    }
  }
  rc = acceptData(&file);
  if (rc != 0) return rc;

  std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  BlockingSocket& data = conn_.dataSocket();
  ProgressMeter meter(ProgressMeter::Direction::Upload, offset, expected, progressClockMs());
  std::uint64_t transferred = offset;
  bool incomplete = false;
  std::string converted;
  do {
    if (conn_.aborted()) break;
    const std::int64_t count = file.read(buffer.get(), kBufferSize);
    if (count < 0) {
      incomplete = true;
      break;
    }
    if (count == 0) {
      // The file ended. That is only a shortfall when bytes are missing: an
      // empty file has nothing more to send.
      if (transferred != expected) incomplete = true;
      break;
    }
    std::string_view piece(buffer.get(), static_cast<std::size_t>(count));
    if (request.asciiText) {
      converted.clear();
      localToNetworkText(piece.data(), piece.size(), converted);
      piece = converted;
    }
    if (data.sendAll(piece.data(), piece.size()) < 0) {
      const int code = data.errorCode();
      closeData();
      file.close();
      if (code == kErrSendStalled) logStalled();
      return fail(code);
    }
    transferred += static_cast<std::uint64_t>(count);
    report(meter.step(static_cast<std::size_t>(count), progressClockMs()));
  } while (transferred < expected);

  closeData();
  file.close();
  return finalReply(transferred == expected && !incomplete ? 0 : kErrSend);
}

int DataTransfer::listData(bool longList, std::optional<std::string_view> argument) {
  std::string& listing = conn_.listingBuffer();
  listing.clear();
  int rc = prepareData();
  if (rc != 0) return rc;
  rc = conn_.sendCommand(longList ? "LIST" : "NLST", "150 ", argument.value_or(std::string_view()));
  if (rc != 0) {
    closeListeningAndData();
    return rc;
  }
  rc = acceptData(nullptr);
  if (rc != 0) return rc;

  std::unique_ptr<char[]> buffer(new char[kBufferSize]);
  long received = 0;
  bool tooLarge = false;
  bool stalled = false;
  while (!conn_.aborted()) {
    received = receiveData(buffer.get(), stalled);
    if (received < 1) break;
    const std::size_t count = static_cast<std::size_t>(received);
    if (listing.size() + count > kMaxListingSize) {
      tooLarge = true;
      break;
    }
    listing.append(buffer.get(), count);
  }
  closeData();
  if (tooLarge) {
    // Part of a listing is no listing: it would show a folder without some
    // of its entries. The server's reply to the cut-off transfer is read
    // (and logged), whatever it says.
    std::string().swap(listing);
    finalReply(0);
    return fail(kErrListingTooLarge);
  }
  if (stalled) {
    logStalled();
    return fail(kErrTimeout);
  }
  if (received < 0) return fail(kErrReceive);
  return finalReply(0);
}

}  // namespace velkaro
