#pragma once
// The OK/Cancel (or Yes/No) row of the remote pane's dialogs: buttons named
// "okButton" and "cancelButton", the first one the default.
#include <QString>

class QDialog;
class QHBoxLayout;

namespace velkaro {

QHBoxLayout* acceptRejectRow(QDialog* dialog, const QString& acceptText, const QString& rejectText);

}  // namespace velkaro
