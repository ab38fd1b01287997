#pragma once
// Change notifications of the transfer queue, so that a list view can follow
// the model without owning the rows.
#include <vector>

namespace velkaro {

struct QueueChange {
  enum class Kind {
    Inserted,   // rows [first, first + count) are new
    Removed,    // rows [first, first + count), counted before the removal, are gone
    Updated,    // the texts of rows [first, first + count) changed
    Reordered,  // the same items in a new order: row i moved to newIndexOf[i]
    Reset,      // anything may have changed (a file was loaded, every row deleted)
    HasItems,   // hasItems() flipped; sent after the change that flipped it
  };
  Kind kind = Kind::Reset;
  int first = 0;
  int count = 0;
  std::vector<int> newIndexOf;  // Reordered only
};

// Every change except HasItems is announced twice: before the rows change
// (a view prepares, as Qt's begin... calls need) and after. Listeners must not
// change the queue from inside these calls; they may end their subscriptions.
class QueueListener {
 public:
  virtual ~QueueListener() = default;
  virtual void queueAboutToChange(const QueueChange& /*change*/) {}
  virtual void queueChanged(const QueueChange& change) = 0;
};

}  // namespace velkaro
