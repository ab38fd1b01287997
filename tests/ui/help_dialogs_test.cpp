// The dialogs and message boxes of the help commands as the user meets them:
// shown modally, answered with the mouse or the keyboard.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "help_test_support.h"
#include "loopback_http_server.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/help_messages.h"
#include "ui/dialogs/upgrade_dialog.h"
#include "ui/help/help_commands.h"
#include "ui/help/help_presenter.h"

namespace velkaro::test {
namespace {

// Once a modal window is up, hands it to `act` (which must close it). Polls
// so that it also works when the window opens only after some event loop
// turns; gives up after ten seconds.
void whenModalShown(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
      // The deletion is deferred to the event loop, so the timer is not destroyed while its own
      // timeout handler is still running.
      poll->deleteLater();
      act(modal);
    } else if (++*tries > 1000) {
      poll->deleteLater();
    }
  });
  // The ticks arrive only while an event loop runs. The modal window's own loop counts, so the
  // poller keeps working while the caller is blocked inside exec().
  poll->start(10);
}

// Looks up a child QLabel by object name. When the label is missing it returns a text that names
// it, so a failed comparison says which label was absent instead of just showing an empty string.
QString labelText(QWidget* dialog, const char* name) {
  auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
  // For example, a missing "aboutQt" label yields "<no label aboutQt>".
  return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

// Each case opens one message box through the presenter, records what it shows while it is open,
// and answers it with Return.
TEST(HelpMessages, MessageBoxesShowTextAndIcon) {
  QWidget window;
  QtHelpPresenter presenter(&window);
  // The "cannot open" case passes markup. It must come back verbatim, which together with the
  // PlainText check shows that the text is not rendered as rich text.
  const struct {
    const char* name;
    std::function<void()> show;
    const char* text;
    QMessageBox::Icon icon;
  } cases[] = {
      {"no upgrade", [&] { presenter.tellNoUpgrade(); }, "업그레이드 버전이 없습니다.",
       QMessageBox::Information},
      {"cannot reach", [&] { presenter.tellCannotReachHomePage(); },
       "홈페이지에 연결할 수 없습니다.", QMessageBox::Critical},
      {"cannot open", [&] { presenter.tellCannotOpen(QStringLiteral("<b>x</b>")); }, "<b>x</b>",
       QMessageBox::Warning},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString button;
    // The watcher is armed before c.show(), because show() blocks in the box's modal loop until
    // the box closes. Only the poller, running inside that loop, can see and close the box.
    whenModalShown([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      // If the modal is not a QMessageBox, the recorded fields keep their defaults and the checks
      // after show() fail.
      if (box) {
        text = box->text();
        icon = box->icon();
        // button() can return null when the box has no Ok button; an empty string is then recorded
        // and the comparison below fails.
        button = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->text() : QString();
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Velkaro"));
      }
      // Return is pressed whatever the modal is, so that every case gets its window closed.
      QTest::keyClick(modal, Qt::Key_Return);
    });
    // Returns only after the box has been closed by the watcher.
    c.show();
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(button, QStringLiteral("확인"));
  }
}

// Each way of closing the upgrade dialog, by mouse or keyboard, must make offerUpgrade return its
// own UpgradeChoice.
TEST(UpgradeDialog, EachWayOfClosingGivesItsChoice) {
  QWidget window;
  QtHelpPresenter presenter(&window);
  const struct {
    const char* name;
    std::function<void(QWidget*)> close;
    UpgradeChoice choice;
  } cases[] = {
      {"download button",
       [](QWidget* d) { d->findChild<QPushButton*>("upgradeDownload")->click(); },
       UpgradeChoice::Download},
      {"home page button",
       [](QWidget* d) { d->findChild<QPushButton*>("upgradeHomePage")->click(); },
       UpgradeChoice::HomePage},
      {"Enter downloads", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); },
       UpgradeChoice::Download},
      {"Esc closes", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, UpgradeChoice::None},
      {"Tab to the home page and Space",
       [](QWidget* d) {
         // Focus is put on the download button first so that one Tab lands on the home-page
         // button. This relies on the dialog's tab order running from download to home page.
         d->findChild<QPushButton*>("upgradeDownload")->setFocus();
         // The target is re-read from focusWidget() before each key, because the Tab itself moves
         // the focus.
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         // Space activates the push button that has the focus.
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
       },
       UpgradeChoice::HomePage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString title, message, version, release;
    // The texts are read inside the callback, while the dialog is still alive, before c.close()
    // ends it.
    whenModalShown([&](QWidget* dialog) {
      title = dialog->windowTitle();
      message = labelText(dialog, "upgradeMessage");
      version = labelText(dialog, "upgradeVersion");
      release = labelText(dialog, "upgradeRelease");
      c.close(dialog);
      if (dialog->isVisible()) dialog->close();  // a failing case must not hang
    });
    // offerUpgrade blocks until the dialog closes. The version text carries markup that must
    // appear unchanged in the label.
    EXPECT_EQ(
        presenter.offerUpgrade(QStringLiteral("908 <b>beta</b>"), QStringLiteral("2024-05-01")),
        c.choice);
    EXPECT_EQ(title, QStringLiteral("업그레이드"));
    EXPECT_EQ(message, QStringLiteral("다음과 같이 업그레이드 된 프로그램이 있습니다."));
    EXPECT_EQ(version, QStringLiteral("908 <b>beta</b>"));
    EXPECT_EQ(release, QStringLiteral("2024-05-01"));
  }
}

// Builds the dialog directly, without a modal loop, to inspect how it lays out long or hostile
// texts.
TEST(UpgradeDialog, ServerTextsAreShownAsPlainTextAndKeptNarrow) {
  const QString longText(500, QLatin1Char('9'));
  // The release text has a carriage return inside a tag. It is expected back with that character
  // turned into a space ("<img\rsrc=x>" becomes "<img src=x>") and shown as plain text, never as
  // an image.
  UpgradeDialog dialog(longText, QStringLiteral("<img\rsrc=x>"));
  dialog.show();
  auto* version = dialog.findChild<QLabel*>("upgradeVersion");
  auto* release = dialog.findChild<QLabel*>("upgradeRelease");
  ASSERT_TRUE(version && release);
  EXPECT_EQ(version->textFormat(), Qt::PlainText);
  EXPECT_EQ(release->textFormat(), Qt::PlainText);
  EXPECT_EQ(release->text(), QStringLiteral("<img src=x>"));
  // The 500-digit version is cut short with a trailing ellipsis (U+2026). The full text stays
  // reachable in the tooltip.
  EXPECT_TRUE(version->text().endsWith(QChar(0x2026)));
  EXPECT_EQ(version->toolTip(), longText);
  // The dialog stays narrower than the full pixel width of the long text, so it is not widened to
  // fit it.
  EXPECT_LT(dialog.width(), version->fontMetrics().horizontalAdvance(longText));
}

TEST(AboutDialog, ShowsNameAndVersionAndClosesByKeyboard) {
  QWidget window;
  QtHelpPresenter presenter(&window);
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    // The key is traced as its enum value, to tell the Return run from the Escape run.
    SCOPED_TRACE(key);
    QString title, name, qt;
    bool closed = false;
    whenModalShown([&](QWidget* dialog) {
      title = dialog->windowTitle();
      name = labelText(dialog, "aboutName");
      qt = labelText(dialog, "aboutQt");
      QTest::keyClick(dialog, key);
      // Visibility is read right after the key press, so closing has to happen synchronously
      // inside that press.
      closed = !dialog->isVisible();
      if (!closed) dialog->close();
    });
    // Blocks in the about dialog's modal loop until the watcher has closed it.
    presenter.showAbout();
    EXPECT_TRUE(closed);
    EXPECT_EQ(title, QStringLiteral("Velkaro 정보"));
    EXPECT_EQ(name, QStringLiteral("Velkaro 0.9.7"));
    // The label must contain the Qt version the program runs with. On failure the label's text is
    // printed.
    EXPECT_TRUE(qt.contains(QString::fromLatin1(qVersion()))) << qt.toStdString();
  }
}

// From the server's answer to the dialog on the screen and the address the
// chosen button opens.
TEST(HelpCommandsWithDialogs, NewerVersionOpensTheDialogAndItsButtonTheHomePage) {
  LoopbackHttpServer server;
  // The version file is served with CRLF line ends and also names a download address, which must
  // not be what the home-page button opens.
  server.answer("/version.txt", LoopbackHttpServer::ok("VERSION: 908\r\nRELEASE: 2024-05-01\r\n"
                                                       "DOWNURL: http://dl.test/v.tgz\r\n"));
  QWidget window;
  FakeOpener opener;
  QtHelpPresenter presenter(&window);
  HelpCommandsSetup setup;
  // The version check is pointed at the local server, and the home page at an address that only
  // the fake opener records.
  setup.versionFile = server.url("/version.txt");
  setup.homePage = QUrl(QStringLiteral("http://home.test/"));
  HelpCommands commands(&window, opener, presenter, setup);
  bool finished = false;
  // checkUpgrade works asynchronously, so the test learns it is done only through this signal.
  QObject::connect(&commands, &HelpCommands::upgradeCheckFinished, [&] { finished = true; });

  QString version, release;
  // The dialog opens only after the server's reply arrives, which is why the polling watcher is
  // used rather than a direct call.
  whenModalShown([&](QWidget* dialog) {
    version = labelText(dialog, "upgradeVersion");
    release = labelText(dialog, "upgradeRelease");
    // No override cursor may still be set, such as a busy cursor, while the dialog waits for the
    // user.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    auto* homePage = dialog->findChild<QPushButton*>("upgradeHomePage");
    if (homePage) homePage->click();
    if (dialog->isVisible()) dialog->close();
  });
  commands.checkUpgrade();
  // runEventsUntil pumps the event loop until the finished signal has arrived, for at most ten
  // seconds.
  ASSERT_TRUE(runEventsUntil([&] { return finished; }));
  EXPECT_EQ(version, QStringLiteral("908"));  // the line's carriage return is not shown
  EXPECT_EQ(release, QStringLiteral("2024-05-01"));
  // The opener records one address, the home page in its fully encoded form, not the DOWNURL from
  // the answer.
  EXPECT_EQ(opener.urls, std::vector<std::string>{"http://home.test/"});
}

// Pictures of the dialogs for a look by eye; written only when
// VELKARO_SCREENSHOT_DIR names a folder.
TEST(HelpDialogsRender, WritesPictures) {
  const QString dir = qEnvironmentVariable("VELKARO_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "VELKARO_SCREENSHOT_DIR is not set";
  ASSERT_TRUE(QDir().mkpath(dir));
  // processEvents lets the widget lay itself out and paint before grab() takes the picture. Each
  // widget is closed once saved.
  const auto save = [&](QWidget& widget, const char* name) {
    widget.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QDir(dir).filePath(QLatin1String(name))));
    widget.close();
  };

  UpgradeDialog upgrade(QStringLiteral("908"), QStringLiteral("2024-05-01"));
  save(upgrade, "upgrade_dialog.png");
  // A long version text and a release text ending in a carriage return show how the dialog copes
  // with both on screen.
  UpgradeDialog longUpgrade(QStringLiteral("1000 (긴 설명이 붙은 시험판 버전입니다, 여러 가지 "
                                           "고친 점과 새 기능이 들어 있습니다)"),
                            QStringLiteral("2024-05-01\r"));
  save(longUpgrade, "upgrade_dialog_long.png");
  AboutDialog about;
  save(about, "about.png");
  const struct {
    HelpMessage kind;
    const char* file;
  } messages[] = {
      {HelpMessage::NoUpgrade, "no_upgrade.png"},
      {HelpMessage::CannotReachHomePage, "cannot_reach_home_page.png"},
      {HelpMessage::CannotOpen, "cannot_open_help.png"},
  };
  for (const auto& m : messages) {
    // Each message kind is built without a parent and gets the same two-line text, so the pictures
    // differ only by kind.
    std::unique_ptr<QMessageBox> box = makeHelpMessage(
        m.kind, nullptr,
        QStringLiteral("도움말 파일을 열 수 없습니다.\n/opt/velkaro/help/index.html"));
    save(*box, m.file);
  }
}

}  // namespace
}  // namespace velkaro::test
