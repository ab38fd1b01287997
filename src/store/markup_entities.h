#pragma once
// Named character references understood when reading element text.
#include <string_view>

namespace velkaro {

inline constexpr int kEntityBucketCount = 130;
extern const char16_t* const kEntityBuckets[kEntityBucketCount];

// "&lt;", "&amp;", "&gt;", "&apos;", "&quot;", in this order.
extern const std::u16string_view kEscapeStrings[5];

// Bucket of a lower-case name: the sum of its units modulo the bucket count.
int EntityBucket(std::u16string_view lowerName);

// Code point of the named reference, or 0 when the name is unknown. Letter
// case does not matter ("AMP" is "amp") except between two names that differ
// only in case, where it picks the one written.
int LookupEntity(std::u16string_view name);

}  // namespace velkaro
