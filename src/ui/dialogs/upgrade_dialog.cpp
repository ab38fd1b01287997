/*
 * Builds the upgrade offer: a message, then the version and release texts from the server in a
 * form, then two buttons that each record a choice and accept the dialog. Closing it any other way
 * leaves the choice at None.
 */
#include "ui/dialogs/upgrade_dialog.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "res/strings_help.h"
#include "ui/qt_text.h"

namespace velkaro {
namespace {

// Texts from the server are never taken as markup, and a long one does not
// stretch the dialog across the screen.
QLabel* serverTextLabel(const QString& sent, const char* name, QWidget* parent) {
  // Control characters (a carriage return would start a second line) show
  // as blanks.
  QString text = sent;
  // Tabs and line feeds are control characters as well and are blanked the same way.
  for (QChar& c : text) {
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  }
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // About forty average characters wide; a longer text is cut at the right with an ellipsis.
  const int widest = label->fontMetrics().averageCharWidth() * 40;
  const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, widest);
  label->setText(shown);
  // Only a text that was cut gets a tooltip, which holds it whole.
  if (shown != text) label->setToolTip(text);
  return label;
}

}  // namespace

UpgradeDialog::UpgradeDialog(const QString& versionText, const QString& releaseText,
                             QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(toQString(str::kUpgradeTitle));

  auto* message = new QLabel(toQString(str::kUpgradeAvailable), this);
  message->setObjectName(QStringLiteral("upgradeMessage"));

  auto* values = new QFormLayout;
  values->setLabelAlignment(Qt::AlignLeft);
  // The rows are indented 12 pixels from the message above them.
  values->setContentsMargins(12, 0, 0, 0);
  values->addRow(toQString(str::kUpgradeVersion),
                 serverTextLabel(versionText, "upgradeVersion", this));
  values->addRow(toQString(str::kUpgradeRelease),
                 serverTextLabel(releaseText, "upgradeRelease", this));

  auto* download = new QPushButton(toQString(str::kUpgradeDownload), this);
  download->setObjectName(QStringLiteral("upgradeDownload"));
  // Enter chooses the download.
  download->setDefault(true);
  auto* homePage = new QPushButton(toQString(str::kUpgradeHomePage), this);
  homePage->setObjectName(QStringLiteral("upgradeHomePage"));
  connect(download, &QPushButton::clicked, this, [this] { choose(UpgradeChoice::Download); });
  connect(homePage, &QPushButton::clicked, this, [this] { choose(UpgradeChoice::HomePage); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(download);
  buttons->addWidget(homePage);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(message);
  layout->addLayout(values);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void UpgradeDialog::choose(UpgradeChoice choice) {
  // The choice is set before accept() so that it is in place when exec() returns.
  choice_ = choice;
  accept();
}

}  // namespace velkaro
