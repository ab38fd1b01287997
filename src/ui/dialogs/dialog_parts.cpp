#include "ui/dialogs/dialog_parts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QString>
#include <QTextBoundaryFinder>
#include <QWidget>

namespace velkaro {
namespace {

// The widest a message may make its dialog, in average characters.
constexpr int kMessageWidthChars = 60;

// A run without spaces that is wider than maxWidth (a long file name) gets
// break opportunities (zero-width spaces) between its characters, so the
// label wraps it instead of growing past the screen. Breaks fall only
// between whole characters as the user sees them.
QString breakLongRuns(const QString& text, const QFontMetrics& metrics, int maxWidth) {
  QString result;
  qsizetype runStart = 0;
  const auto flushRun = [&](qsizetype end) {
    const QString run = text.mid(runStart, end - runStart);
    if (metrics.horizontalAdvance(run) <= maxWidth) {
      result += run;
      return;
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, run);
    qsizetype from = 0;
    for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < run.size();
         at = graphemes.toNextBoundary()) {
      result += run.mid(from, at - from);
      result += QChar(0x200B);
      from = at;
    }
    result += run.mid(from);
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!text.at(i).isSpace()) continue;
    flushRun(i);
    result += text.at(i);
    runStart = i + 1;
  }
  flushRun(text.size());
  return result;
}

}  // namespace

QHBoxLayout* messageRow(QWidget* dialog, QStyle::StandardPixmap icon, const QString& text,
                        const QString& labelName) {
  auto* row = new QHBoxLayout;
  auto* iconLabel = new QLabel(dialog);
  const int extent = dialog->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, dialog);
  iconLabel->setPixmap(dialog->style()->standardIcon(icon, nullptr, dialog).pixmap(extent, extent));
  iconLabel->setAlignment(Qt::AlignTop);
  row->addWidget(iconLabel);

  auto* message = new QLabel(dialog);
  message->setObjectName(labelName);
  message->setTextFormat(Qt::PlainText);
  const int maxWidth = message->fontMetrics().averageCharWidth() * kMessageWidthChars;
  message->setText(breakLongRuns(text, message->fontMetrics(), maxWidth));
  message->setWordWrap(true);
  row->addWidget(message, 1);
  return row;
}

void setMnemonic(QAbstractButton* button, Qt::Key key) {
  const QKeySequence shortcut(QKeyCombination(Qt::AltModifier, key));
  button->setShortcut(shortcut);
  button->setToolTip(shortcut.toString(QKeySequence::NativeText));
}

}  // namespace velkaro
