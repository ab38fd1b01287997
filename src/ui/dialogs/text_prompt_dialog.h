#pragma once
// A one-line question: an edit box and "확인". Enter is "확인", Esc and the
// close box end the dialog without it; what the text is worth then is the
// caller's decision (see accepted()).
#include <QDialog>
#include <QLineEdit>

class QLabel;

namespace velkaro {

class TextPromptDialog : public QDialog {
  Q_OBJECT

 public:
  QString text() const;
  QLineEdit* edit() const { return edit_; }

 protected:
  // label: shown above the edit box; empty for none.
  TextPromptDialog(const QString& title, const QString& label, QWidget* parent);

 private:
  QLineEdit* edit_;
};

}  // namespace velkaro
