/*
 * Builds a dialog around one editable combo box that offers entries but keeps whatever is typed.
 * Two factories fill it, one for raw server commands and one for moving to a folder; each names
 * the combo and chooses its starting text.
 */
#include "ui/remote/combo_prompt_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "res/strings_remote_pane.h"
#include "ui/qt_text.h"
#include "ui/remote/dialog_buttons.h"

namespace velkaro {

ComboPromptDialog::ComboPromptDialog(const QString& title, const QString& prompt,
                                     const QStringList& entries, int maxLength, QWidget* parent)
    : QDialog(parent), combo_(new QComboBox(this)) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  // Without a prompt only the combo shows. The label is plain text, and its buddy is the combo, so
  // the label's mnemonic focuses the list.
  if (!prompt.isEmpty()) {
    auto* label = new QLabel(prompt, this);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(combo_);
    layout->addWidget(label);
  }
  combo_->setEditable(true);
  // NoInsert keeps typed text out of the list, and index -1 starts with an empty edit field.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->addItems(entries);
  combo_->setCurrentIndex(-1);
  combo_->lineEdit()->setMaxLength(maxLength);
  combo_->setMinimumWidth(320);
  layout->addWidget(combo_);
  layout->addLayout(acceptRejectRow(this, toQString(str::kOk), toQString(str::kCancel)));
  combo_->setFocus();
}

// The edit field's text, which may be a listed entry or anything typed.
QString ComboPromptDialog::text() const {
  return combo_->currentText();
}

ComboPromptDialog* makeRawCommandDialog(int lastPicked, QWidget* parent) {
  const QStringList commands = {QStringLiteral("HELP"), QStringLiteral("LIST -la"),
                                QStringLiteral("PWD"), QStringLiteral("STAT"),
                                QStringLiteral("SYST")};
  auto* dialog = new ComboPromptDialog(toQString(str::kRawCommandTitle), {}, commands, 255, parent);
  dialog->combo()->setObjectName(QStringLiteral("combo1002"));
  // A negative or out-of-range lastPicked leaves the field empty.
  if (lastPicked >= 0 && lastPicked < commands.size()) dialog->combo()->setCurrentIndex(lastPicked);
  return dialog;
}

ComboPromptDialog* makeMoveDialog(const QStringList& folders, const QString& current,
                                  QWidget* parent) {
  auto* dialog = new ComboPromptDialog(toQString(str::kMoveTitle), toQString(str::kMovePrompt),
                                       folders, 500, parent);
  dialog->combo()->setObjectName(QStringLiteral("combo1002"));
  // A current path that is not among the folders is still shown as typed text. It is selected
  // either way, so typing replaces it.
  const int at = static_cast<int>(folders.indexOf(current));
  if (at >= 0) {
    dialog->combo()->setCurrentIndex(at);
  } else {
    dialog->combo()->setEditText(current);
  }
  dialog->combo()->lineEdit()->selectAll();
  return dialog;
}

}  // namespace velkaro
