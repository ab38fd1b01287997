#pragma once
// A progress bar that lives inside another widget (a status bar pane) and
// always covers it completely: 0 to 100, with the value as "45%" in the
// middle. The style draws it; the platform styles the program runs under
// (Fusion, Breeze, the Windows themes) draw a continuous bar, not blocks.
#include <QProgressBar>

namespace velkaro {

class CProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  // The bar becomes a child of hostPane and follows its size.
  explicit CProgressBar(QWidget* hostPane);

  // Values outside 0..100 are clamped (QProgressBar would ignore them).
  void setPercent(int percent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillHost();

  QWidget* host_;
};

}  // namespace velkaro
