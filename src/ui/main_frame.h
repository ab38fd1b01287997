#pragma once
// The main window: the session log on top, local and remote files side by
// side in the middle, the transfer queue at the bottom, each row in a
// splitter the user can drag.
#include <QMainWindow>

#include <string>

#include "store/app_settings.h"
#include "ui/closing_flag.h"
#include "ui/qt_ui_dispatcher.h"

class QSplitter;

namespace velkaro {

class CLogWnd;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // Row and column sizes in pixels, as stored in the settings.
  struct PaneSizes {
    int pane0 = 70;  // height of the log row
    int pane1 = 0;   // height of the local | remote row
    int pane2 = 0;   // width of the local pane
  };

  explicit CMainFrame(QWidget* parent = nullptr);
  // The program's frame: reads its placement and pane sizes from the settings
  // file and writes them back when it closes.
  CMainFrame(AppSettings& settings, std::string iniPath, QWidget* parent = nullptr);
  ~CMainFrame() override;

  CLogWnd& logWnd() { return *log_; }
  // The seam the session worker uses to reach this thread. It lives as long
  // as the frame and is shut down first thing when the frame goes away.
  QtUiDispatcher& dispatcher() { return dispatcher_; }
  bool isClosing() const { return closing_->raised(); }

  // Log row 70 pixels; the middle row 45 per cent of the screen's height and
  // the local pane 45 per cent of its width (the sizes of a maximized window).
  static PaneSizes defaultPaneSizes();
  PaneSizes paneSizes() const;
  void setPaneSizes(const PaneSizes& sizes);

  // The three panes that the log shares the window with. Each is an empty
  // widget until the real pane is put in its place.
  QWidget* localPane() const;
  QWidget* remotePane() const;
  QWidget* queuePane() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void markClosing();
  void restoreLayout();
  void storeLayout();

  AppSettings* settings_ = nullptr;
  std::string iniPath_;  // empty: the frame keeps no layout (tests)

  // Declared before every member that may hold a reference to it, so it is
  // destroyed after them (members go in reverse order of declaration).
  QtUiDispatcher dispatcher_;
  ClosingFlagPtr closing_ = std::make_shared<ClosingFlag>();
  QSplitter* rows_;
  QSplitter* middle_;
  CLogWnd* log_;
};

}  // namespace velkaro
