#pragma once
// Copying a row of one data set into a row of another, field by field by name, as a copy
// of a record onto another owner needs: everything but its keys and its owner.

#include "dataset.h"

#include <initializer_list>
#include <string_view>

namespace db {

// Copies the current row of `from` into the row `to` is inserting or editing: every stored
// field of `to` that `from` has too, except the auto-numbered ones and those named in
// `except`. An empty field stays empty; a field of another type is carried through its
// text.
void CopyRowFields(TDataSet& from, TDataSet& to, std::initializer_list<std::string_view> except);

} // namespace db
