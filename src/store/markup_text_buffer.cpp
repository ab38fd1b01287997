/*
 * Keeps the text in one heap array with separate size and capacity. assign and prepare replace the
 * content, and splice edits it in place. All growth goes through reallocate, which copies the
 * current units into the new array.
 */
#include "store/markup_text_buffer.h"

#include <cstdint>
#include <cstring>

namespace velkaro {

void MarkupTextBuffer::reallocate(int capacity) {
  // At least one unit is allocated, so data_ is non-null even after prepare(0).
  std::unique_ptr<char16_t[]> grown(new char16_t[capacity > 0 ? capacity : 1]);
  if (size_ > 0) std::memcpy(grown.get(), data_.get(), sizeof(char16_t) * size_);
  data_ = std::move(grown);
  capacity_ = capacity;
}

void MarkupTextBuffer::assign(std::u16string_view text) {
  // Zeroing size_ first keeps reallocate from copying text that is about to be overwritten.
  size_ = 0;
  if (static_cast<int>(text.size()) > capacity_) reallocate(static_cast<int>(text.size()));
  if (!text.empty()) std::memcpy(data_.get(), text.data(), sizeof(char16_t) * text.size());
  size_ = static_cast<int>(text.size());
}

char16_t* MarkupTextBuffer::prepare(int capacity) {
  size_ = 0;
  if (capacity > capacity_ || !data_) reallocate(capacity);
  return data_.get();
}

void MarkupTextBuffer::splice(int pos, int removeLength, std::u16string_view insert) {
  const int insertLength = static_cast<int>(insert.size());
  const int newSize = size_ - removeLength + insertLength;
  if (newSize > capacity_) {
    // Room for a run of further edits without copying the text each time.
    const int64_t grown = static_cast<int64_t>(newSize) * 3 / 2 + 128 + newSize / 100;
    reallocate(grown > INT32_MAX ? INT32_MAX : static_cast<int>(grown));
  }
  char16_t* p = data_.get();
  const int tail = size_ - pos - removeLength;
  if (tail > 0 && insertLength != removeLength) {
    // memmove is needed because the source and target ranges can overlap when the tail shifts.
    std::memmove(p + pos + insertLength, p + pos + removeLength, sizeof(char16_t) * tail);
  }
  if (insertLength > 0) std::memcpy(p + pos, insert.data(), sizeof(char16_t) * insertLength);
  size_ = newSize;
}

}  // namespace velkaro
