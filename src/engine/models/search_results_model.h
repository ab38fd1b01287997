#pragma once
// The search results the queue window lists: every name a search found with
// the folder it is in, each pair once. It is the remote folder model's search
// sink, so the offline walk and the server search job fill it alike; a new
// search (or a new log-on) empties it.
//
// Belongs to the UI thread, like the other models; views follow it through
// SearchResultsListener (a Qt item model adapter turns the announcements into
// begin/end calls).
#include <string_view>

#include "engine/front_end/remote_search_sink.h"
#include "store/cache_search.h"
#include "store/listener_list.h"

namespace velkaro {

struct SearchResultsChange {
  enum class Kind {
    Cleared,   // every row is gone
    RowAdded,  // `row` was appended
    Finished,  // a search walk ended: time to show the list
  };
  Kind kind = Kind::Cleared;
  int row = -1;
};

// Cleared and RowAdded are announced before the change too.
class SearchResultsListener {
 public:
  virtual ~SearchResultsListener() = default;
  virtual void searchResultsAboutToChange(const SearchResultsChange& /*change*/) {}
  virtual void searchResultsChanged(const SearchResultsChange& change) = 0;
};

class SearchResultsModel : public RemoteSearchSink {
 public:
  SearchResultsModel() = default;
  SearchResultsModel(const SearchResultsModel&) = delete;
  SearchResultsModel& operator=(const SearchResultsModel&) = delete;

  int rowCount() const { return static_cast<int>(list_.size()); }
  const SearchResult& row(int index) const {
    return list_.results()[static_cast<std::size_t>(index)];
  }
  const std::vector<SearchResult>& rows() const { return list_.results(); }
  void clear();
  // False when the pair is listed already.
  bool add(std::u16string_view name, std::u16string_view folder);
  // How many walks have ended since the program started.
  int finishedCount() const { return finished_; }

  // RemoteSearchSink
  void searchMatch(std::u16string_view name, std::u16string_view folder) override;
  void searchFinished() override;

  [[nodiscard]] Subscription subscribe(SearchResultsListener& listener) {
    return listeners_.subscribe(listener);
  }

 private:
  SearchResultList list_;
  int finished_ = 0;
  ListenerList<SearchResultsListener> listeners_;
};

}  // namespace velkaro
