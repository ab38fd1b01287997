/*
 * Sorts a drag by what it carries and lets only remote rows and local files land on the watched
 * area. The event filter answers drag enter and move events by accepting a copy or ignoring the
 * drag. On a drop it accepts and queues the matching handler with a zero-delay timer, so the
 * handler runs after the drop event has returned.
 */
#include "ui/local/local_drop_target.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "ui/models/local_folder_item_model.h"

namespace velkaro {

LocalDropKind classifyLocalDrop(const QMimeData* mime) {
  if (!mime) return LocalDropKind::None;
  // Remote rows are checked first and the pane's own rows second. A drag that also carries URLs is
  // therefore never treated as files.
  if (mime->hasFormat(QString::fromLatin1(kRemoteRowsMimeType))) return LocalDropKind::RemoteRows;
  if (mime->hasFormat(QString::fromLatin1(kLocalRowsMimeType))) return LocalDropKind::OwnRows;
  // A drag whose URLs are all non-local, such as http addresses, counts as None.
  return droppedLocalPaths(mime).isEmpty() ? LocalDropKind::None : LocalDropKind::Files;
}

QStringList droppedLocalPaths(const QMimeData* mime) {
  QStringList paths;
  if (!mime || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls()) {
    // URLs that are not local files are left out, and so are empty local paths.
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) paths.push_back(url.toLocalFile());
  }
  return paths;
}

LocalDropTarget::LocalDropTarget(QWidget* area, Handlers handlers, QObject* parent)
    : QObject(parent), area_(area), handlers_(std::move(handlers)) {
  // Qt delivers drag events to a widget only once it accepts drops.
  area_->setAcceptDrops(true);
  area_->installEventFilter(this);
}

bool LocalDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != area_) return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so this cast holds for both event types.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      const LocalDropKind kind = classifyLocalDrop(drag->mimeData());
      if (kind == LocalDropKind::None || kind == LocalDropKind::OwnRows) {
        drag->ignore();
      } else {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      }
      // Returning true consumes the event, so the widget's own drag handling does not change the
      // answer.
      return true;
    }
    // Leaving needs no work, and the event is consumed like the others.
    case QEvent::DragLeave: return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const LocalDropKind kind = classifyLocalDrop(drop->mimeData());
      if (kind == LocalDropKind::None || kind == LocalDropKind::OwnRows) {
        drop->ignore();
        return true;
      }
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      // The drag's data goes with the drag; what is needed is taken now.
      if (kind == LocalDropKind::RemoteRows) {
        QTimer::singleShot(0, this, [this] {
          if (handlers_.remoteRows) handlers_.remoteRows();
        });
      } else {
        const QStringList paths = droppedLocalPaths(drop->mimeData());
        // The paths are captured by value. Each handler is checked when it runs, so a handler left
        // empty does nothing.
        QTimer::singleShot(0, this, [this, paths] {
          if (handlers_.files) handlers_.files(paths);
        });
      }
      return true;
    }
    // All other events go on to the widget.
    default: return false;
  }
}

}  // namespace velkaro
