#pragma once
// The UTF-16 text of a MarkupDocument: one growable buffer that edits splice in
// place. Kept apart from std::u16string so that a large file can be decoded
// straight into it without first zero-filling the memory.
#include <memory>
#include <string_view>

namespace velkaro {

class MarkupTextBuffer {
 public:
  const char16_t* data() const { return data_.get(); }
  int size() const { return size_; }
  std::u16string_view view() const { return {data_.get(), static_cast<size_t>(size_)}; }
  std::u16string_view view(int pos, int length) const {
    return {data_.get() + pos, static_cast<size_t>(length)};
  }

  void assign(std::u16string_view text);
  // Hands out room for `capacity` units to be written directly; commit() then
  // sets how many of them are text. The old text is dropped.
  char16_t* prepare(int capacity);
  void commit(int size) { size_ = size; }
  // Replaces `removeLength` units at `pos` by `insert`.
  void splice(int pos, int removeLength, std::u16string_view insert);
  void clear() { size_ = 0; }

 private:
  void reallocate(int capacity);

  std::unique_ptr<char16_t[]> data_;
  int size_ = 0;
  int capacity_ = 0;
};

}  // namespace velkaro
