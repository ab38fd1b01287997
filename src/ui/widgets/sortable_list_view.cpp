#include "ui/widgets/sortable_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "store/window_layout_store.h"

namespace velkaro {

namespace {

// The settings keep the direction as 1 for ascending and 0 for descending.
constexpr int kStoredAscending = 1;
constexpr int kStoredDescending = 0;

}  // namespace

SortableListView::SortableListView(QWidget* parent) : QTreeView(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Renaming in place is the pane's command (F2, its menu), not a key of the list.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);

  QHeaderView* heading = header();
  heading->setStretchLastSection(false);
  heading->setSectionsMovable(false);  // widths are stored by column index
  heading->setSectionResizeMode(QHeaderView::Interactive);
  heading->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(heading, &QHeaderView::sectionClicked, this, &SortableListView::headingClicked);
  setSortable(true);
}

void SortableListView::setModel(QAbstractItemModel* model) {
  QTreeView::setModel(model);
  setColumnWidths(builtInWidths_);
  showSortIndicator();
}

void SortableListView::setSortable(bool sortable) {
  sortable_ = sortable;
  header()->setSectionsClickable(sortable);
  header()->setSortIndicatorShown(sortable);
  showSortIndicator();
}

void SortableListView::setBuiltInColumnWidths(std::vector<int> widths) {
  builtInWidths_ = std::move(widths);
  setColumnWidths(builtInWidths_);
}

std::vector<int> SortableListView::columnWidths() const {
  std::vector<int> widths;
  for (int i = 0; i < header()->count(); ++i) widths.push_back(header()->sectionSize(i));
  return widths;
}

void SortableListView::setColumnWidths(std::span<const int> widths) {
  const int count = std::min(header()->count(), static_cast<int>(widths.size()));
  for (int i = 0; i < count; ++i) header()->resizeSection(i, widths[static_cast<std::size_t>(i)]);
}

void SortableListView::requestSort(int column, Qt::SortOrder order) {
  sortColumn_ = column >= 0 && column < header()->count() ? column : 0;
  sortOrder_ = order;
  showSortIndicator();
  emit sortRequested(sortColumn_, sortOrder_);
}

void SortableListView::headingClicked(int column) {
  if (!sortable_) return;
  const Qt::SortOrder order = column == sortColumn_ && sortOrder_ == Qt::AscendingOrder
                                  ? Qt::DescendingOrder
                                  : Qt::AscendingOrder;
  requestSort(column, order);
}

void SortableListView::showSortIndicator() {
  // The header turns its arrow round by itself on a click; this puts it
  // where the view's own order says.
  if (sortable_) header()->setSortIndicator(sortColumn_, sortOrder_);
}

void SortableListView::restoreSettings(const std::string& iniPath, std::u16string_view listKey) {
  const std::vector<int> builtIn = builtInWidths_.empty() ? columnWidths() : builtInWidths_;
  setColumnWidths(columnWidthsOrBuiltIn(loadListColumnWidths(iniPath, listKey), builtIn));
  const ListSortState stored = loadListSortState(iniPath, listKey, {0, kStoredAscending});
  // No column stored (-1), or one this list does not have: by the first one.
  if (stored.column < 0 || stored.column >= header()->count()) {
    requestSort(0, Qt::AscendingOrder);
    return;
  }
  requestSort(stored.column,
              stored.state == kStoredDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool SortableListView::saveSettings(const std::string& iniPath, std::u16string_view listKey) const {
  // A list without columns has nothing to say; writing would lose what the
  // settings hold.
  if (header()->count() == 0) return false;
  const std::vector<int> widths = columnWidths();
  const int state = sortOrder_ == Qt::AscendingOrder ? kStoredAscending : kStoredDescending;
  // Both writes are tried, so that a failed one does not keep the other back.
  const bool widthsSaved = saveListColumnWidths(iniPath, listKey, widths);
  const bool sortSaved = saveListSortState(iniPath, listKey, {sortColumn_, state});
  return widthsSaved && sortSaved;
}

QList<int> SortableListView::selectedRows() const {
  QList<int> rows;
  if (!selectionModel()) return rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void SortableListView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (state() == QAbstractItemView::EditingState) break;
      emitActivated();
      event->accept();
      return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_F2:
      // The pane decides what these do (delete, go up, rename).
      event->ignore();
      return;
    default: break;
  }
  QTreeView::keyPressEvent(event);
}

void SortableListView::mouseDoubleClickEvent(QMouseEvent* event) {
  const bool onRow = indexAt(event->position().toPoint()).isValid();
  QTreeView::mouseDoubleClickEvent(event);
  if (onRow && event->button() == Qt::LeftButton) emitActivated();
}

void SortableListView::emitActivated() {
  const QModelIndex current = currentIndex();
  const QList<int> rows = selectedRows();
  if (!current.isValid() && rows.isEmpty()) return;
  emit rowsActivated(current.isValid() ? current.row() : -1, rows);
}

}  // namespace velkaro
