/*
 * Keeps element records in fixed pages so that an index stays usable as the table grows. reset()
 * empties the table and leaves record 0 allocated and zeroed. allocate(), in the header, reuses
 * the free list that release() builds and otherwise hands out the next unused index. It calls
 * grow() when the table is full, and grow() adds pages or enlarges a partly filled last page.
 */
#include "store/markup_element_table.h"

#include <algorithm>
#include <cstring>

namespace velkaro {

void ElementTable::reset(int capacity) {
  pages_.clear();
  capacity_ = 0;
  used_ = 0;
  freeHead_ = 0;
  grow(std::max(capacity, 1));
  used_ = 1;
  // Record 0 is zeroed because index 0 means "none" in parent, child and sibling links and in
  // freeHead_.
  std::memset(&(*this)[0], 0, sizeof(ElementRecord));
}

int ElementTable::takeFree() {
  const int index = freeHead_;
  ElementRecord& record = (*this)[index];
  freeHead_ = record.next;
  record.levelFlags = 0;
  return index;
}

void ElementTable::release(int index) {
  ElementRecord& record = (*this)[index];
  record.levelFlags = ElementRecord::kDeleted;
  record.next = freeHead_;
  record.parent = 0;
  record.firstChild = 0;
  record.prev = 0;
  freeHead_ = index;
}

void ElementTable::grow(int newCapacity) {
  if (newCapacity <= capacity_) return;
  const int neededPages =
      static_cast<int>((static_cast<int64_t>(newCapacity) + kSlotMask) >> kPageBits);
  if (static_cast<size_t>(neededPages) > pages_.capacity()) pages_.reserve(neededPages * 2 + 4);

  // Full pages stay where they are; only a partial last page is reallocated.
  const int oldPages = static_cast<int>(pages_.size());
  // With capacity 100 in one page, lastFill is 100, and growing to 151 copies those 100 records
  // into a new page of 151.
  const int lastFill = capacity_ - (oldPages - 1) * kPageSize;
  if (oldPages > 0 && lastFill < kPageSize) {
    const int newFill = std::min(kPageSize, newCapacity - (oldPages - 1) * kPageSize);
    // Replacing the last page moves its records, so references into it taken before a grow() no
    // longer point into the table.
    std::unique_ptr<ElementRecord[]> page(new ElementRecord[newFill]);
    std::memcpy(page.get(), pages_.back().get(), sizeof(ElementRecord) * lastFill);
    pages_.back() = std::move(page);
  }
  for (int p = oldPages; p < neededPages; ++p) {
    const int fill = std::min(kPageSize, newCapacity - p * kPageSize);
    pages_.emplace_back(new ElementRecord[fill]);
  }
  capacity_ = newCapacity;
}

}  // namespace velkaro
