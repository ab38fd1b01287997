/*
 * Builds the help commands' message box for a given kind. It picks the icon and text, and gives
 * every box the same title and a single OK button whose text comes from the program's strings.
 */
#include "ui/dialogs/help_messages.h"

#include <QPushButton>

#include "res/strings_help.h"
#include "ui/qt_text.h"

namespace velkaro {

std::unique_ptr<QMessageBox> makeHelpMessage(HelpMessage kind, QWidget* parent,
                                             const QString& detail) {
  QMessageBox::Icon icon = QMessageBox::Information;
  QString text;
  switch (kind) {
    case HelpMessage::NoUpgrade: text = toQString(str::kNoUpgrade); break;
    case HelpMessage::CannotReachHomePage:
      icon = QMessageBox::Critical;
      text = toQString(str::kCannotReachHomePage);
      break;
    case HelpMessage::CannotOpen:
      icon = QMessageBox::Warning;
      // Only this kind shows the caller's detail; the other kinds ignore it.
      text = detail;
      break;
  }
  auto box = std::make_unique<QMessageBox>(icon, toQString(str::kHelpMessageTitle), text,
                                           QMessageBox::Ok, parent);
  // Plain text, so a path or address in the detail is never read as markup.
  box->setTextFormat(Qt::PlainText);
  box->button(QMessageBox::Ok)->setText(toQString(str::kOk));
  box->setObjectName(QStringLiteral("helpMessage"));
  return box;
}

}  // namespace velkaro
