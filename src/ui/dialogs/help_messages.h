#pragma once
// The message boxes of the help commands, made in one place so that the
// window and its pictures show the same ones.
#include <QMessageBox>
#include <QString>

#include <memory>

namespace velkaro {

enum class HelpMessage {
  NoUpgrade,            // information icon
  CannotReachHomePage,  // stop icon
  CannotOpen,           // warning icon; the detail says what could not be opened
};

std::unique_ptr<QMessageBox> makeHelpMessage(HelpMessage kind, QWidget* parent,
                                             const QString& detail = {});

}  // namespace velkaro
