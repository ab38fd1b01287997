#pragma once
// The search result list as a Qt item model: a view of SearchResultList,
// driven by its change notifications (a row appended as it is found, every
// row gone when the list is cleared). Column "이름" shows the name with the
// icon of its file type (by extension), column "서버 경로" the folder the name
// was found in.
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

#include "store/cache_search.h"
#include "ui/models/row_table_model.h"

namespace velkaro {

class SearchResultItemModel : public RowTableModel, private SearchResultListener {
 public:
  enum Column { kName, kServerPath };

  explicit SearchResultItemModel(SearchResultList& results, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  void searchResultsAboutToChange(const SearchResultChange& change) override;
  void searchResultsChanged(const SearchResultChange& change) override;
  QIcon iconForName(const QString& name) const;

  SearchResultList& results_;
  QMimeDatabase mimeTypes_;
  // One icon per file type name, looked up once.
  mutable QHash<QString, QIcon> iconsByType_;
  Subscription subscription_;
};

}  // namespace velkaro
