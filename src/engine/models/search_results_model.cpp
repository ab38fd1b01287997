/*
 * Keeps the deduplicated list of search results and announces each change to subscribed listeners.
 * clear and add announce both before and after they edit the list, while a finished walk only
 * bumps a counter and then announces.
 */
#include "engine/models/search_results_model.h"

namespace velkaro {

void SearchResultsModel::clear() {
  const SearchResultsChange change{SearchResultsChange::Kind::Cleared, -1};
  listeners_.notify([&](SearchResultsListener& l) { l.searchResultsAboutToChange(change); });
  list_.clear();
  listeners_.notify([&](SearchResultsListener& l) { l.searchResultsChanged(change); });
}

bool SearchResultsModel::add(std::u16string_view name, std::u16string_view folder) {
  // A duplicate pair changes nothing and announces nothing.
  if (list_.contains(name, folder)) return false;
  // rowCount() taken before the append is the new row's index: with 3 rows listed, the added pair
  // becomes row 3.
  const SearchResultsChange change{SearchResultsChange::Kind::RowAdded, rowCount()};
  listeners_.notify([&](SearchResultsListener& l) { l.searchResultsAboutToChange(change); });
  list_.add(name, folder);
  listeners_.notify([&](SearchResultsListener& l) { l.searchResultsChanged(change); });
  return true;
}

void SearchResultsModel::searchMatch(std::u16string_view name, std::u16string_view folder) {
  add(name, folder);
}

void SearchResultsModel::searchFinished() {
  ++finished_;
  const SearchResultsChange change{SearchResultsChange::Kind::Finished, -1};
  listeners_.notify([&](SearchResultsListener& l) { l.searchResultsChanged(change); });
}

}  // namespace velkaro
