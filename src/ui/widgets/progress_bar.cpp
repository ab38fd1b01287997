#include "ui/widgets/progress_bar.h"

#include <QEvent>

#include <algorithm>

namespace velkaro {

CProgressBar::CProgressBar(QWidget* hostPane) : QProgressBar(hostPane), host_(hostPane) {
  setRange(0, 100);
  setValue(0);
  // The value itself, not Qt's percentage of the range: the same number here.
  setFormat(QStringLiteral("%v%"));
  setTextVisible(true);
  setAlignment(Qt::AlignCenter);
  if (host_) {
    host_->installEventFilter(this);
    fillHost();
  }
}

void CProgressBar::setPercent(int percent) {
  setValue(std::clamp(percent, 0, 100));
}

bool CProgressBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize) fillHost();
  return QProgressBar::eventFilter(watched, event);
}

void CProgressBar::fillHost() {
  // The whole pane, its frame included: the bar takes the pane's place.
  setGeometry(host_->rect());
}

}  // namespace velkaro
