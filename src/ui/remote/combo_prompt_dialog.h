#pragma once
// A dialog of one editable drop-down list with OK and Cancel, and an optional
// prompt above it: the raw command dialog ("사용자 명령") and the move dialog
// ("이동") are this with their own entries and length limits. The list is
// named "combo<id>" after its control identifier.
#include <QDialog>

class QComboBox;

namespace velkaro {

class ComboPromptDialog : public QDialog {
  Q_OBJECT

 public:
  ComboPromptDialog(const QString& title, const QString& prompt, const QStringList& entries,
                    int maxLength, QWidget* parent = nullptr);

  QComboBox* combo() const { return combo_; }
  QString text() const;

 private:
  QComboBox* combo_;
};

// The raw command dialog: HELP, LIST -la, PWD, STAT and SYST to pick from,
// 255 characters. `lastPicked` is the list position picked last (-1: none),
// preselected, and updated when a listed entry is picked.
ComboPromptDialog* makeRawCommandDialog(int lastPicked, QWidget* parent);
// The move dialog: the path box's folders, `current` preselected, 500
// characters.
ComboPromptDialog* makeMoveDialog(const QStringList& folders, const QString& current,
                                  QWidget* parent);

}  // namespace velkaro
