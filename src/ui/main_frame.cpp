#include "ui/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>

#include "engine/session/engine_assembly.h"
#include "res/strings_ui.h"
#include "store/window_layout_store.h"
#include "ui/command_ids.h"
#include "ui/frame/command_router.h"
#include "ui/frame/main_actions.h"
#include "ui/frame/pane_commands.h"
#include "ui/help/desktop_opener.h"
#include "ui/help/help_commands.h"
#include "ui/log_wnd.h"
#include "ui/logind_power_off.h"
#include "ui/main_status_bar.h"
#include "ui/qt_queue_prompts.h"
#include "ui/qt_session_prompts.h"
#include "ui/qt_text.h"
#include "ui/qt_transfer_status.h"
#include "ui/qt_ui_timer.h"

namespace velkaro {

namespace {

QWidget* makeEmptyPane(const char* name) {
  auto* pane = new QWidget;
  pane->setObjectName(QString::fromLatin1(name));
  return pane;
}

ScreenSize maximizedSize() {
  QRect area(0, 0, 1024, 768);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  return ScreenSize{area.width(), area.height()};
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), ownSettings_(std::make_unique<AppSettings>()), settings_(ownSettings_.get()) {
  buildWindow();
  buildEngine();
}

CMainFrame::CMainFrame(AppSettings& settings, std::string iniPath, QWidget* parent)
    : QMainWindow(parent), settings_(&settings), iniPath_(std::move(iniPath)) {
  buildWindow();
  buildEngine();
  restoreLayout();
}

void CMainFrame::buildWindow() {
  setWindowTitle(toQString(str::kAppTitle));

  toolBar_ = addToolBar(QStringLiteral("main"));
  toolBar_->setObjectName(QStringLiteral("mainToolBar"));
  toolBar_->setMovable(false);
  // 22 by 22 logical pixels: sharp and of the same size on every screen.
  toolBar_->setIconSize(QSize(22, 22));
  actions_ = new MainActions(this, menuBar(), toolBar_);

  help_ = new HelpCommands(this);
  statusBar_ = new MainStatusBar(this);
  setStatusBar(statusBar_);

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
  for (QSplitter* splitter : {rows_, middle_}) splitter->setChildrenCollapsible(true);

  applyStretch();
  setCentralWidget(rows_);

  router_ = new CommandRouter(
      *actions_,
      CommandRouter::FrameHandler{[this](int id) { return frameHandles(id); },
                                  [this](int id) { return frameEnabled(id); },
                                  [this](int id) { runFrameCommand(id); }},
      this);
  connect(help_, &HelpCommands::upgradeCheckFinished, this, [this] { updateCommands(); });
  // F6 and Shift+F6 walk the panes.
  auto* next = new QShortcut(QKeySequence(Qt::Key_F6), this);
  connect(next, &QShortcut::activated, this, [this] { router_->focusNextPane(false); });
  auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
  connect(previous, &QShortcut::activated, this, [this] { router_->focusNextPane(true); });

  setPaneSizes(defaultPaneSizes());
  // A sensible first size; the saved window placement replaces it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    resize(area.width() * 3 / 4, area.height() * 3 / 4);
  }
}

void CMainFrame::applyStretch() {
  // The log row and the local pane keep their sizes when the window is
  // resized; the queue row and the remote pane take what is left. (The
  // factor lives in each widget's size policy, so a plugged pane gets it
  // again.)
  rows_->setStretchFactor(0, 0);
  rows_->setStretchFactor(1, 0);
  rows_->setStretchFactor(2, 1);
  middle_->setStretchFactor(0, 0);
  middle_->setStretchFactor(1, 1);
}

void CMainFrame::buildEngine() {
  sessionPrompts_ = std::make_unique<QtSessionPrompts>(this);
  queuePrompts_ = std::make_unique<QtQueuePrompts>(this);
  powerOff_ = std::make_unique<LogindPowerOff>();
  transferStatus_ =
      std::make_unique<QtTransferStatus>(*statusBar_, *this, [this] { return normalTitle(); });

  const std::string& folder = settings_->programFolder;
  SessionHost& host = *this;
  EngineFrontEnd frontEnd{dispatcher_,      *log_,          *settings_, host,
                          *sessionPrompts_, *queuePrompts_, *powerOff_, types_};
  frontEnd.beeper = [](BeepKind) { QApplication::beep(); };
  frontEnd.status = transferStatus_.get();
  frontEnd.restoreWindow = [this] { transferStatus_->restoreTitle(); };
  frontEnd.cacheFolder = folder.empty() ? std::string() : folder + "/cache";
  frontEnd.queueFolder = folder;
  engine_ = std::make_unique<EngineAssembly>(frontEnd);
  // The raw listing that "DBGLIST" writes opens in the desktop's default
  // application for text.
  engine_->operations().setFileOpener([](const std::string& path) {
    QtDesktopOpener().openFile(QString::fromStdString(path));
  });

  ConnectionLinks links{engine_->session(),    *settings_,           engine_->cache(),
                        engine_->remoteModel(), engine_->localModel(), engine_->operations(),
                        engine_->queue(),       transferStatus_.get()};
  ConnectionView& view = *this;
  controller_ = std::make_unique<ConnectionController>(
      links, view, [this](std::function<void()> fired) -> std::unique_ptr<UiTimer> {
        return std::make_unique<QtUiTimer>(std::move(fired), this);
      });
  engine_->start();

  router_->setPanes({{log_, nullptr},
                     {localPane(), nullptr},
                     {remotePane(), nullptr},
                     {queuePane(), nullptr}});
  router_->setActivePane(remotePane());
  actions_->action(cmd::kModeBinary)->setCheckable(true);
  actions_->action(cmd::kModeAscii)->setCheckable(true);
  actions_->action(cmd::kModeAutomatic)->setCheckable(true);
  updateCommands();
}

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
  // The running job is stopped and the worker given nothing more to do; then
  // late log lines are ignored, and a worker blocked in a call to this thread
  // is released instead of waiting for a dead window. The engine ends its
  // worker before the rest of the window goes.
  if (controller_) controller_->shutdown();
  markClosing();
  emit shuttingDown();
  // The panes are views of the engine's models: they go before the engine,
  // or closing the window would have them read rows that are gone.
  const QList<QWidget*> panes = {localPane(), remotePane(), queuePane()};
  for (QWidget* pane : panes) delete pane;
  controller_.reset();
  engine_.reset();
}

void CMainFrame::markClosing() {
  closing_->raise();
  dispatcher_.shutdown();
}

CMainFrame::PaneSizes CMainFrame::defaultPaneSizes() {
  PaneSizes sizes;
  const ScreenSize area = maximizedSize();
  sizes.pane0 = 70;
  sizes.pane1 = area.height * 45 / 100;
  sizes.pane2 = area.width * 45 / 100;
  return sizes;
}

CMainFrame::PaneSizes CMainFrame::paneSizes() const {
  const QList<int> rowSizes = rows_->sizes();
  const QList<int> columns = middle_->sizes();
  return PaneSizes{rowSizes.value(0), rowSizes.value(1), columns.value(0)};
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

void CMainFrame::plugPane(PaneSlot slot, QWidget* pane) {
  const PaneSizes sizes = paneSizes();
  QSplitter* splitter = slot == PaneSlot::Queue ? rows_ : middle_;
  const int index = slot == PaneSlot::Local ? 0 : slot == PaneSlot::Remote ? 1 : 2;
  QWidget* old = splitter->replaceWidget(index, pane);
  delete old;
  applyStretch();
  setPaneSizes(sizes);
  auto commandsOf = [](QWidget* widget) { return dynamic_cast<PaneCommands*>(widget); };
  const bool remoteWasActive = router_->activePane() == nullptr || router_->activePane() == old;
  router_->setPanes({{log_, nullptr},
                     {localPane(), commandsOf(localPane())},
                     {remotePane(), commandsOf(remotePane())},
                     {queuePane(), commandsOf(queuePane())}});
  if (remoteWasActive || slot == PaneSlot::Remote) router_->setActivePane(remotePane());
}

void CMainFrame::setDialogs(Dialogs dialogs) {
  dialogs_ = std::move(dialogs);
  updateCommands();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Closing is refused while a job runs; the user stops it first.
  if (!closing_->raised() && !controller_->mayClose()) {
    event->ignore();
    return;
  }
  if (!iniPath_.empty() && !closing_->raised()) storeLayout();
  controller_->shutdown();
  markClosing();
  event->accept();
}

void CMainFrame::changeEvent(QEvent* event) {
  // Activating the window puts its normal title back (a minimized window
  // shows the transfer's progress there).
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    setWindowTitle(normalTitle());
  }
  QMainWindow::changeEvent(event);
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The remote pane is the active one at start.
  if (!shownOnce_) {
    shownOnce_ = true;
    remotePane()->setFocus(Qt::ActiveWindowFocusReason);
    router_->setActivePane(remotePane());
  }
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  statusBar_->layoutPanes(width());
}

QString CMainFrame::normalTitle() const {
  return connectedTitle_.isEmpty() ? toQString(str::kAppTitle) : connectedTitle_;
}

}  // namespace velkaro
