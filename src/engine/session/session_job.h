#pragma once
// The one pending job of the session worker, and the window messages that
// connect the worker with the frame and the panes. The numbers are the
// program's message and command numbers, kept so that "post command 32774 to
// the main frame" is still literally what happens.
namespace velkaro {

enum class SessionJobKind : int {
  Connect = 0,
  LogOn = 1,
  ListFolder = 2,
  DeleteFile = 3,
  // A command of a pane (rename, delete, new folder, permissions...) run on
  // the worker, so that a slow server never holds up the window.
  PaneCommand = 4,
  ChangeFolder = 5,
  MakeFolder = 6,
  RemoveFolder = 7,
  RawCommand = 8,
  RawCommandThenList = 9,
  RunQueue = 10,
  KeepAlive = 11,
  SearchServer = 12,
  Unused13 = 13,
  Quit = 14,
  Idle = 15,
};

// Posted by the worker to the main frame when a job ends (kind, result).
inline constexpr int WM_JOB_FINISHED = 0x0400 + 121;
// Posted by the main frame to the remote pane: disconnect, and stop the job.
inline constexpr int WM_REMOTE_DISCONNECT = 0x8000 + 6;
inline constexpr int WM_REMOTE_STOP = 0x8000 + 8;

// Commands the worker posts: "접속 끊기" to the main frame, "새로 고침" to the
// remote pane.
inline constexpr int kCommandDisconnect = 32774;
inline constexpr int kCommandRefresh = 32789;

}  // namespace velkaro
