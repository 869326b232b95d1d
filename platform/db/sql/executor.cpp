// Running a bound SELECT.
//
// The plan's shape (the usual one, FROM of INNER and LEFT joins of tables and
// comma-separated tables):
//   1. The driver is the first table of the FROM list; the others join it in the order
//      written (comma-separated tables in the order an equality in WHERE connects them).
//   2. Every table but the driver is read once into its slot (TableSlot::raw): the
//      records that pass its pushed-down conditions, hashed on the columns of the
//      equality that joins it (one key of bytes per record, see KeyPart). A table is
//      read through its primary key or a secondary index when one of its conditions is
//      an equality of the leading field to a constant, or when it joins a table already
//      read that gives few keys; otherwise whole, keeping only the records under the
//      keys of that table (see stream for the order of the reads).
//   3. The driver's records that pass its conditions (read through an index under the
//      keys of a small joined table, or read whole) stream through the joins: a join
//      looks up its table's records under the row's key (every record when no equality
//      joins it), keeps those its other conditions accept and, for a LEFT join,
//      NULL-fills the row when none does.
//   4. Each joined row goes to the sink as it comes: hash aggregation (one state per
//      group and aggregate; a group's first row is kept to evaluate its other columns)
//      or projection into output rows. No joined relation is materialised.
//   5. DISTINCT and ORDER BY on the output rows. A caller that takes the rows as they come
//      (a RowBatchSink) gets the rows of a statement without either, and without
//      grouping, in batches while the join runs: they are not held for the whole result.
// Rows come out in the order of these nested loops, the driver's records in file order,
// then the matching records of each joined table in file order, however the records were
// reached (an index read gives its records in file order too).
//
// Other FROM shapes (RIGHT and FULL joins, a join whose right side is a join) run through
// materialised relations of record indexes (one per slot per row) instead; the last join
// gives its rows to the same sink in the same order as it makes them.

#include "platform/db/sql/executor.h"

namespace db::sql::exec {

Executor::Executor(BoundSelect& plan, const RowBatchSink* sink)
    : plan_(plan), width_(plan.tables.size()), sink_(sink) {
    chooseColumnsFromRecords();
    layOutKeptRecords();
    for (const TableSlot& t : plan_.tables)
        scanFilters_.push_back(scanFiltersOf(t));
    for (const TableSlot& t : plan_.tables)
        if (t.nullable)
            nullableMask_ |= 1ull << (&t - plan_.tables.data());
    for (const Node& g : plan_.groupBy)
        groupKeys_.push_back(keyPartOf(g));
    for (const AggSpec& a : plan_.aggs)
        aggKeys_.push_back(a.star ? KeyPart{} : keyPartOf(a.arg));
}

ResultSet Executor::run() {
    specs_ = sortSpecs();
    streaming_ = sink_ && !plan_.distinct && specs_.empty();
    out_ = ResultRows(plan_.columns.size());
    keys_ = ResultRows(specs_.size());
    for (std::size_t c = 0; c < plan_.columns.size(); ++c)
        if (fromColumn_[c])
            out_.readFromRecords(c, static_cast<std::size_t>(plan_.columns[c].expr.table),
                                 plan_.columns[c].expr.field);
    if (plan_.aggregated && plan_.groupBy.empty())
        groups_.push_back({std::vector<std::uint32_t>(width_, kNoRow),
                           {},
                           false,
                           std::vector<AggState>(plan_.aggs.size()),
                           {}});
    std::vector<Step> steps;
    if (streamPlan(steps)) {
        driveByLargest(steps);
        stream(steps);
    } else {
        for (std::size_t i = 0; i < plan_.tables.size(); ++i)
            scan(plan_.tables[i], static_cast<int>(i));
        joinAll();
    }
    if (plan_.aggregated)
        finishGroups();
    if (plan_.distinct || !specs_.empty()) {
        const std::vector<std::uint32_t> order = sortedRows();
        // The sort keys are not read again: their room goes before the rows move.
        keys_ = ResultRows();
        ties_ = {};
        out_.arrange(order);
    }
    if (sink_) {
        flush();
        return {};
    }
    ResultSet result;
    for (const OutputColumn& c : plan_.columns)
        result.columns.push_back(c.def);
    if (fromRecords_)
        giveRecords();
    result.rows = std::move(out_);
    return result;
}

// The output rows so far go to the sink.
void Executor::flush() {
    noteHeld(0);
    if (!out_.empty())
        (*sink_)(out_);
    out_.clear();
}

// What the run holds now, with `extra` joined rows besides.
void Executor::noteHeld(std::size_t extra) const {
    std::size_t held = extra + out_.size() + groups_.size();
    for (const TableSlot& t : plan_.tables)
        held += t.count;
    peakHeld_ = std::max(peakHeld_, held);
}

} // namespace db::sql::exec

namespace db::sql {

ResultSet runSelect(BoundSelect& plan) {
    return exec::Executor(plan, nullptr).run();
}

void runSelect(BoundSelect& plan, const RowBatchSink& sink, RunMeasure* measure) {
    exec::Executor executor(plan, &sink);
    executor.run();
    if (measure)
        measure->peakRowsHeld = executor.peakRowsHeld();
}

} // namespace db::sql
