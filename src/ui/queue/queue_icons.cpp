/*
 * Builds the queue list's four kind icons, each painted onto a transparent pixmap: a filled arrow
 * path in the left 11 pixels, then the theme's folder or file icon at x=11. Each icon holds a 1x
 * and a 2x pixmap.
 */
#include "ui/queue/queue_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velkaro {

namespace {

QIcon themeIcon(bool folder) {
  return folder ? QIcon::fromTheme(QStringLiteral("folder"))
                : QIcon::fromTheme(QStringLiteral("text-x-generic"));
}

// A solid arrow in the 11 pixels left of the item icon.
void paintArrow(QPainter& painter, bool down) {
  const QColor colour = down ? QColor(0, 90, 200) : QColor(0, 140, 60);
  QPainterPath arrow;
  if (down) {
    arrow.moveTo(3.5, 2);
    arrow.lineTo(6.5, 2);
    arrow.lineTo(6.5, 8);
    arrow.lineTo(9.5, 8);
    arrow.lineTo(5, 14);
    arrow.lineTo(0.5, 8);
    arrow.lineTo(3.5, 8);
  } else {
    arrow.moveTo(5, 2);
    arrow.lineTo(9.5, 8);
    arrow.lineTo(6.5, 8);
    arrow.lineTo(6.5, 14);
    arrow.lineTo(3.5, 14);
    arrow.lineTo(3.5, 8);
    arrow.lineTo(0.5, 8);
  }
  arrow.closeSubpath();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPath(arrow);
}

QIcon makeIcon(int index) {
  // Index 0 is upload folder, 1 upload file, 2 download folder, 3 download file: 2 and 3 download,
  // even indexes are folders.
  const bool download = index >= 2;
  const bool folder = index % 2 == 0;
  QIcon icon;
  for (const qreal scale : {1.0, 2.0}) {
    // At scale 2 the pixmap is 54 by 32 device pixels. The ratio set next makes it 27 by 16
    // logical pixels, so the drawing coordinates stay the same for both scales.
    QPixmap pixmap(kQueueIconSize * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintArrow(painter, download);
    themeIcon(folder).paint(&painter, QRect(11, 0, 16, 16));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

std::array<QIcon, 4> makeQueueKindIcons() {
  return {makeIcon(0), makeIcon(1), makeIcon(2), makeIcon(3)};
}

}  // namespace velkaro
