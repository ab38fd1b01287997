#include "ui/main_status_bar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "res/strings_widgets.h"
#include "ui/qt_text.h"
#include "ui/widgets/progress_bar.h"

namespace velkaro {

namespace {

constexpr int kNarrowClientWidth = 550;
constexpr int kNarrowSummaryWidth = 100;
constexpr int kTextIndent = 3;

QLabel* makePane(int index) {
  auto* pane = new QLabel(toQString(str::kStatusEmptyPane));
  pane->setObjectName(QStringLiteral("statusPane%1").arg(index));
  pane->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  pane->setIndent(kTextIndent);
  pane->setTextFormat(Qt::PlainText);
  pane->setFixedWidth(MainStatusBar::kFixedPaneWidth);
  return pane;
}

}  // namespace

int MainStatusBar::summaryPaneWidth(int clientWidth) {
  constexpr int kOtherPanes = (kPaneCount - 1) * kFixedPaneWidth;
  return clientWidth < kNarrowClientWidth ? kNarrowSummaryWidth : clientWidth - kOtherPanes;
}

MainStatusBar::MainStatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("mainStatusBar"));
  // The grip would sit on top of the rate pane; the window's border resizes.
  setSizeGripEnabled(false);

  // The panes are one permanent widget: they never hide, and the status bar's
  // own message area is left with no room. Status tips go to pane 0 instead.
  panesBox_ = new QWidget;
  panesBox_->setObjectName(QStringLiteral("statusPanes"));
  auto* row = new QHBoxLayout(panesBox_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (int i = 0; i < kPaneCount; ++i) {
    panes_[static_cast<std::size_t>(i)] = makePane(i);
    row->addWidget(panes_[static_cast<std::size_t>(i)]);
  }
  row->addStretch(1);
  addPermanentWidget(panesBox_, 1);

  progress_ = new CProgressBar(panes_[kProgressPane]);
  progress_->setObjectName(QStringLiteral("transferProgress"));
  progress_->hide();

  connect(this, &QStatusBar::messageChanged, this, [this] { showSummaryPane(); });
  showIdleText();
  layoutPanes(0);
}

void MainStatusBar::layoutPanes(int clientWidth) {
  panes_[kSummaryPane]->setFixedWidth(summaryPaneWidth(clientWidth));
}

void MainStatusBar::showIdleText() {
  showSelectionSummary(toQString(str::kStatusIdle));
}

void MainStatusBar::showSelectionSummary(const QString& text) {
  summary_ = text;
  showSummaryPane();
}

void MainStatusBar::showSummaryPane() {
  const QString tip = currentMessage();
  setPaneText(kSummaryPane, tip.isEmpty() ? summary_ : tip);
}

void MainStatusBar::startProgress() {
  progress_->setPercent(0);
  progress_->show();
}

void MainStatusBar::setProgress(int percent) {
  progress_->setPercent(percent);
}

void MainStatusBar::setTransferText(const QString& text) {
  setPaneText(kTransferPane, text);
}

void MainStatusBar::setRateText(const QString& text) {
  setPaneText(kRatePane, text);
}

void MainStatusBar::clearTransfer() {
  setPaneText(kTransferPane, {});
  setPaneText(kRatePane, {});
  progress_->setPercent(0);
  progress_->hide();
}

QString MainStatusBar::paneText(int pane) const {
  if (pane < 0 || pane >= kPaneCount) return {};
  return panes_[static_cast<std::size_t>(pane)]->text();
}

int MainStatusBar::paneWidth(int pane) const {
  if (pane < 0 || pane >= kPaneCount) return 0;
  return panes_[static_cast<std::size_t>(pane)]->width();
}

void MainStatusBar::setPaneText(int pane, const QString& text) {
  panes_[static_cast<std::size_t>(pane)]->setText(text.isEmpty() ? toQString(str::kStatusEmptyPane)
                                                                 : text);
}

}  // namespace velkaro
