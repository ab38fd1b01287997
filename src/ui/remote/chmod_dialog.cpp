/*
 * Turns a listing's attribute text into a permission mode, shown both as nine check boxes and as a
 * number of up to three digits, each an octal digit, and keeps the two in step. modeFromAttributes
 * gives the starting boxes and number. Each toggle rewrites only its own digit of the typed number
 * through boxToggled. parseMode is the one check behind both mode() and accept(), so OK stays
 * blocked until the number is valid.
 */
#include "ui/remote/chmod_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "res/strings_remote_pane.h"
#include "ui/qt_text.h"
#include "ui/remote/dialog_buttons.h"

namespace velkaro {

namespace {

// The letter each of the nine positions after the type character must hold for its bit to be set;
// index i matches ChmodDialog::kValues[i].
constexpr std::u16string_view kLetters = u"rwxrwxrwx";

}  // namespace

// Compares character i+1 with kLetters[i], skipping the leading type character, and adds the
// matching kValues entry: "drwxr-x---" gives 400+200+100+40+10 = 750. A text shorter than ten
// characters leaves the missing bits clear.
int modeFromAttributes(std::u16string_view attributes) {
  int mode = 0;
  for (std::size_t i = 0; i < kLetters.size(); ++i) {
    if (i + 1 < attributes.size() && attributes[i + 1] == kLetters[i]) {
      mode += ChmodDialog::kValues[i];
    }
  }
  return mode;
}

// The result is a decimal int that reads like the octal mode ("755" gives 755, not 493).
// Surrounding spaces are ignored. An empty text, more than three characters, or any character
// outside 0..7, a sign included, gives -1.
int parseMode(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 3) return -1;
  int mode = 0;
  for (QChar c : t) {
    if (c < QLatin1Char('0') || c > QLatin1Char('7')) return -1;
    mode = mode * 10 + (c.unicode() - u'0');
  }
  return mode;
}

// Builds a 4x4 grid: headings in row 0, group labels in column 0, and box g*3+c at (g+1, c+1), in
// the same reading order as kValues.
ChmodDialog::ChmodDialog(std::u16string_view attributes, QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(this)) {
  setWindowTitle(toQString(str::kChmodTitle));
  auto* grid = new QGridLayout;
  const std::u16string_view heads[] = {str::kChmodRead, str::kChmodWrite, str::kChmodExecute};
  const std::u16string_view groups[] = {str::kChmodOwner, str::kChmodGroup, str::kChmodPublic};
  for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(toQString(heads[c]), this), 0, c + 1);
  const int mode = modeFromAttributes(attributes);
  for (int g = 0; g < 3; ++g) {
    grid->addWidget(new QLabel(toQString(groups[g]), this), g + 1, 0);
    for (int c = 0; c < 3; ++c) {
      const int i = g * 3 + c;
      auto* box = new QCheckBox(this);
      box->setObjectName(QStringLiteral("check%1").arg(kIds[static_cast<std::size_t>(i)]));
      const auto at = static_cast<std::size_t>(i);
      // Checked before the toggled connection below exists, so setting the starting state does not
      // run boxToggled.
      box->setChecked(at + 1 < attributes.size() && attributes[at + 1] == kLetters[at]);
      box->setAccessibleName(toQString(groups[g]) + QLatin1Char(' ') + toQString(heads[c]));
      // i is captured by value, so each box reports its own index.
      connect(box, &QCheckBox::toggled, this, [this, i](bool on) { boxToggled(i, on); });
      boxes_[static_cast<std::size_t>(i)] = box;
      grid->addWidget(box, g + 1, c + 1, Qt::AlignCenter);
    }
  }
  edit_->setObjectName(QStringLiteral("edit1006"));
  edit_->setMaxLength(3);
  // Shows the mode the boxes spell, e.g. "750". A mode without owner bits shows fewer digits, such
  // as "44", which parseMode still accepts.
  edit_->setText(QString::number(mode));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(edit_);
  layout->addLayout(acceptRejectRow(this, toQString(str::kOk), toQString(str::kCancel)));
  // Focus and a full selection let a typed number replace the shown one at once.
  edit_->setFocus();
  edit_->selectAll();
}

void ChmodDialog::boxToggled(int index, bool on) {
  // The bit is set or cleared in its digit, so that a number typed before
  // never carries into the next digit (757 and one more execute bit stays 757).
  int mode = parseMode(edit_->text());
  // An unreadable number is rebuilt from the other checked boxes. The toggled box is left out
  // because its bit is applied below like any other.
  if (mode < 0) {
    mode = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      if (boxes_[i] && boxes_[i]->isChecked() && static_cast<int>(i) != index) mode += kValues[i];
    }
  }
  // Example: index 4 (group write) gives place 10 and bit 20/10 = 2. With 750 the digit is 5, 5|2
  // = 7, and the text becomes 750 + (7-5)*10 = 770.
  const int place = index / 3 == 0 ? 100 : index / 3 == 1 ? 10 : 1;
  const int bit = kValues[static_cast<std::size_t>(index)] / place;  // 4, 2 or 1
  const int digit = mode / place % 10;
  const int changed = on ? (digit | bit) : (digit & ~bit);
  edit_->setText(QString::number(mode + (changed - digit) * place));
}

int ChmodDialog::mode() const {
  return parseMode(edit_->text());
}

// Reached through the OK button's connection to the virtual QDialog::accept. An invalid number
// keeps the dialog open with the range warning and selects the text for retyping.
void ChmodDialog::accept() {
  if (mode() < 0) {
    QMessageBox::warning(this, windowTitle(), toQString(str::kChmodRange));
    edit_->setFocus();
    edit_->selectAll();
    return;
  }
  QDialog::accept();
}

}  // namespace velkaro
