// Grouping and the aggregates: one state per group and aggregate, finished into the
// output rows once every row is in.

#include "platform/db/sql/executor.h"

namespace db::sql::exec {

namespace {

// Turns a group's state into its value: COUNT gives the count, zero included; SUM and AVG give
// NULL when no number was added, else the decimal total, which AVG divides by the count (total 7,
// count 2: 3.5); MIN, MAX and other functions give the best value kept.
Value finish(const AggSpec& spec, const AggState& s) {
    switch (spec.func) {
    case AggFunc::Count:
        return static_cast<std::int32_t>(s.count);
    case AggFunc::Sum:
        return s.count ? Value(s.sum.total()) : Value(Null{});
    case AggFunc::Avg:
        return s.count ? Value(s.sum.total() / static_cast<double>(s.count)) : Value(Null{});
    default:
        return s.best;
    }
}

} // namespace

// Without aggregates a joined row becomes an output row at once. Otherwise each aggregate of the
// row's group takes the row, its key part in aggKeys_ at the same index as in plan_.aggs.
void Executor::consume(const EvalContext& ctx) {
    if (!plan_.aggregated) {
        project(ctx);
        return;
    }
    Group& g = groupOf(ctx);
    for (std::size_t a = 0; a < plan_.aggs.size(); ++a)
        update(plan_.aggs[a], aggKeys_[a], g.states[a], ctx);
}

// The group of the row, added when it is the group's first row.
Group& Executor::groupOf(const EvalContext& ctx) {
    // With no GROUP BY, run pushed the single group before any row; seenRow_ keeps only its first
    // row.
    if (plan_.groupBy.empty()) {
        Group& g = groups_.front();
        if (!seenRow_)
            keepRow(g, ctx);
        seenRow_ = true;
        return g;
    }
    groupKey_.clear();
    for (const KeyPart& p : groupKeys_)
        appendKey(p, ctx, groupKey_);
    // The new group's place is groups_.size() taken before emplace_back (0 for the first group, 1
    // for the next). The group is read through groups_[it->second] afterwards because emplace_back
    // may move the vector.
    const auto [it, added] =
        groupIndex_.try_emplace(groupKey_, static_cast<std::uint32_t>(groups_.size()));
    if (added) {
        Group& g = groups_.emplace_back();
        keepRow(g, ctx);
        g.states.resize(plan_.aggs.size());
        for (const Node& e : plan_.groupBy)
            g.key.push_back(keyOf(eval(e, ctx)));
    }
    return groups_[it->second];
}

void Executor::keepRow(Group& g, const EvalContext& ctx) const {
    g.row.assign(ctx.rows, ctx.rows + width_);
    // When the row carries a scanned record, its bytes are copied with the group, and finishGroups
    // puts them back into the context.
    if (ctx.scanSlot >= 0) {
        g.driverRecord.assign(ctx.scanRecord.begin(), ctx.scanRecord.end());
        g.driverKept = ctx.scanKept;
    }
}

void Executor::update(const AggSpec& spec, const KeyPart& part, AggState& s,
                      const EvalContext& ctx) {
    if (spec.star) {
        ++s.count;
        return;
    }
    if (spec.distinct) {
        distinctKey_.clear();
        // A row counts only when appendKey accepts its key and seen does not hold it yet, so each
        // value counts once.
        if (!appendKey(part, ctx, distinctKey_) || !s.seen.insert(distinctKey_).second)
            return;
    } else if (spec.func == AggFunc::Count && part.encoding != Encoding::Decoded) {
        distinctKey_.clear();
        if (appendKey(part, ctx, distinctKey_))
            ++s.count;
        return;
    }
    Value v = eval(spec.arg, ctx);
    // NULL and empty text never reach an aggregate.
    if (isBlank(v))
        return;
    switch (spec.func) {
    case AggFunc::Count:
        ++s.count;
        break;
    case AggFunc::Sum:
    case AggFunc::Avg:
        // The count counts only the values numberOf accepts, so AVG divides by the numbers added.
        if (const auto n = numberOf(v)) {
            s.sum.add(*n);
            ++s.count;
        }
        break;
    case AggFunc::Min:
    case AggFunc::Max: {
        // The first value becomes best. A later value replaces it only on a strict win, so ties
        // keep the earlier one.
        const auto c =
            isNull(s.best) ? std::optional<int>() : compareInOrder(v, s.best, spec.order);
        if (isNull(s.best) || (c && (spec.func == AggFunc::Min ? *c < 0 : *c > 0)))
            s.best = std::move(v);
        break;
    }
    }
}

// Text in the collation of its table, other values by value.
std::optional<int> Executor::compareInOrder(const Value& a, const Value& b,
                                            const TextOrder& order) const {
    const auto* sa = std::get_if<std::string>(&a);
    const auto* sb = std::get_if<std::string>(&b);
    if (!sa || !sb || !order.collation)
        return compareValues(a, b);
    const std::string ea = encoded(*sa, order.codePage), eb = encoded(*sb, order.codePage);
    return compareKey(isBlank(a), isBlank(b), ea, eb, {order, false});
}

void Executor::finishGroups() {
    std::vector<Value> finished(plan_.aggs.size());
    for (const Group& g : groups_) {
        for (std::size_t a = 0; a < plan_.aggs.size(); ++a)
            finished[a] = finish(plan_.aggs[a], g.states[a]);
        EvalContext ctx = context(g.row.data());
        if (!g.driverRecord.empty()) {
            ctx.scanSlot = driverSlot_;
            ctx.scanRecord = g.driverRecord;
            ctx.scanKept = g.driverKept;
        }
        ctx.aggs = &finished;
        // HAVING sees the finished aggregates through ctx.aggs; a group failing it gives no row.
        if (plan_.having && !holds(*plan_.having, ctx))
            continue;
        project(ctx, &g.key);
    }
}

} // namespace db::sql::exec
