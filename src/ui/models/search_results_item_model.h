#pragma once
// The search results as a Qt item model: a view of SearchResultsModel (no rows
// copied), columns "이름" and "서버 경로", driven by the model's announcements.
// finished() is emitted when a search walk has ended, so that the window
// holding the list can bring it to the front.
#include "engine/models/search_results_model.h"
#include "ui/models/mime_type_icons.h"
#include "ui/models/row_table_model.h"

namespace velkaro {

class SearchResultsItemModel : public RowTableModel, private SearchResultsListener {
  Q_OBJECT

 public:
  explicit SearchResultsItemModel(SearchResultsModel& model, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  SearchResultsModel& model() { return model_; }

 signals:
  void finished();

 private:
  void searchResultsAboutToChange(const SearchResultsChange& change) override;
  void searchResultsChanged(const SearchResultsChange& change) override;

  SearchResultsModel& model_;
  MimeTypeIcons icons_;
  Subscription subscription_;
};

}  // namespace velkaro
