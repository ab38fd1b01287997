#pragma once
// "파일 속성 변경": nine check boxes (read, write, execute for owner, group
// and public) and the mode number they add up to, e.g. 750 for -rwxr-x---.
// Ticking a box adds its value and clearing it subtracts it; the number may
// also be typed. OK takes only a number from 0 to 777 whose digits are octal
// digits: 8 and 9 name no permission and would reach the server as a
// different mode.
#include <QDialog>

#include <array>
#include <string_view>

class QCheckBox;
class QLineEdit;

namespace velkaro {

class ChmodDialog : public QDialog {
  Q_OBJECT

 public:
  ChmodDialog(std::u16string_view attributes, QWidget* parent = nullptr);

  // The mode in the edit box; -1 when it is not a valid mode.
  int mode() const;
  QCheckBox* box(int index) const { return boxes_[static_cast<std::size_t>(index)]; }

  // Bits 400, 200, 100, 40, ... 1 of the boxes in reading order, with the
  // identifiers the boxes are named by ("check1022" ...).
  static constexpr std::array<int, 9> kValues = {400, 200, 100, 40, 20, 10, 4, 2, 1};
  static constexpr std::array<int, 9> kIds = {1022, 1031, 1032, 1023, 1033, 1034, 1035, 1036, 1037};

  void accept() override;

 private:
  void boxToggled(int index, bool on);

  std::array<QCheckBox*, 9> boxes_{};
  QLineEdit* edit_;
};

// The mode an attribute text such as "-rwxr-x---" spells (750); characters
// other than r, w and x, and missing ones, leave their bit clear.
int modeFromAttributes(std::u16string_view attributes);
// A typed mode: 0..777 with octal digits only; -1 otherwise.
int parseMode(const QString& text);

}  // namespace velkaro
