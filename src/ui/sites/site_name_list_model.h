#pragma once
// The names of the site list's categories, or of one category's sites, as a
// list model for the site manager's views. The SiteList is the data: the
// model asks it for the names, and renames go to it through `rename`. Rows
// are sorted by name, ignoring letter case, in the user's locale; a rename
// re-sorts them as a layout change, so selections follow their rows.
//
// A rename to an empty name or to a name the list already has is refused
// (the list reaches names first in file order, so a second site of one name
// could no longer be edited) and reported by renameRefused.
#include <QAbstractListModel>
#include <QCollator>
#include <QIcon>

#include <functional>
#include <string>
#include <vector>

namespace velkaro {

class SiteNameListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using Fetch = std::function<std::vector<std::u16string>()>;
  using Rename = std::function<bool(const std::u16string& from, const std::u16string& to)>;

  SiteNameListModel(QIcon icon, QString takenMessage, QObject* parent = nullptr);

  // Where the names come from and where renames go; reloads the rows.
  void setSource(Fetch fetch, Rename rename);
  // Takes the names again from the source (a reset).
  void reload();

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const std::u16string& nameAt(int row) const { return names_[static_cast<std::size_t>(row)]; }
  bool contains(const std::u16string& name) const;
  // "<prefix><n>" with n the number of rows plus one, or the next number
  // that no row has.
  std::u16string newName(std::u16string_view prefix) const;
  // Adds a name the source now holds at its sorted place; its row.
  int insertName(const std::u16string& name);
  void removeName(int row);

 signals:
  void renameRefused(const QString& message);

 private:
  bool lessThan(const std::u16string& a, const std::u16string& b) const;
  int sortedRow(const std::u16string& name) const;
  void resort();

  QIcon icon_;
  QString takenMessage_;
  QCollator collator_;
  Fetch fetch_;
  Rename rename_;
  std::vector<std::u16string> names_;
};

}  // namespace velkaro
