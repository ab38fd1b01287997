/*
 * Holds a flat list of names sorted case-insensitively by a QCollator, with exact code-unit order
 * breaking ties. reload pulls the names from a fetch callback, and a rename goes through a rename
 * callback only after setData has refused empty or taken names with renameRefused. insertName and
 * removeName change single rows so views keep their selection. After a rename, resort reorders the
 * rows and remaps persistent indexes, so a current or selected item follows its name.
 */
#include "ui/sites/site_name_list_model.h"

#include <algorithm>
#include <numeric>

#include "res/strings_sites.h"
#include "ui/qt_text.h"

namespace velkaro {

SiteNameListModel::SiteNameListModel(QIcon icon, QString takenMessage, QObject* parent)
    : QAbstractListModel(parent), icon_(std::move(icon)), takenMessage_(std::move(takenMessage)) {
  collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

void SiteNameListModel::setSource(Fetch fetch, Rename rename) {
  fetch_ = std::move(fetch);
  rename_ = std::move(rename);
  reload();
}

bool SiteNameListModel::lessThan(const std::u16string& a, const std::u16string& b) const {
  const int order = collator_.compare(toQString(a), toQString(b));
  // Names that collate as equal fall back to code-unit order, so "Alpha" sorts before "alpha"
  // because 'A' (0x41) comes before 'a' (0x61), and the order is the same on every run.
  return order != 0 ? order < 0 : a < b;
}

void SiteNameListModel::reload() {
  beginResetModel();
  // With no fetch set, the model is empty.
  names_ = fetch_ ? fetch_() : std::vector<std::u16string>{};
  std::stable_sort(names_.begin(), names_.end(),
                   [this](const auto& a, const auto& b) { return lessThan(a, b); });
  endResetModel();
}

int SiteNameListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant SiteNameListModel::data(const QModelIndex& index, int role) const {
  // Rows past the end give an empty value instead of indexing names_.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return toQString(nameAt(index.row()));
    case Qt::DecorationRole: return icon_;
    default: return {};
  }
}

Qt::ItemFlags SiteNameListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool SiteNameListModel::contains(const std::u16string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

std::u16string SiteNameListModel::newName(std::u16string_view prefix) const {
  // Numbering starts after the row count: with 3 rows and prefix P it tries P4, then P5, and so on
  // until a name is unused.
  for (int n = rowCount() + 1;; ++n) {
    std::u16string name(prefix);
    name += toU16(QString::number(n));
    if (!contains(name)) return name;
  }
}

bool SiteNameListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only edits of valid rows, with a rename callback set, are taken.
  if (role != Qt::EditRole || !index.isValid() || !rename_) return false;
  const std::u16string from = nameAt(index.row());
  const std::u16string to = toU16(value.toString());
  // An unchanged name is refused quietly, with no message.
  if (to == from) return false;
  // Whitespace alone is refused, but an accepted name is stored untrimmed.
  if (value.toString().trimmed().isEmpty()) {
    emit renameRefused(toQString(str::kNameEmpty));
    return false;
  }
  // contains compares exactly, so "alpha" is accepted beside "Alpha".
  if (contains(to)) {
    emit renameRefused(takenMessage_);
    return false;
  }
  // When the store refuses, the row keeps its old name and no message is sent from here.
  if (!rename_(from, to)) return false;
  names_[static_cast<std::size_t>(index.row())] = to;
  emit dataChanged(index, index);
  resort();
  return true;
}

int SiteNameListModel::sortedRow(const std::u16string& name) const {
  // Requires names_ to be sorted already; upper_bound places a new name after any names that
  // compare equal to it.
  const auto at = std::upper_bound(names_.begin(), names_.end(), name,
                                   [this](const auto& a, const auto& b) { return lessThan(a, b); });
  return static_cast<int>(at - names_.begin());
}

int SiteNameListModel::insertName(const std::u16string& name) {
  const int row = sortedRow(name);
  beginInsertRows({}, row, row);
  names_.insert(names_.begin() + row, name);
  endInsertRows();
  return row;
}

void SiteNameListModel::removeName(int row) {
  // Out-of-range rows are ignored.
  if (row < 0 || row >= rowCount()) return;
  beginRemoveRows({}, row, row);
  names_.erase(names_.begin() + row);
  endRemoveRows();
}

void SiteNameListModel::resort() {
  // order[i] becomes the old row that belongs at position i: for ["b", "c", "a"] it is [2, 0, 1],
  // so newRowOf is [1, 2, 0].
  std::vector<int> order(names_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return lessThan(nameAt(a), nameAt(b)); });
  // An identity order means the rows are already sorted, so no layout signals are sent.
  if (std::is_sorted(order.begin(), order.end())) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRowOf(order.size());
  std::vector<std::u16string> sorted;
  sorted.reserve(names_.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    newRowOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    sorted.push_back(std::move(names_[static_cast<std::size_t>(order[i])]));
  }
  names_ = std::move(sorted);
  // Each persistent index, such as a view's current or selected row, is moved to its name's new
  // row.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before) {
    after.append(this->index(newRowOf[static_cast<std::size_t>(index.row())], 0));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace velkaro
