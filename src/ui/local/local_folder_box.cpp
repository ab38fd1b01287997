/*
 * Keeps an editable combo box whose list holds the places and the folders shown so far, each once
 * and sorted with letter case ignored, and turns both picking an entry and pressing Enter into one
 * folderRequested signal. setEntries rebuilds the list but keeps whatever text was typed, while
 * showFolder records the shown folder and inserts it in order when it is absent, so a later
 * setEntries can mark it current again.
 */
#include "ui/local/local_folder_box.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace velkaro {

LocalFolderBox::LocalFolderBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // The box keeps its own list; Enter must not add what was typed.
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(20);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(8);
  connect(this, &QComboBox::activated, this,
          [this](int index) { emit folderRequested(itemText(index)); });
  connect(lineEdit(), &QLineEdit::returnPressed, this,
          [this] { emit folderRequested(currentText()); });
}

void LocalFolderBox::setEntries(const QStringList& places, const QStringList& shownFolders) {
  QStringList entries;
  for (const QStringList* list : {&places, &shownFolders}) {
    for (const QString& entry : *list) {
      // Empty strings are dropped, and a path in both lists is kept once; a stable sort keeps the
      // first of two names that differ only in case ahead of the other.
      if (!entry.isEmpty() && !entries.contains(entry)) entries.push_back(entry);
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  const QSignalBlocker blocker(this);
  const QString text = currentText();
  clear();
  addItems(entries);
  // When the shown folder is not among the new entries, findText gives -1 and the box has no
  // current entry; the text from before the rebuild is then put back.
  setCurrentIndex(findText(shown_, Qt::MatchExactly | Qt::MatchCaseSensitive));
  setEditText(text);
}

void LocalFolderBox::showFolder(const QString& folder) {
  shown_ = folder;
  const QSignalBlocker blocker(this);
  int index = findText(folder, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) {
    // In its alphabetical place.
    index = 0;
    while (index < count() && itemText(index).compare(folder, Qt::CaseInsensitive) < 0) ++index;
    insertItem(index, folder);
  }
  setCurrentIndex(index);
  setEditText(folder);
  if (lineEdit()) lineEdit()->setCursorPosition(static_cast<int>(folder.size()));
}

}  // namespace velkaro
