#pragma once
// Change notifications of the search results list, so that a list view can
// follow it without owning the rows.
namespace velkaro {

struct SearchResultChange {
  enum class Kind {
    Appended,  // row `row` is new (always the last one)
    Cleared,   // every row is gone
  };
  Kind kind = Kind::Cleared;
  int row = -1;
};

// Every change is announced before the rows change (a view prepares, as Qt's
// begin... calls need) and after. Listeners must not change the list from
// inside these calls; they may end their subscriptions.
class SearchResultListener {
 public:
  virtual ~SearchResultListener() = default;
  virtual void searchResultsAboutToChange(const SearchResultChange& /*change*/) {}
  virtual void searchResultsChanged(const SearchResultChange& change) = 0;
};

}  // namespace velkaro
