/*
 * Picks an icon for each remote row from the icon theme and draws a link marker over it for
 * symbolic links. Results are cached per type number, enterable flag and link flag, so each
 * combination is built once.
 */
#include "ui/remote/remote_row_icons.h"

#include <QPainter>
#include <QPixmap>

#include "ui/models/mime_file_type_info.h"

namespace velkaro {

namespace {

// The first name the current theme provides wins; with none, the result is a null icon.
QIcon firstThemeIcon(const QStringList& names) {
  for (const QString& name : names) {
    if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  }
  return {};
}

// A small arrow on a white square in the lower right corner, drawn here so
// that it reads at list size whatever the icon theme has.
QIcon withLinkEmblem(const QIcon& base) {
  constexpr int kSize = 16;
  QPixmap pixmap = base.pixmap(kSize, kSize);
  // Without a theme icon the emblem is drawn on an empty transparent square, so links still show a
  // mark.
  if (pixmap.isNull()) {
    pixmap = QPixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
  }
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(7.5, 7.5, 8, 8));
  painter.setPen(QPen(Qt::black, 1.5));
  painter.drawLine(QPointF(9.5, 13.5), QPointF(13.5, 9.5));
  painter.drawLine(QPointF(10.5, 9.5), QPointF(13.5, 9.5));
  painter.drawLine(QPointF(13.5, 9.5), QPointF(13.5, 12.5));
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

QIcon RemoteRowIcons::baseIcon(const RemoteRow& row) {
  // With a MIME type source the row's icon number alone decides; otherwise only enterable rows
  // look different.
  if (mime_) return firstThemeIcon(mime_->iconCandidates(row.icon));
  return row.mayEnter() ? firstThemeIcon({QStringLiteral("folder")})
                        : firstThemeIcon({QStringLiteral("text-x-generic")});
}

QIcon RemoteRowIcons::iconFor(const RemoteRow& row) {
  // Icon number in the upper bits, enterable in bit 1, link in bit 0: icon 5 as an enterable link
  // gives (5<<2)|2|1 = 23.
  const qint64 key =
      (static_cast<qint64>(row.icon) << 2) | (row.mayEnter() ? 2 : 0) | (row.isLink() ? 1 : 0);
  auto it = cache_.constFind(key);
  if (it != cache_.constEnd()) return *it;
  QIcon icon = baseIcon(row);
  if (row.isLink()) icon = withLinkEmblem(icon);
  cache_.insert(key, icon);
  return icon;
}

}  // namespace velkaro
