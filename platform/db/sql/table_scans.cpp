// A table's records that pass its conditions, compared on their stored bytes where they
// can be, and the fields of them a run keeps.

#include "platform/db/sql/executor.h"

namespace db::sql::exec {

namespace {

BinOp mirrored(BinOp op) {
    switch (op) {
    case BinOp::Lt:
        return BinOp::Gt;
    case BinOp::Gt:
        return BinOp::Lt;
    case BinOp::Le:
        return BinOp::Ge;
    case BinOp::Ge:
        return BinOp::Le;
    default:
        return op;
    }
}

// A condition of the table as a ScanFilter: on the stored bytes where it can be.
ScanFilter scanFilterOf(const TableSlot& t, const Node& f) {
    ScanFilter out;
    out.node = &f;
    if (f.kind != Node::Kind::Binary || !isComparison(f.op))
        return out;
    const bool columnFirst = f.kids[0].kind == Node::Kind::Column;
    const Node& column = f.kids[columnFirst ? 0 : 1];
    const Node& constant = f.kids[columnFirst ? 1 : 0];
    if (column.kind != Node::Kind::Column || constant.kind != Node::Kind::Const ||
        isNull(constant.value))
        return out;
    const RecordCodec& codec = t.file->codec();
    const FieldType type = codec.fields()[static_cast<std::size_t>(column.field)].type;
    const bool fits =
        (type == FieldType::Date && std::holds_alternative<Date>(constant.value)) ||
        (type == FieldType::Time && std::holds_alternative<Time>(constant.value)) ||
        ((type == FieldType::Short || type == FieldType::Long || type == FieldType::AutoInc) &&
         std::holds_alternative<std::int32_t>(constant.value));
    if (!fits)
        return out;
    const auto offset = static_cast<std::size_t>(codec.offset(column.field));
    const auto size = static_cast<std::size_t>(codec.offset(column.field + 1)) - offset;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(codec.recordSize()));
    try {
        codec.encode(constant.value, column.field, raw);
    } catch (const std::exception&) {
        return out; // out of the field's range: evaluated
    }
    for (std::size_t i = 0; i < size; ++i)
        out.constant = out.constant << 8 | raw[offset + i];
    out.offset = offset;
    out.size = size;
    out.op = columnFirst ? f.op : mirrored(f.op);
    return out;
}

void markColumns(const Node& n, std::vector<std::vector<char>>& used) {
    if (n.kind == Node::Kind::Column)
        used[static_cast<std::size_t>(n.table)][static_cast<std::size_t>(n.field)] = 1;
    for (const Node& k : n.kids)
        markColumns(k, used);
}

void markJoinColumns(const PlanNode& p, std::vector<std::vector<char>>& used) {
    for (const Node& c : p.on)
        markColumns(c, used);
    if (p.left)
        markJoinColumns(*p.left, used);
    if (p.right)
        markJoinColumns(*p.right, used);
}

// The fields marked, in record order, neighbours copied as one run.
KeptLayout keptLayout(const RecordCodec& codec, const std::vector<char>& used) {
    KeptLayout k;
    k.offsets.assign(used.size(), std::string::npos);
    for (std::size_t f = 0; f < used.size(); ++f) {
        if (!used[f])
            continue;
        const auto from = static_cast<std::size_t>(codec.offset(static_cast<int>(f)));
        const auto size = static_cast<std::size_t>(codec.offset(static_cast<int>(f) + 1)) - from;
        if (!k.runs.empty() && k.runs.back().from + k.runs.back().size == from)
            k.runs.back().size += size;
        else
            k.runs.push_back({from, size});
        k.offsets[f] = k.size;
        k.size += size;
    }
    return k;
}

} // namespace

std::vector<ScanFilter> Executor::scanFiltersOf(const TableSlot& t) {
    std::vector<ScanFilter> out;
    for (const Node& f : t.filters)
        out.push_back(scanFilterOf(t, f));
    // The comparisons on bytes first: they are the cheap ones.
    std::stable_partition(out.begin(), out.end(), [](const ScanFilter& f) { return f.size != 0; });
    return out;
}

// Whether a record of the slot's file passes the table's conditions (`ctx` scans it).
bool Executor::passes(int slot, const EvalContext& ctx) const {
    for (const ScanFilter& f : scanFilters_[static_cast<std::size_t>(slot)])
        if (f.size ? !f.holdsFor(ctx.scanRecord) : !holds(*f.node, ctx))
            return false;
    return true;
}

// The records of a table that pass its conditions, copied into its slot.
void Executor::scan(TableSlot& t, int slot) {
    EvalContext ctx = context(nullptr);
    ctx.scanSlot = slot;
    reserveKept(t);
    t.file->scan([&](RecordPos, std::span<const std::uint8_t> raw) {
        ctx.scanRecord = raw;
        if (!passes(slot, ctx))
            return true;
        t.kept.keep(raw, t.raw);
        keepRead(slot, raw);
        ++t.count;
        return true;
    });
}

// Room for every record of the table: the memory is only touched as records come.
void Executor::reserveKept(TableSlot& t) {
    t.raw.reserve(static_cast<std::size_t>(t.file->recordCount()) * t.kept.size);
}

// Each slot keeps the fields that some expression of the plan reads, nothing more.
void Executor::layOutKeptRecords() {
    std::vector<std::vector<char>> used(width_);
    for (std::size_t i = 0; i < width_; ++i)
        used[i].assign(plan_.tables[i].file->fields().size(), 0);
    const auto mark = [&](const Node& n) { markColumns(n, used); };
    for (const TableSlot& t : plan_.tables)
        std::for_each(t.filters.begin(), t.filters.end(), mark);
    for (const PlanNode& p : plan_.from)
        markJoinColumns(p, used);
    std::for_each(plan_.where.begin(), plan_.where.end(), mark);
    std::for_each(plan_.groupBy.begin(), plan_.groupBy.end(), mark);
    if (plan_.having)
        mark(*plan_.having);
    for (const AggSpec& a : plan_.aggs)
        mark(a.arg);
    for (std::size_t c = 0; c < plan_.columns.size(); ++c)
        if (!fromColumn_[c])
            mark(plan_.columns[c].expr);
    for (const SortKey& k : plan_.orderBy)
        mark(k.column >= 0 ? plan_.columns[static_cast<std::size_t>(k.column)].expr : k.expr);
    for (std::size_t i = 0; i < width_; ++i)
        plan_.tables[i].kept = keptLayout(plan_.tables[i].file->codec(), used[i]);
}

} // namespace db::sql::exec
