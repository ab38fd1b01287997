#pragma once
// "Velkaro 정보": the program's name and version, what it is, and the Qt
// version it runs on. Enter and Esc close it.
#include <QDialog>

namespace velkaro {

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace velkaro
