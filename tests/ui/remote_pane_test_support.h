#pragma once
// A program window with the remote pane plugged in, connected to a test
// server from a chosen site, and the few ways a person acts on the list.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/session/engine_assembly.h"
#include "ui/command_ids.h"
#include "ui/log_wnd.h"
#include "ui/main_frame.h"
#include "ui/models/remote_folder_item_model.h"
#include "ui/qt_text.h"
#include "ui/remote/remote_wnd.h"
#include "ui/widgets/sortable_list_view.h"

namespace velkaro::test {

inline bool waitFor(const std::function<bool()>& done, int ms = 15000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

struct RemoteWindow {
  CMainFrame frame;
  CRemoteWnd* pane = new CRemoteWnd(frame);

  RemoteWindow() {
    frame.plugPane(CMainFrame::PaneSlot::Remote, pane);
    frame.resize(1000, 700);
  }

  RemoteFolderModel& model() { return frame.engine().remoteModel(); }
  SortableListView& list() { return *pane->list(); }
  QString log() { return frame.logWnd().toPlainText(); }
  bool idle() { return !frame.connection().busy(); }

  // Connects as anonymous to 127.0.0.1:port and waits for the start folder.
  bool connect(std::uint16_t port, const std::u16string& folder, bool utf8 = true) {
    frame.setDialogs({[this, port, folder, utf8](QWidget*) {
                        AppSettings& s = frame.settings();
                        s.lastServer = u"127.0.0.1";
                        s.lastPort = port;
                        s.lastRemote = folder;
                        s.lastLogin = true;
                        s.useUtf8 = utf8;
                        return true;
                      },
                      {}});
    frame.show();
    if (!QTest::qWaitForWindowActive(&frame)) return false;
    if (!frame.runCommand(cmd::kSiteList)) return false;
    return waitFor(
        [&] { return frame.connection().connected() && idle() && model().rowCount() > 0; });
  }

  // Waits for the pane to show a folder, the worker idle again.
  bool showsFolder(const std::u16string& path) {
    return waitFor([&] { return idle() && model().currentPath() == path; });
  }

  int rowOf(const std::u16string& name) { return model().findRow(name); }
  // The row's place on screen, once the view has laid its rows out.
  QRect rowRect(int row) {
    const QModelIndex index = pane->itemModel()->index(row, 0);
    list().scrollTo(index);
    QApplication::processEvents();
    const QRect rect = list().visualRect(index);
    EXPECT_TRUE(rect.isValid()) << "row " << row << " is on screen";
    return rect;
  }
  void click(int row) {
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, rowRect(row).center());
  }
  void doubleClick(int row) {
    click(row);
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, rowRect(row).center());
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = {}) {
    list().setFocus();
    QTest::keyClick(&list(), k, m);
  }
};

// Like answerModal, for dialogs that come up some time after ask() began
// (after a job on the worker, or at the end of an edit): the first modal
// dialog that is up gets the act, whenever it comes.
template <class Ask>
auto answerWhenUp(const std::function<void(QDialog&)>& act, Ask ask) -> decltype(ask()) {
  bool acted = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || acted || !dialog->isVisible()) return;
    acted = true;
    poll.stop();
    act(*dialog);
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (QWidget* open = QApplication::activeModalWidget()) open->close();
  });
  poll.start();
  guard.start(30000);
  auto result = ask();
  // A dialog that comes after ask() returned is waited for here.
  waitFor([&] { return acted && QApplication::activeModalWidget() == nullptr; });
  EXPECT_TRUE(acted) << "no modal dialog came up";
  return result;
}

inline void clickMessageBoxButton(QDialog& dialog, QMessageBox::StandardButton which) {
  auto* box = qobject_cast<QMessageBox*>(&dialog);
  ASSERT_NE(box, nullptr) << "a message box";
  ASSERT_NE(box->button(which), nullptr);
  box->button(which)->click();
}

}  // namespace velkaro::test
