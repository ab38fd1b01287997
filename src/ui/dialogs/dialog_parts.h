#pragma once
// Pieces the worker's prompts share: the icon-and-message row and the
// keyboard access of buttons whose labels carry no mnemonic of their own.
#include <QStyle>

class QAbstractButton;
class QHBoxLayout;
class QString;
class QWidget;

namespace velkaro {

// A standard icon beside a word-wrapped message shown as plain text (a file
// name may contain "<" and must never be read as markup). A run too long for
// a line (a long file name) may wrap between any two characters. The label
// gets labelName as its objectName.
QHBoxLayout* messageRow(QWidget* dialog, QStyle::StandardPixmap icon, const QString& text,
                        const QString& labelName);

// Alt+key presses the button (or toggles the check box); the label keeps its
// exact text and the tool tip names the key.
void setMnemonic(QAbstractButton* button, Qt::Key key);

}  // namespace velkaro
