#include "ui/main_status_bar.h"

#include <QLabel>

#include <algorithm>

#include "res/strings_widgets.h"
#include "ui/qt_text.h"
#include "ui/widgets/progress_bar.h"

namespace velkaro {

namespace {

constexpr int kNarrowClientWidth = 550;
constexpr int kNarrowSummaryWidth = 100;
constexpr int kTextIndent = 3;
constexpr int kTopGap = 2;  // between the window's contents and the panes

QLabel* makePane(int index, QWidget* box) {
  auto* pane = new QLabel(toQString(str::kStatusEmptyPane), box);
  pane->setObjectName(QStringLiteral("statusPane%1").arg(index));
  pane->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  pane->setIndent(kTextIndent);
  pane->setTextFormat(Qt::PlainText);
  pane->resize(MainStatusBar::kFixedPaneWidth, pane->sizeHint().height());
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

  // The panes are placed here, not by a layout: QStatusBar's layout puts
  // margins around its items (so four panes as wide as the window would not
  // fit) and holds the window at least as wide as they are, and a box layout
  // short of room pushes fixed-width panes over each other. This box always
  // covers the whole bar; the panes sit side by side in it, and on a narrow
  // window the ones at the right are cut off. The box also covers QStatusBar's
  // own message text; status tips go to pane 0.
  panesBox_ = new QWidget(this);
  panesBox_->setObjectName(QStringLiteral("statusPanes"));
  panesBox_->setAutoFillBackground(true);
  for (int i = 0; i < kPaneCount; ++i) panes_[static_cast<std::size_t>(i)] = makePane(i, panesBox_);

  progress_ = new CProgressBar(panes_[kProgressPane]);
  progress_->setObjectName(QStringLiteral("transferProgress"));
  progress_->hide();

  connect(this, &QStatusBar::messageChanged, this, [this] { showSummaryPane(); });
  showIdleText();
  layoutPanes(0);
}

QSize MainStatusBar::sizeHint() const {
  return withPaneHeight(QStatusBar::sizeHint());
}

QSize MainStatusBar::minimumSizeHint() const {
  return withPaneHeight(QStatusBar::minimumSizeHint());
}

QSize MainStatusBar::withPaneHeight(QSize size) const {
  size.setHeight(std::max(size.height(), kTopGap + panes_[kSummaryPane]->sizeHint().height()));
  return size;
}

void MainStatusBar::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  placePanes();
}

void MainStatusBar::layoutPanes(int clientWidth) {
  summaryWidth_ = summaryPaneWidth(clientWidth);
  placePanes();
}

void MainStatusBar::placePanes() {
  panesBox_->setGeometry(rect());
  const int height = std::max(0, panesBox_->height() - kTopGap);
  int x = 0;
  for (int i = 0; i < kPaneCount; ++i) {
    const int width = i == kSummaryPane ? summaryWidth_ : kFixedPaneWidth;
    panes_[static_cast<std::size_t>(i)]->setGeometry(x, kTopGap, width, height);
    x += width;
  }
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
