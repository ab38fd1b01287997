#pragma once
// What the local pane accepts when something is dropped on its list: rows of
// the remote pane (downloaded into the shown folder) and files from a file
// manager (text/uri-list of file:// addresses, copied in). The pane's own
// rows dropped back on it do nothing.
//
// The drop is accepted as a copy and its work is done once the drag has
// ended, so the file manager is never kept waiting by a question or a long
// copy.
#include <QObject>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

namespace velkaro {

inline constexpr char kRemoteRowsMimeType[] = "application/x-velkaro-remote-rows";

enum class LocalDropKind { None, OwnRows, RemoteRows, Files };

LocalDropKind classifyLocalDrop(const QMimeData* mime);
// The local paths of the file:// addresses, in drop order.
QStringList droppedLocalPaths(const QMimeData* mime);

class LocalDropTarget : public QObject {
  Q_OBJECT

 public:
  struct Handlers {
    std::function<void()> remoteRows;
    std::function<void(const QStringList& paths)> files;
  };

  // Watches `area` (the list's viewport) for drags.
  LocalDropTarget(QWidget* area, Handlers handlers, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* area_;
  Handlers handlers_;
};

}  // namespace velkaro
