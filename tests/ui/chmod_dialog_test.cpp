// The permissions dialog's numbers: the mode an attribute text spells, what a
// typed mode must be, and boxes ticked over a typed number.
#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "ui/remote/chmod_dialog.h"

namespace velkaro {
namespace {

TEST(ChmodDialog, ModeFromAttributeText) {
  const struct {
    std::u16string_view attributes;
    int mode;
  } cases[] = {{u"-rwxr-x---", 750},
               {u"drwxr-xr-x", 755},
               {u"-rw-r--r--", 644},
               {u"-rwsr-xr-t", 654},  // s and t leave their bits clear
               {u"-rwx", 700},        // missing characters too
               {u"", 0},
               {u"lrwxrwxrwx", 777}};
  for (const auto& c : cases) {
    EXPECT_EQ(modeFromAttributes(c.attributes), c.mode)
        << std::string(c.attributes.begin(), c.attributes.end());
  }
}

TEST(ChmodDialog, TypedModeMustBeThreeOctalDigitsAtMost) {
  const struct {
    const char* text;
    int mode;
  } cases[] = {{"750", 750}, {"0", 0},     {"777", 777}, {" 644 ", 644}, {"778", -1},
               {"699", -1},  {"1000", -1}, {"-1", -1},   {"", -1},       {"7a", -1}};
  for (const auto& c : cases) EXPECT_EQ(parseMode(QString::fromLatin1(c.text)), c.mode) << c.text;
}

TEST(ChmodDialog, TickingSetsTheBitInItsDigitOnly) {
  ChmodDialog dialog(u"-rwxr-x---");
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edit1006"));
  ASSERT_NE(edit, nullptr);
  dialog.box(8)->click();  // public execute
  EXPECT_EQ(edit->text(), QStringLiteral("751"));
  dialog.box(0)->click();  // owner read off
  EXPECT_EQ(edit->text(), QStringLiteral("351"));
  edit->setText(QStringLiteral("757"));
  dialog.box(8)->click();  // already set in the typed number: no carry into the next digit
  EXPECT_EQ(edit->text(), QStringLiteral("756"));
  EXPECT_EQ(dialog.mode(), 756);
}

}  // namespace
}  // namespace velkaro
