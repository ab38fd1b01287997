#include "ui/remote/remote_row_icons.h"

#include <QPainter>
#include <QPixmap>

#include "ui/models/mime_file_type_info.h"

namespace velkaro {

namespace {

QIcon firstThemeIcon(const QStringList& names) {
  for (const QString& name : names) {
    if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  }
  return {};
}

QIcon withLinkEmblem(const QIcon& base) {
  constexpr int kSize = 16;
  QPixmap pixmap = base.pixmap(kSize, kSize);
  if (pixmap.isNull()) {
    pixmap = QPixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
  }
  const QIcon emblem = firstThemeIcon({QStringLiteral("emblem-symbolic-link"),
                                       QStringLiteral("inode-symlink")});
  QPainter painter(&pixmap);
  if (!emblem.isNull()) {
    painter.drawPixmap(kSize / 2, kSize / 2, emblem.pixmap(kSize / 2, kSize / 2));
  } else {
    // A small arrow in the corner, as file managers mark links.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8.5, 8.5, 7, 7));
    painter.drawLine(QPointF(10, 14), QPointF(14, 10));
    painter.drawLine(QPointF(11, 10), QPointF(14, 10));
    painter.drawLine(QPointF(14, 10), QPointF(14, 13));
  }
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

QIcon RemoteRowIcons::baseIcon(const RemoteRow& row) {
  if (mime_) return firstThemeIcon(mime_->iconCandidates(row.icon));
  return row.mayEnter() ? firstThemeIcon({QStringLiteral("folder")})
                        : firstThemeIcon({QStringLiteral("text-x-generic")});
}

QIcon RemoteRowIcons::iconFor(const RemoteRow& row) {
  const qint64 key = (static_cast<qint64>(row.icon) << 2) | (row.mayEnter() ? 2 : 0) |
                     (row.isLink() ? 1 : 0);
  auto it = cache_.constFind(key);
  if (it != cache_.constEnd()) return *it;
  QIcon icon = baseIcon(row);
  if (row.isLink()) icon = withLinkEmblem(icon);
  cache_.insert(key, icon);
  return icon;
}

}  // namespace velkaro
