#pragma once
// The status bar's text about the local pane's rows: folders, files and the
// files' bytes, of the selected rows or, when none is selected, of all.
#include <QList>
#include <QString>

namespace velkaro {

class LocalFolderModel;

QString localSelectionSummary(const LocalFolderModel& model, const QList<int>& selectedRows);

}  // namespace velkaro
