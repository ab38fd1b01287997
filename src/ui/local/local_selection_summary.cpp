/*
 * Counts the local model's rows as folders, files and the files' total bytes, over the selected
 * row indexes or over every row when none are given. It then fills the matching text pattern with
 * the three values.
 */
#include "ui/local/local_selection_summary.h"

#include <cstdint>
#include <limits>

#include "engine/models/local_folder_model.h"
#include "res/strings_local.h"
#include "store/size_text.h"
#include "ui/qt_text.h"

namespace velkaro {

namespace {

struct Counts {
  int folders = 0;
  int files = 0;
  std::uint64_t bytes = 0;

  void add(const LocalRow& row) {
    if (row.isFolder) {
      ++folders;
      return;
    }
    ++files;
    // Example: with bytes at the largest value less 10 and a file of 20 bytes, the total stays at
    // the largest value.
    const std::uint64_t size = row.sizeValue();
    // Saturates instead of wrapping round to a small number.
    bytes = size > std::numeric_limits<std::uint64_t>::max() - bytes
                ? std::numeric_limits<std::uint64_t>::max()
                : bytes + size;
  }
};

}  // namespace

QString localSelectionSummary(const LocalFolderModel& model, const QList<int>& selectedRows) {
  Counts counts;
  const auto& rows = model.rows();
  if (selectedRows.isEmpty()) {
    for (const LocalRow& row : rows) counts.add(row);
  } else {
    for (int index : selectedRows) {
      // Indexes outside the model's rows are skipped rather than read.
      if (index >= 0 && index < model.rowCount()) counts.add(rows[static_cast<std::size_t>(index)]);
    }
  }
  const QString pattern =
      toQString(selectedRows.isEmpty() ? str::kLocalSummaryAll : str::kLocalSummarySelected);
  // arg fills the lowest-numbered marker first, so the pattern gets folders, then files, then the
  // size text.
  return pattern.arg(counts.folders).arg(counts.files).arg(toQString(formatSizeText(counts.bytes)));
}

}  // namespace velkaro
