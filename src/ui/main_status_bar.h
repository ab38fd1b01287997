#pragma once
// The main window's status bar: four panes side by side.
//
//   pane 0  the idle text "준비됨", the panes' selection summaries, and the
//           status tips of menus and toolbar buttons while they are shown
//   pane 1  the transfer progress bar, covering the pane while a transfer runs
//   pane 2  the transferred bytes of the running transfer ("1,234 bytes")
//   pane 3  its rate and remaining time ("1.5 MB/s  0:01:05")
//
// Panes 1 to 3 are 150 pixels wide; pane 0 takes the rest of the window.
// A window narrower than 550 pixels keeps pane 0 at 100 pixels and cuts the
// panes at the right off. The frame calls layoutPanes() with its client
// width whenever it is resized. Widths are logical pixels, so they scale with
// the screen like the rest of the window.
#include <QStatusBar>
#include <QString>

#include <array>

class QLabel;

namespace velkaro {

class CProgressBar;

class MainStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int kPaneCount = 4;
  static constexpr int kSummaryPane = 0;
  static constexpr int kProgressPane = 1;
  static constexpr int kTransferPane = 2;
  static constexpr int kRatePane = 3;
  static constexpr int kFixedPaneWidth = 150;

  // Width of pane 0 for a frame whose client area is clientWidth wide.
  static int summaryPaneWidth(int clientWidth);

  explicit MainStatusBar(QWidget* parent = nullptr);

  void layoutPanes(int clientWidth);

  // --- Pane 0. A status tip shown meanwhile (menu, toolbar) covers the text;
  // when the tip goes, the last text set here comes back.
  void showIdleText();
  void showSelectionSummary(const QString& text);

  // --- The running transfer: panes 1 to 3.
  // Progress bar at 0 and shown.
  void startProgress();
  // 0..100; the bar is not shown by this alone.
  void setProgress(int percent);
  void setTransferText(const QString& text);
  void setRateText(const QString& text);
  // Panes 2 and 3 emptied, the bar back at 0 and hidden.
  void clearTransfer();

  // What a pane shows now (" " for an empty one) and how wide it is.
  QString paneText(int pane) const;
  int paneWidth(int pane) const;
  CProgressBar& progressBar() const { return *progress_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QSize withPaneHeight(QSize size) const;
  void placePanes();
  void setPaneText(int pane, const QString& text);
  void showSummaryPane();

  QWidget* panesBox_;
  std::array<QLabel*, kPaneCount> panes_{};
  CProgressBar* progress_;
  QString summary_;  // pane 0's own text, under any status tip
  int summaryWidth_ = 0;
};

}  // namespace velkaro
