#pragma once
// The session log: a read-only, multi-colour text view in the top row of the
// main window. Every layer writes its progress, the FTP dialogue and its
// errors here (through LogSink); nothing in it is saved.
#include <QTextEdit>

#include <string_view>

#include "engine/front_end/log_sink.h"
#include "ui/closing_flag.h"

class QAction;

namespace velkaro {

class CLogWnd : public QTextEdit, public LogSink {
  Q_OBJECT

 public:
  // closing: raised by the main window when it starts to go away; appends and
  // "전체 삭제" are ignored from then on. Null means the flag is never raised.
  explicit CLogWnd(std::shared_ptr<const ClosingFlag> closing = nullptr, QWidget* parent = nullptr);

  // Adds text at the very end in the given colour, whatever the user has
  // selected; red is bold, every other colour is not. Adds no line end.
  void append(std::u16string_view text, LogColor color) override;

  // The context menu commands, also reachable by their command ids.
  void copySelection();
  void deleteSelection();
  void deleteAll();
  QAction* commandAction(int commandId) const;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;

 private:
  bool closing() const { return closing_ && closing_->raised(); }

  std::shared_ptr<const ClosingFlag> closing_;
  QAction* copyAction_;
  QAction* deleteAction_;
  QAction* deleteAllAction_;
  // Keep showing the newest line while the view is scrolled to the bottom.
  bool followEnd_ = true;
};

}  // namespace velkaro
