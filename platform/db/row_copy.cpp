/*
 * Copies one data set's current row into another's by field name, skipping calculated,
 * auto-incremented and excepted target fields, and converting through text whenever the two field
 * types differ.
 */
#include "platform/db/row_copy.h"

#include <algorithm>
#include <vector>

namespace db {

void CopyRowFields(TDataSet& from, TDataSet& to, std::initializer_list<std::string_view> except) {
    // Excepted names are matched by `to`'s field addresses, so the comparison below is by
    // identity, not by name.
    std::vector<const TField*> skipped;
    for (std::string_view name : except)
        skipped.push_back(to.FindField(name));
    for (int i = 0; i < to.FieldCount(); ++i) {
        TField& target = to.Fields(i);
        TField* source = from.FindField(target.FieldName());
        if (!source || source->Calculated() || target.Calculated() ||
            target.DataType() == FieldType::AutoInc ||
            std::find(skipped.begin(), skipped.end(), &target) != skipped.end())
            continue;
        // A null source clears the target instead of copying a value.
        if (source->IsNull())
            target.Clear();
        else if (source->DataType() == target.DataType())
            target.SetAsValue(source->AsValue());
        else
            target.SetAsString(source->AsString());
    }
}

} // namespace db
