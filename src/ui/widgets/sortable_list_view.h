#pragma once
// A flat multi-column list: whole rows are selected (several at once with
// Shift and Ctrl), every row has the same height so that lists of a hundred
// thousand rows stay quick, and a click on a column heading asks for the rows
// to be sorted by that column. The view never sorts: the pane connects
// sortRequested to its item model, whose engine model reorders the rows and
// announces it. A click on the sorted column turns the direction around; a
// click on another one sorts it ascending.
//
// Column alignment and colours come from the model; the view stays the same
// for every list. Enter and a double click report the rows to open; Delete,
// Backspace and F2 are left to the pane around the list.
//
// Column widths, the sort column and the direction can be kept in the
// settings file under a list's key ("LOCALLIST", "REMOTELIST").
#include <QList>
#include <QTreeView>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

class SortableListView : public QTreeView {
  Q_OBJECT

 public:
  explicit SortableListView(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;

  // On by default. Off: the headings are not clickable and show no arrow.
  void setSortable(bool sortable);
  bool isSortable() const { return sortable_; }

  // The widths a column has when nothing (or less than 5) was stored; applied
  // to the model's columns now and whenever a model is set.
  void setBuiltInColumnWidths(std::vector<int> widths);
  std::vector<int> columnWidths() const;
  // The n-th width sets the n-th column; columns without a width keep theirs.
  void setColumnWidths(std::span<const int> widths);

  // The order the header shows and the view asked for last; by the first
  // column, ascending, until another is asked for or restored.
  int sortColumn() const { return sortColumn_; }
  Qt::SortOrder sortOrder() const { return sortOrder_; }
  // Shows the arrow on the column and emits sortRequested. An unknown column
  // asks for the first one.
  void requestSort(int column, Qt::SortOrder order);

  // Settings, with the model set and sortRequested connected: the stored
  // widths, then the stored order (the first column ascending when none was
  // stored), which is asked for. The direction is stored as 1 for ascending
  // and 0 for descending. Saving without a model writes nothing.
  void restoreSettings(const std::string& iniPath, std::u16string_view listKey);
  bool saveSettings(const std::string& iniPath, std::u16string_view listKey) const;

  // The selected rows, ascending.
  QList<int> selectedRows() const;
  // A name is being edited in place.
  bool isEditing() const { return state() == QAbstractItemView::EditingState; }

 signals:
  void sortRequested(int column, Qt::SortOrder order);
  // Enter, or a double click on a row: the focused row (-1 when there is
  // none) and the selected rows, ascending.
  void rowsActivated(int currentRow, const QList<int>& selectedRows);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void headingClicked(int column);
  void showSortIndicator();
  void emitActivated();

  bool sortable_ = true;
  std::vector<int> builtInWidths_;
  int sortColumn_ = 0;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace velkaro
