#pragma once
// The local pane's folder box: an editable drop-down list of the places a
// user picks (home, the root, mounted media) and every folder shown so far,
// in alphabetical order (letter case ignored). Enter in the box asks for the
// typed path, choosing an entry asks for that entry.
#include <QComboBox>
#include <QStringList>

namespace velkaro {

class LocalFolderBox : public QComboBox {
  Q_OBJECT

 public:
  explicit LocalFolderBox(QWidget* parent = nullptr);

  // The entries: the places and the folders shown, merged and sorted.
  void setEntries(const QStringList& places, const QStringList& shownFolders);
  // The folder shown now, as the box's text (added when missing).
  void showFolder(const QString& folder);
  QString shownFolder() const { return shown_; }

 signals:
  void folderRequested(const QString& text);

 private:
  QString shown_;
};

}  // namespace velkaro
