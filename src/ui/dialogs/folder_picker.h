#pragma once
// Choosing a folder of the file system: the desktop's folder dialog, opened
// at `start`. Dialogs take the picker as a function so that tests can answer
// it without a file dialog.
#include <QString>

#include <functional>

class QWidget;

namespace velkaro {

// The chosen folder, or an empty string when the user cancelled.
using FolderPicker = std::function<QString(QWidget* parent, const QString& start)>;

QString pickFolder(QWidget* parent, const QString& start);

}  // namespace velkaro
