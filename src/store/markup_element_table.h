#pragma once
// The element records of a MarkupDocument. Records are fixed 32-byte entries in
// pages of 64K records, so an index stays valid while the table grows and no
// pointer into the table has to be kept across an allocation.
#include <cstdint>
#include <memory>
#include <vector>

namespace velkaro {

struct ElementRecord {
  int32_t start;        // offset of the element's "<" in the document text
  int32_t length;       // whole element, start tag to the end of the end tag
  uint32_t tagLengths;  // start tag length (low 22 bits), end tag length (high 10 bits)
  uint32_t levelFlags;  // nesting level (low 16 bits) and the flags below
  int32_t parent;
  int32_t firstChild;
  int32_t next;
  int32_t prev;  // the first child's prev is the last child, so appending is constant time

  static constexpr uint32_t kLevelMask = 0xFFFF;
  static constexpr uint32_t kDeleted = 0x20000;
  static constexpr uint32_t kFirstChild = 0x80000;
  static constexpr uint32_t kEmptyElement = 0x100000;  // written as a self-closing tag
  static constexpr uint32_t kHasError = 0x200000;
  static constexpr uint32_t kIllFormed = 0x800000;  // on record 0 only
  static constexpr int kMaxStartTagLength = (1 << 22) - 1;
  static constexpr int kMaxEndTagLength = (1 << 10) - 1;

  int startTagLength() const { return static_cast<int>(tagLengths & 0x3FFFFF); }
  int endTagLength() const { return static_cast<int>(tagLengths >> 22); }
  void setTagLengths(int startTag, int endTag) {
    tagLengths =
        (static_cast<uint32_t>(startTag) & 0x3FFFFF) | (static_cast<uint32_t>(endTag) << 22);
  }
  int level() const { return static_cast<int>(levelFlags & kLevelMask); }
  void setLevel(int level) {
    levelFlags = (levelFlags & ~kLevelMask) | (static_cast<uint32_t>(level) & kLevelMask);
  }
  bool has(uint32_t flag) const { return (levelFlags & flag) != 0; }
  int end() const { return start + length; }
  int contentStart() const { return start + startTagLength(); }
  int contentEnd() const { return start + length - endTagLength(); }
};
static_assert(sizeof(ElementRecord) == 32, "element records are 32-byte entries");

class ElementTable {
 public:
  static constexpr int kPageBits = 16;
  static constexpr int kPageSize = 1 << kPageBits;
  static constexpr int kSlotMask = kPageSize - 1;

  // Drops every record and makes room for `capacity` of them. Record 0 (the
  // document itself) is allocated and cleared.
  void reset(int capacity);

  ElementRecord& operator[](int index) { return pages_[index >> kPageBits][index & kSlotMask]; }
  const ElementRecord& operator[](int index) const {
    return pages_[index >> kPageBits][index & kSlotMask];
  }

  // A record from the free list, or the next unused one (growing the table to
  // 1.5 times the used count when it is full). Its fields are not cleared.
  int allocate() {
    if (freeHead_ != 0) return takeFree();
    if (used_ == capacity_) grow(used_ + used_ / 2 + 1);
    return used_++;
  }
  // Marks the record deleted and chains it into the free list.
  void release(int index);

  // Indexes below this have been handed out at least once.
  int used() const { return used_; }
  int capacity() const { return capacity_; }
  bool empty() const { return used_ == 0; }

 private:
  int takeFree();
  void grow(int newCapacity);

  std::vector<std::unique_ptr<ElementRecord[]>> pages_;
  int capacity_ = 0;
  int used_ = 0;
  int freeHead_ = 0;
};

}  // namespace velkaro
