/*
 * Lays out the file-exists question as a view over FileExistsDialogModel: an apply-to-all box and
 * four choice buttons, each with an Alt mnemonic. A choice goes to the model through press, after
 * which the base class ends the dialog if the model has finished. Toggling the box also goes
 * through the model, which decides the box's final state and whether resume may be pressed.
 */
#include "ui/dialogs/file_exists_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "res/strings_queue_run.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/qt_text.h"

namespace velkaro {

FileExistsDialog::FileExistsDialog(const FileExistsQuestion& question, QWidget* parent)
    : SelfConfirmingDialog(parent), model_(question, timer()) {
  setObjectName(QStringLiteral("fileExistsDialog"));
  setWindowTitle(toQString(str::kFileExistsTitle));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(messageRow(this, QStyle::SP_MessageBoxQuestion, toQString(model_.text()),
                               QStringLiteral("fileExistsText")));

  applyToAll_ = new QCheckBox(toQString(str::kFileExistsApplyToAll), this);
  applyToAll_->setObjectName(QStringLiteral("applyToAllCheck"));
  setMnemonic(applyToAll_, Qt::Key_A);
  // The slot uses resumeButton_, which is set further down; the box cannot toggle before the
  // constructor returns, because nothing checks it here.
  connect(applyToAll_, &QCheckBox::toggled, this, &FileExistsDialog::setApplyToAll);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(applyToAll_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  buttons->addWidget(addChoice(FileExistsChoice::Overwrite, toQString(str::kFileExistsOverwrite),
                               "overwriteButton", Qt::Key_O));
  buttons->addWidget(addChoice(FileExistsChoice::Rename, toQString(str::kFileExistsRename),
                               "renameButton", Qt::Key_N));
  resumeButton_ = addChoice(FileExistsChoice::Resume, toQString(model_.resumeLabel()),
                            "resumeButton", Qt::Key_R);
  buttons->addWidget(resumeButton_);
  QPushButton* skip =
      addChoice(FileExistsChoice::Skip, toQString(str::kFileExistsSkip), "skipButton", Qt::Key_S);
  buttons->addWidget(skip);

  // Resume starts in the state the model gives; setApplyToAll reads that state again whenever the
  // box changes.
  resumeButton_->setEnabled(model_.resumeEnabled());
  // Enter never replaces a file by surprise: it resumes where that is
  // possible and skips otherwise.
  QPushButton* preferred = model_.resumeEnabled() ? resumeButton_ : skip;
  preferred->setDefault(true);
  preferred->setFocus();
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QPushButton* FileExistsDialog::addChoice(FileExistsChoice choice, const QString& text,
                                         const char* name, Qt::Key mnemonic) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(QString::fromLatin1(name));
  setMnemonic(button, mnemonic);
  // choice is captured by value, so each button reports its own choice.
  connect(button, &QPushButton::clicked, this, [this, choice] { press(choice); });
  return button;
}

void FileExistsDialog::press(FileExistsChoice choice) {
  model_.press(choice);
  endIfFinished();
}

void FileExistsDialog::setApplyToAll(bool on) {
  model_.setApplyToAll(on);
  // The model may keep a different value than the one requested, so the box is set back to it;
  // setChecked emits toggled again only when the value changes, and then with the model's own
  // value, so this does not loop.
  applyToAll_->setChecked(model_.applyToAll());
  // Resume's enabled state is read again after every toggle.
  resumeButton_->setEnabled(model_.resumeEnabled());
}

}  // namespace velkaro
