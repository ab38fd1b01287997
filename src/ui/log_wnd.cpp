#include "ui/log_wnd.h"

#include <QAction>
#include <QColor>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>

#include <cstdint>

#include "res/strings_ui.h"
#include "ui/command_ids.h"
#include "ui/qt_text.h"

namespace velkaro {

namespace {

QTextCharFormat formatFor(LogColor color) {
  const auto rgb = static_cast<std::uint32_t>(color);
  QTextCharFormat format;
  format.setForeground(QColor::fromRgb(static_cast<QRgb>(rgb)));
  format.setFontWeight(color == LogColor::Red ? QFont::Bold : QFont::Normal);
  return format;
}

}  // namespace

CLogWnd::CLogWnd(std::shared_ptr<const ClosingFlag> closing, QWidget* parent)
    : QTextEdit(parent), closing_(std::move(closing)) {
  setReadOnly(true);
  // Read-only and mouse-selectable only: no caret is drawn.
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setCursorWidth(0);
  setAcceptDrops(false);
  viewport()->setAcceptDrops(false);
  // The log only grows; an undo history of every line would grow with it.
  setUndoRedoEnabled(false);
  setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
  setLineWrapMode(QTextEdit::WidgetWidth);

  copyAction_ = new QAction(toQString(str::kLogCopy), this);
  copyAction_->setData(cmd::kLogCopy);
  connect(copyAction_, &QAction::triggered, this, &CLogWnd::copySelection);
  deleteAction_ = new QAction(toQString(str::kLogDelete), this);
  deleteAction_->setData(cmd::kLogDelete);
  connect(deleteAction_, &QAction::triggered, this, &CLogWnd::deleteSelection);
  deleteAllAction_ = new QAction(toQString(str::kLogDeleteAll), this);
  deleteAllAction_->setData(cmd::kLogDeleteAll);
  connect(deleteAllAction_, &QAction::triggered, this, &CLogWnd::deleteAll);

  QScrollBar* bar = verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this,
          [this, bar](int value) { followEnd_ = value >= bar->maximum(); });
  // The range grows after the new text is laid out, which may be later than
  // the append itself.
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
    if (followEnd_) bar->setValue(max);
  });
}

void CLogWnd::append(std::u16string_view text, LogColor color) {
  if (closing() || text.empty()) return;
  // Write through a cursor of our own so the user's selection stays where it
  // is. A selection reaching the end would otherwise swallow the new text.
  const QTextCursor view = textCursor();
  const int anchor = view.anchor();
  const int position = view.position();

  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  end.insertText(toQString(text), formatFor(color));

  const QTextCursor after = textCursor();
  if (view.hasSelection() && (after.anchor() != anchor || after.position() != position)) {
    QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    QTextCursor restored(document());
    restored.setPosition(anchor);
    restored.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(restored);
    bar->setValue(value);
  }
}

void CLogWnd::copySelection() {
  copy();
}

void CLogWnd::deleteSelection() {
  QTextCursor selection = textCursor();
  if (!selection.hasSelection()) return;
  selection.removeSelectedText();
  setTextCursor(selection);
}

void CLogWnd::deleteAll() {
  if (closing()) return;
  clear();
}

QAction* CLogWnd::commandAction(int commandId) const {
  for (QAction* action : {copyAction_, deleteAction_, deleteAllAction_}) {
    if (action->data().toInt() == commandId) return action;
  }
  return nullptr;
}

void CLogWnd::contextMenuEvent(QContextMenuEvent* event) {
  activateWindow();
  QMenu menu(this);
  menu.addAction(copyAction_);
  menu.addAction(deleteAction_);
  menu.addAction(deleteAllAction_);
  menu.exec(event->globalPos());
}

bool CLogWnd::canInsertFromMimeData(const QMimeData*) const {
  return false;
}

}  // namespace velkaro
