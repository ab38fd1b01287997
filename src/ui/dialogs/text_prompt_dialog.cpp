/*
 * Builds the shared prompt: an optional caption, the edit box, and a right-aligned OK button that
 * accepts the dialog. Derived dialogs reach the box through edit() and read it through text().
 */
#include "ui/dialogs/text_prompt_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "res/strings_dialogs.h"
#include "ui/qt_text.h"

namespace velkaro {

TextPromptDialog::TextPromptDialog(const QString& title, const QString& label, QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(this)) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  if (!label.isEmpty()) {
    auto* caption = new QLabel(label, this);
    caption->setTextFormat(Qt::PlainText);
    // The buddy lets the caption's mnemonic move the focus into the box.
    caption->setBuddy(edit_);
    layout->addWidget(caption);
  }
  edit_->setObjectName(QStringLiteral("promptEdit"));
  layout->addWidget(edit_);

  auto* ok = new QPushButton(toQString(str::kPromptOk), this);
  ok->setObjectName(QStringLiteral("okButton"));
  // As the default button it takes Enter pressed in the box.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  edit_->setFocus();
}

QString TextPromptDialog::text() const {
  return edit_->text();
}

}  // namespace velkaro
