#include "ui/main_frame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>

#include "res/strings_ui.h"
#include "store/window_layout_store.h"
#include "ui/log_wnd.h"
#include "ui/qt_text.h"

namespace velkaro {

namespace {

QWidget* makeEmptyPane(const char* name) {
  auto* pane = new QWidget;
  pane->setObjectName(QString::fromLatin1(name));
  return pane;
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(toQString(str::kAppTitle));

  rows_ = new QSplitter(Qt::Vertical, this);
  rows_->setObjectName(QStringLiteral("rows"));
  log_ = new CLogWnd(closing_);
  log_->setObjectName(QStringLiteral("logWnd"));
  rows_->addWidget(log_);

  middle_ = new QSplitter(Qt::Horizontal);
  middle_->setObjectName(QStringLiteral("middle"));
  middle_->addWidget(makeEmptyPane("localPane"));
  middle_->addWidget(makeEmptyPane("remotePane"));
  rows_->addWidget(middle_);
  rows_->addWidget(makeEmptyPane("queuePane"));

  // The log row and the local pane keep their sizes when the window is
  // resized; the queue row and the remote pane take what is left.
  rows_->setStretchFactor(0, 0);
  rows_->setStretchFactor(1, 0);
  rows_->setStretchFactor(2, 1);
  middle_->setStretchFactor(0, 0);
  middle_->setStretchFactor(1, 1);
  setCentralWidget(rows_);

  setPaneSizes(defaultPaneSizes());
  // A sensible first size; the saved window placement replaces it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    resize(area.width() * 3 / 4, area.height() * 3 / 4);
  }
}

CMainFrame::CMainFrame(AppSettings& settings, std::string iniPath, QWidget* parent)
    : CMainFrame(parent) {
  settings_ = &settings;
  iniPath_ = std::move(iniPath);
  restoreLayout();
}

namespace {

ScreenSize maximizedSize() {
  QRect area(0, 0, 1024, 768);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  return ScreenSize{area.width(), area.height()};
}

}  // namespace

void CMainFrame::restoreLayout() {
  const MainFrameLayout layout = loadMainFrameLayout(iniPath_, maximizedSize());
  const WindowRect& r = layout.normalRect;
  setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  setPaneSizes(PaneSizes{layout.pane0, layout.pane1, layout.pane2});
  // A window closed while minimized comes back as a normal one.
  if (layout.winShow == kWinShowMaximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void CMainFrame::storeLayout() {
  MainFrameLayout layout;
  const PaneSizes panes = paneSizes();
  layout.pane0 = panes.pane0;
  layout.pane1 = panes.pane1;
  layout.pane2 = panes.pane2;
  const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  layout.normalRect = WindowRect{normal.left(), normal.top(), normal.left() + normal.width(),
                                 normal.top() + normal.height()};
  layout.winShow = isMaximized() ? kWinShowMaximized : kWinShowNormal;
  saveMainFrameLayout(iniPath_, layout);
}

CMainFrame::~CMainFrame() {
  // Before anything else: late log lines are ignored, and a worker blocked in
  // a call to this thread is released instead of waiting for a dead window.
  markClosing();
}

void CMainFrame::markClosing() {
  closing_->raise();
  dispatcher_.shutdown();
}

CMainFrame::PaneSizes CMainFrame::defaultPaneSizes() {
  PaneSizes sizes;
  QRect area(0, 0, 1024, 768);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  sizes.pane0 = 70;
  sizes.pane1 = area.height() * 45 / 100;
  sizes.pane2 = area.width() * 45 / 100;
  return sizes;
}

CMainFrame::PaneSizes CMainFrame::paneSizes() const {
  const QList<int> rows = rows_->sizes();
  const QList<int> columns = middle_->sizes();
  return PaneSizes{rows.value(0), rows.value(1), columns.value(0)};
}

void CMainFrame::setPaneSizes(const PaneSizes& sizes) {
  // The last row and column only need a positive size: they take the rest.
  rows_->setSizes({qMax(sizes.pane0, 0), qMax(sizes.pane1, 0), 1});
  middle_->setSizes({qMax(sizes.pane2, 0), 1});
}

QWidget* CMainFrame::localPane() const {
  return middle_->widget(0);
}
QWidget* CMainFrame::remotePane() const {
  return middle_->widget(1);
}
QWidget* CMainFrame::queuePane() const {
  return rows_->widget(2);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Whatever may refuse the close has to decide before this point.
  if (!iniPath_.empty() && !closing_->raised()) storeLayout();
  markClosing();
  event->accept();
}

}  // namespace velkaro
