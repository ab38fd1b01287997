/*
 * Builds the search prompt: an editable combo filled from the remembered words, and a check box
 * for searching the cached listings. The caller reads word() and searchInCache() once the dialog
 * closes. The check box callback fires on each click, however the dialog later ends.
 */
#include "ui/remote/search_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "res/strings_remote_pane.h"
#include "ui/qt_text.h"
#include "ui/remote/dialog_buttons.h"

namespace velkaro {

SearchDialog::SearchDialog(const std::vector<std::u16string>& history, bool searchCache,
                           std::function<void(bool)> searchCacheChanged, QWidget* parent)
    : QDialog(parent), combo_(new QComboBox(this)), cacheBox_(new QCheckBox(this)) {
  setWindowTitle(toQString(str::kSearchTitle));
  auto* prompt = new QLabel(toQString(str::kSearchPrompt), this);
  prompt->setBuddy(combo_);
  combo_->setObjectName(QStringLiteral("combo1044"));
  combo_->setEditable(true);
  // Typed words are not added to the list here. The caller updates the history after OK.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setMinimumWidth(280);
  for (const std::u16string& word : history) {
    // The first empty entry ends the list, so any words after it are not offered.
    if (word.empty()) break;
    combo_->addItem(toQString(word));
  }
  // With history, the first word is preselected and, below, fully selected for overtyping. With no
  // history, the edit starts blank.
  combo_->setCurrentIndex(combo_->count() > 0 ? 0 : -1);
  cacheBox_->setObjectName(QStringLiteral("check1001"));
  cacheBox_->setText(toQString(str::kSearchInCache));
  cacheBox_->setChecked(searchCache);
  connect(cacheBox_, &QCheckBox::clicked, this, [changed = std::move(searchCacheChanged)](bool on) {
    if (changed) changed(on);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(combo_);
  layout->addWidget(cacheBox_);
  layout->addLayout(acceptRejectRow(this, toQString(str::kOk), toQString(str::kCancel)));
  combo_->setFocus();
  combo_->lineEdit()->selectAll();
}

QString SearchDialog::word() const {
  return combo_->currentText();
}

bool SearchDialog::searchInCache() const {
  return cacheBox_->isChecked();
}

}  // namespace velkaro
