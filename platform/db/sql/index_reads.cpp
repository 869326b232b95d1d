// Reading a table through its primary key or a secondary index: under the equality of a
// field to a constant, or under the keys of a table already read.

#include "platform/db/secondary_index.h"
#include "platform/db/sql/executor.h"

namespace db::sql::exec {

namespace {

// Whether a value can be looked up in a field of this type (as the field stores it,
// comparing equal exactly when the values do).
bool fitsField(FieldType t, const Value& v) {
    switch (t) {
    case FieldType::Alpha: {
        const auto* text = std::get_if<std::string>(&v);
        return text && !text->empty();
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return std::holds_alternative<std::int32_t>(v);
    case FieldType::Number:
        return std::holds_alternative<std::int32_t>(v) || std::holds_alternative<double>(v);
    case FieldType::Date:
        return std::holds_alternative<Date>(v);
    default:
        return false;
    }
}

// Whether looking keys up one by one beats reading a table of `size` records whole:
// each key costs a search of the index and a block read for every record under it;
// a key of the primary key is found among the blocks' first keys, with one read.
bool fewKeys(std::size_t keys, std::uint32_t size, bool primary = false) {
    return keys * (primary ? 16 : 64) < size;
}

} // namespace

// The records of the step's table whose `field` may hold one of `values`, found
// through the primary key (the field leads it) or a secondary index the field leads,
// and offered in file order; false (nothing offered) when there is no such way or
// when the keys name too many records.
bool Executor::lookUp(Step& s, int field, const std::vector<Value>& values, const KeySet* wanted) {
    // More records than this are read faster whole.
    const std::size_t limit =
        plan_.tables[static_cast<std::size_t>(s.slot)].file->recordCount() / 16 + 16;
    TableSlot& t = plan_.tables[static_cast<std::size_t>(s.slot)];
    if (!t.shared)
        return false;
    const TableFile& file = *t.file;
    const bool primary = file.keyed() && field == 0;
    const SecondaryIndex* index = nullptr;
    if (!primary) // a key lookup leaves the secondary indexes unopened
        for (const auto& candidate : t.shared->indexes())
            if (!index && candidate->fieldNumbers().front() == field)
                index = candidate.get();
    const FieldType type = file.fields()[static_cast<std::size_t>(field)].type;
    if ((!primary && !index) || !std::all_of(values.begin(), values.end(),
                                             [&](const Value& v) { return fitsField(type, v); }))
        return false;
    std::vector<RecordPos> positions;
    HintedRecords hinted;
    try {
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(file.codec().recordSize()));
        for (const Value& v : values) {
            std::fill(raw.begin(), raw.end(), 0);
            file.codec().encode(v, field, raw);
            if (primary) {
                const auto found = file.findAll(raw, 1);
                positions.insert(positions.end(), found.begin(), found.end());
            } else {
                index->findHinted(raw, hinted);
            }
            if (positions.size() + hinted.size() > limit)
                return false;
        }
    } catch (const std::exception&) {
        return false; // a text the code page cannot hold, an index that does not read
    }
    const auto take = [&](RecordPos, std::span<const std::uint8_t> raw) { offer(s, raw, wanted); };
    if (primary)
        file.visitEach(std::move(positions), take);
    else
        file.visitHinted(hinted, take);
    return true;
}

// A table with an equality of a key or indexed field to a constant among its
// conditions is read through that key or index.
bool Executor::readByConstant(Step& s) {
    for (const Node& f : plan_.tables[static_cast<std::size_t>(s.slot)].filters) {
        if (f.kind != Node::Kind::Binary || f.op != BinOp::Eq)
            continue;
        for (int side = 0; side < 2; ++side) {
            const Node& column = f.kids[static_cast<std::size_t>(side)];
            const Node& constant = f.kids[static_cast<std::size_t>(1 - side)];
            if (column.kind == Node::Kind::Column && column.table == s.slot &&
                constant.kind == Node::Kind::Const && !constant.emptyText &&
                lookUp(s, column.field, {constant.value}, nullptr))
                return true;
        }
    }
    return false;
}

// The driver read through its key or an index under the keys of an INNER join's table
// already read, when those are few: a driver record under another key joins nothing.
bool Executor::readDriverByJoin(std::vector<Step>& steps, const std::vector<char>& read) {
    Step& driver = steps.front();
    const TableFile& file = *plan_.tables[static_cast<std::size_t>(driver.slot)].file;
    // The joins that could pick the driver's records, the one with the fewest keys first.
    std::vector<std::pair<const Step*, std::vector<Value>>> picks;
    for (std::size_t k = 1; k < steps.size(); ++k) {
        const Step& s = steps[k];
        if (s.type != JoinType::Inner || !read[static_cast<std::size_t>(s.slot)] ||
            s.leftKeys.size() != 1 || s.leftKeys.front().expr->table != driver.slot)
            continue;
        std::vector<Value> values;
        Step reverse; // the join seen from its other side
        reverse.leftKeys = s.rightKeys;
        reverse.rightKeys = s.leftKeys;
        keysOf(reverse, s.slot, values);
        if (fewKeys(values.size(), file.recordCount(),
                    file.keyed() && s.leftKeys.front().expr->field == 0))
            picks.emplace_back(&s, std::move(values));
    }
    std::stable_sort(picks.begin(), picks.end(), [](const auto& a, const auto& b) {
        return a.second.size() < b.second.size();
    });
    return std::any_of(picks.begin(), picks.end(), [&](const auto& pick) {
        return lookUp(driver, pick.first->leftKeys.front().expr->field, pick.second, nullptr);
    });
}

// The driver is read into its slot first when it is much smaller than a table it
// joins directly: that table then keeps only the records under the driver's keys.
bool Executor::readDriverFirst(const std::vector<Step>& steps) const {
    const auto size = [&](int slot) {
        return plan_.tables[static_cast<std::size_t>(slot)].file->recordCount();
    };
    const int driver = steps.front().slot;
    return std::any_of(steps.begin() + 1, steps.end(), [&](const Step& s) {
        return keySource(s) == driver && size(s.slot) / 4 > size(driver);
    });
}

// A joined table: read under the keys of the table its key comes from when that is
// read already (through its key or an index when those keys are few), else whole.
void Executor::prepare(Step& s, const std::vector<char>& read) {
    const int source = keySource(s);
    if (source < 0 || !read[static_cast<std::size_t>(source)]) {
        scanInto(s, nullptr);
        return;
    }
    std::vector<Value> values;
    const auto wanted = keysOf(s, source, values);
    const TableFile& file = *plan_.tables[static_cast<std::size_t>(s.slot)].file;
    const bool looked = s.rightKeys.size() == 1 &&
                        fewKeys(values.size(), file.recordCount(),
                                file.keyed() && s.rightKeys.front().expr->field == 0) &&
                        lookUp(s, s.rightKeys.front().expr->field, values, &wanted);
    if (!looked)
        scanInto(s, &wanted);
}

} // namespace db::sql::exec
