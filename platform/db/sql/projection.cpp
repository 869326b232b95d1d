// The output rows: the columns of each joined row (or group), those that are stored
// fields read from records kept beside the rows, and the row's sort keys.

#include "platform/db/sql/executor.h"
#include "platform/db/text_codec.h"

namespace db::sql::exec {

// A result returned whole, neither grouped nor made distinct, reads its columns that
// are fields stored in the records from the records the run met, when a value is
// read: a row costs its record numbers, not a decode of each of its fields. The
// fields those columns alone read are not in the slots' kept records (see
// layOutKeptRecords) but in compact copies that go with the rows (see KeptRecords).
void Executor::chooseColumnsFromRecords() {
    fromColumn_.assign(plan_.columns.size(), 0);
    read_.resize(width_);
    fileOffsets_.resize(width_);
    if (sink_ || plan_.aggregated || plan_.distinct)
        return;
    std::vector<std::vector<char>> fields(width_);
    for (std::size_t s = 0; s < width_; ++s)
        fields[s].assign(plan_.tables[s].file->fields().size(), 0);
    for (std::size_t c = 0; c < plan_.columns.size(); ++c) {
        const Node& e = plan_.columns[c].expr;
        if (e.kind != Node::Kind::Column || isBlobType(fieldType(e)))
            continue; // a blob is read now: its file may change before the value is read
        fields[static_cast<std::size_t>(e.table)][static_cast<std::size_t>(e.field)] = 1;
        fromColumn_[c] = 1;
        fromRecords_ = true;
    }
    rowRecords_.assign(width_, kNoRow);
    for (std::size_t s = 0; s < width_; ++s) {
        const TableFile& file = *plan_.tables[s].file;
        if (std::find(fields[s].begin(), fields[s].end(), 1) == fields[s].end())
            continue;
        read_[s].emplace(std::make_shared<RecordCodec>(file.codec()), fields[s]);
        for (std::size_t f = 0; f < fields[s].size(); ++f)
            fileOffsets_[s].push_back(
                static_cast<std::size_t>(file.codec().offset(static_cast<int>(f))));
    }
}

// A record of the slot's file kept in the slot: its fields read from records too.
void Executor::keepRead(int slot, std::span<const std::uint8_t> raw) {
    if (auto& read = read_[static_cast<std::size_t>(slot)])
        read->add(raw, fileOffsets_[static_cast<std::size_t>(slot)]);
}

// The row's record in each slot; a record of the driver streamed from its file is
// copied the first time a row joins it.
std::span<const std::uint32_t> Executor::recordsOf(const EvalContext& ctx) {
    for (std::size_t s = 0; s < width_; ++s)
        rowRecords_[s] = ctx.rows ? ctx.rows[s] : kNoRow;
    if (ctx.scanSlot < 0)
        return rowRecords_;
    const auto slot = static_cast<std::size_t>(ctx.scanSlot);
    if (ctx.scanKept) {
        rowRecords_[slot] = driverOrdinal_; // the slot's record streaming (see stream)
    } else if (read_[slot]) {
        if (!copied_ || copiedOrdinal_ != driverOrdinal_)
            copiedRecord_ = read_[slot]->add(ctx.scanRecord, fileOffsets_[slot]);
        copied_ = true;
        copiedOrdinal_ = driverOrdinal_;
        rowRecords_[slot] = copiedRecord_;
    }
    return rowRecords_;
}

// The copies go with the rows; a slot whose fields no column reads gives none.
void Executor::giveRecords() {
    auto sources = std::make_shared<std::vector<KeptRecords>>();
    for (std::size_t s = 0; s < width_; ++s) {
        if (read_[s])
            sources->push_back(std::move(*read_[s]));
        else
            sources->emplace_back(nullptr, std::vector<char>{});
    }
    out_.setRecords(std::move(sources));
}

// The output row of the joined row (or group), and its sort keys: those of ORDER BY,
// then the group's values (grouped rows come in their order after ORDER BY), then for
// DISTINCT the row's own values (in their order after those).
void Executor::project(const EvalContext& ctx, const Key* groupValues) {
    if (fromRecords_) {
        out_.addRecords(recordsOf(ctx));
        for (std::size_t c = 0; c < plan_.columns.size(); ++c)
            if (!fromColumn_[c])
                appendValue(plan_.columns[c].expr, ctx);
    } else {
        for (const OutputColumn& c : plan_.columns)
            appendValue(c.expr, ctx);
    }
    if (specs_.empty()) {
        if (streaming_ && out_.size() >= kBatchRows)
            flush();
        return;
    }
    const std::size_t row = out_.size() - 1;
    std::size_t spec = 0;
    for (const SortKey& k : plan_.orderBy) {
        if (k.column >= 0 && fromRecords_ && fromColumn_[static_cast<std::size_t>(k.column)])
            appendSortKey(eval(plan_.columns[static_cast<std::size_t>(k.column)].expr, ctx),
                          specs_[spec++]);
        else if (k.column >= 0)
            appendOutputKey(row, static_cast<std::size_t>(k.column), specs_[spec++]);
        else
            appendSortKey(eval(k.expr, ctx), specs_[spec++]);
    }
    if (groupValues)
        for (const Value& v : *groupValues)
            appendSortKey(v, specs_[spec++]);
    if (plan_.distinct)
        for (std::size_t c = 0; c < plan_.columns.size(); ++c)
            appendOutputKey(row, c, specs_[spec++]);
    tieBreak(ctx);
}

// A text column goes from the record into the rows through one reused string.
void Executor::appendValue(const Node& e, const EvalContext& ctx) {
    if (e.kind == Node::Kind::Column && fieldType(e) == FieldType::Alpha) {
        const FieldIn in = fieldIn(ctx, e.table, e.field);
        const RecordCodec& codec = plan_.tables[static_cast<std::size_t>(e.table)].file->codec();
        const auto size =
            static_cast<std::size_t>(codec.fields()[static_cast<std::size_t>(e.field)].size);
        if (in.record.empty())
            return out_.appendNull();
        if (in.offset + size <= in.record.size()) {
            if (codec.text().decodeField(in.record.subspan(in.offset, size), text_))
                return out_.appendText(text_);
            return out_.appendNull();
        }
    }
    out_.append(eval(e, ctx));
}

void Executor::appendSortKey(const Value& v, const SortSpec& spec) {
    if (const auto* s = std::get_if<std::string>(&v))
        return keys_.appendText(encoded(*s, spec.order.codePage));
    keys_.append(v);
}

void Executor::appendOutputKey(std::size_t row, std::size_t column, const SortSpec& spec) {
    if (const auto text = out_.text(row, column))
        return keys_.appendText(encoded(*text, spec.order.codePage));
    keys_.append(out_.value(row, column));
}

} // namespace db::sql::exec
