/*
 * Builds the about box in its constructor: the application icon, or the standard information icon
 * when the application has none, beside the program name, description and running Qt version,
 * above a single OK button.
 */
#include "ui/dialogs/about_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "res/strings_help.h"
#include "res/strings_ui.h"
#include "ui/qt_text.h"

namespace velkaro {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(toQString(str::kAboutTitle));

  // The program's icon once it has one; the information sign until then.
  QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this);
  // The icon is drawn at the style's message-box icon size, matching standard message boxes.
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  auto* iconLabel = new QLabel(this);
  iconLabel->setPixmap(icon.pixmap(iconSize, iconSize));
  iconLabel->setAlignment(Qt::AlignTop);

  auto* name = new QLabel(toQString(str::kAppTitle), this);
  name->setObjectName(QStringLiteral("aboutName"));
  QFont nameFont = name->font();
  nameFont.setBold(true);
  nameFont.setPointSizeF(nameFont.pointSizeF() * 1.2);
  name->setFont(nameFont);

  auto* description = new QLabel(toQString(str::kAboutDescription), this);
  auto* builtWith =
      new QLabel(toQString(str::kAboutBuiltWith).arg(QString::fromLatin1(qVersion())), this);
  builtWith->setObjectName(QStringLiteral("aboutQt"));

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(toQString(str::kOk), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("aboutOk"));
  // As the default button, OK takes Enter; the accepted signal then closes the dialog through
  // accept.
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  layout->setHorizontalSpacing(16);
  // The icon spans the three text rows in column 0; the button box takes row 3 across both
  // columns.
  layout->addWidget(iconLabel, 0, 0, 3, 1);
  layout->addWidget(name, 0, 1);
  layout->addWidget(description, 1, 1);
  layout->addWidget(builtWith, 2, 1);
  layout->addWidget(buttons, 3, 0, 1, 2);
  // A fixed size constraint holds the dialog at its layout's size hint, so it cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace velkaro
