#pragma once
// Sorting of the remote list: by one column and direction, folders (rows with
// the may-enter bit) always before every other row. Names, attributes and
// types compare as text ignoring letter case; sizes as 64-bit numbers read
// from the size text; dates as the time the date text spells.
#include <cstdint>
#include <string_view>
#include <vector>

#include "store/remote_row.h"

namespace velkaro {

// The order the rows are to be shown in: result[i] is the index (into rows)
// of the row shown at position i. Rows that compare equal keep their order.
std::vector<int> remoteSortOrder(const std::vector<RemoteRow>& rows, RemoteColumn column,
                                 bool ascending);

// Sorts the rows in place.
void sortRemoteRows(std::vector<RemoteRow>& rows, RemoteColumn column, bool ascending);

// Minutes since year 0 for a date text "2019-11-21" or "2021-03-05 오후 02:07";
// 0 for a text that reads as neither.
std::int64_t remoteDateSortKey(std::u16string_view dateText);

// Negative, 0 or positive like a three-way compare, ASCII letters folded.
int compareTextIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace velkaro
