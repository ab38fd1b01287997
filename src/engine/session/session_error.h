#pragma once
// Negative result codes of the engine. Engine operations return 0 or a
// positive value on success and one of these on failure.
namespace velkaro {

enum SessionError : int {
  kErrAccept = -1,
  kErrConnect = -4,
  kErrPeerClosed = -5,
  kErrHostNotFound = -7,
  kErrSocketCreate = -8,
  kErrReceive = -11,
  kErrTimeout = -12,
  kErrSocketOption = -13,
  kErrSend = -16,
  kErrSendStalled = -17,
  kErrReceiveStalled = -18,
  kErrAborted = -50,
  kErrLocalFileShort = -51,
  kErrLocalFileIo = -53,
  kErrLocalFileOpen = -54,
  kErrLocalFileCreate = -55,
  kErrBadReply = -102,
  kErrRestRefused = -103,
  kErrRetrRefused = -104,
  kErrAppendRefused = -105,
  kErrSizeMismatch = -106,
  // A listing past the entry or byte limit; it is dropped whole.
  kErrListingTooLarge = -110,
};

}  // namespace velkaro
