// The other FROM shapes (RIGHT and FULL joins, a join whose right side is a join):
// materialised relations of record indexes, joined by hash.

#include "platform/db/sql/executor.h"

#include <numeric>

namespace db::sql::exec {

namespace {

std::vector<const Node*> onOf(const PlanNode& p) {
    std::vector<const Node*> on;
    for (const Node& c : p.on)
        on.push_back(&c);
    return on;
}

} // namespace

Relation Executor::base(int slot) const {
    Relation r;
    r.mask = 1ull << slot;
    const std::size_t n = plan_.tables[static_cast<std::size_t>(slot)].count;
    r.rows.assign(n * width_, kNoRow);
    for (std::size_t i = 0; i < n; ++i)
        r.rows[i * width_ + static_cast<std::size_t>(slot)] = static_cast<std::uint32_t>(i);
    return r;
}

void Executor::filter(Relation& r, const std::vector<const Node*>& conditions) const {
    if (conditions.empty())
        return;
    std::vector<std::uint32_t> kept;
    for (std::size_t i = 0; i < rowCount(r); ++i)
        if (allHold(conditions, context(rowAt(r, i))))
            kept.insert(kept.end(), rowAt(r, i), rowAt(r, i) + width_);
    r.rows = std::move(kept);
}

// The rows of a join of two relations, each given to `emit` (a row of record indexes,
// valid during the call) in the order: each left row's matches, a LEFT or FULL join's
// unmatched left row in its place, then a RIGHT or FULL join's unmatched right rows.
template <class Emit>
void Executor::joinRows(const Relation& left, const Relation& right, JoinType type,
                        const std::vector<const Node*>& conditions, Emit&& emit) const {
    std::vector<KeyPart> leftKeys, rightKeys;
    std::vector<const Node*> residual;
    for (const Node* c : conditions) {
        if (const auto pair = equiPair(*c, left.mask, right.mask)) {
            const Encoding e = pairEncoding(*pair->left, *pair->right);
            leftKeys.push_back(keyPartOf(*pair->left, e));
            rightKeys.push_back(keyPartOf(*pair->right, e));
        } else {
            residual.push_back(c);
        }
    }
    // Right side hashed on its key (or one bucket of every row for a nested loop).
    KeyMap<std::vector<std::uint32_t>> buckets;
    const std::size_t rightRows = rowCount(right);
    std::string key;
    for (std::size_t j = 0; j < rightRows; ++j)
        if (joinKey(rightKeys, context(rowAt(right, j)), key))
            buckets[key].push_back(static_cast<std::uint32_t>(j));

    std::vector<char> rightMatched(rightRows, 0);
    std::vector<std::uint32_t> combined(width_);
    for (std::size_t i = 0; i < rowCount(left); ++i) {
        const std::uint32_t* l = rowAt(left, i);
        bool matched = false;
        const bool keyed = joinKey(leftKeys, context(l), key);
        const auto bucket = keyed ? buckets.find(key) : buckets.end();
        if (bucket != buckets.end()) {
            for (const std::uint32_t j : bucket->second) {
                const std::uint32_t* r = rowAt(right, j);
                for (std::size_t s = 0; s < width_; ++s)
                    combined[s] = (right.mask >> s & 1) ? r[s] : l[s];
                if (!allHold(residual, context(combined.data())))
                    continue;
                emit(combined.data());
                matched = true;
                rightMatched[j] = 1;
            }
        }
        if (!matched && (type == JoinType::Left || type == JoinType::Full))
            emit(l);
    }
    if (type == JoinType::Right || type == JoinType::Full)
        for (std::size_t j = 0; j < rightRows; ++j)
            if (!rightMatched[j])
                emit(rowAt(right, j));
    noteHeld(rowCount(left) + rowCount(right));
}

Relation Executor::join(const Relation& left, const Relation& right, JoinType type,
                        const std::vector<const Node*>& conditions) const {
    Relation out;
    out.mask = left.mask | right.mask;
    joinRows(left, right, type, conditions,
             [&](const std::uint32_t* row) { out.rows.insert(out.rows.end(), row, row + width_); });
    noteHeld(rowCount(left) + rowCount(right) + rowCount(out));
    return out;
}

// The rows of a FROM entry, each given to `emit`: a join's sides are materialised,
// its own rows are not.
template <class Emit>
void Executor::produce(const PlanNode& p, Emit&& emit) const {
    if (!p.isJoin) {
        const Relation r = base(p.slot);
        for (std::size_t i = 0; i < rowCount(r); ++i)
            emit(rowAt(r, i));
        return;
    }
    joinRows(execute(*p.left), execute(*p.right), p.type, onOf(p), emit);
}

Relation Executor::execute(const PlanNode& p) const {
    if (!p.isJoin)
        return base(p.slot);
    return join(execute(*p.left), execute(*p.right), p.type, onOf(p));
}

// WHERE conditions not yet applied whose tables all lie in `mask` and are never
// NULL-filled; marks them used.
std::vector<const Node*> Executor::takeCovered(std::uint64_t mask, std::vector<char>& used) const {
    std::vector<const Node*> out;
    for (std::size_t i = 0; i < plan_.where.size(); ++i) {
        const std::uint64_t m = tablesOf(plan_.where[i]);
        if (!used[i] && m && (m & ~mask) == 0 && (m & nullableMask_) == 0) {
            out.push_back(&plan_.where[i]);
            used[i] = 1;
        }
    }
    return out;
}

bool Executor::connected(std::uint64_t a, std::uint64_t b, const std::vector<char>& used) const {
    for (std::size_t i = 0; i < plan_.where.size(); ++i)
        if (!used[i] && (tablesOf(plan_.where[i]) & nullableMask_) == 0 &&
            equiPair(plan_.where[i], a, b))
            return true;
    return false;
}

// The comma-separated entries joined in order, each time preferring the next entry
// that an equality in WHERE connects to what is joined so far; the rows of the last
// join go to the sink as they come.
void Executor::joinAll() {
    std::vector<char> used(plan_.where.size(), 0);
    const auto remaining = [&] {
        std::vector<const Node*> out;
        for (std::size_t i = 0; i < plan_.where.size(); ++i)
            if (!used[i])
                out.push_back(&plan_.where[i]);
        return out;
    };
    std::vector<const Node*> last;
    const auto toSink = [&](const std::uint32_t* row) {
        const EvalContext ctx = context(row);
        if (allHold(last, ctx))
            consume(ctx);
    };
    if (plan_.from.size() == 1) {
        last = remaining();
        produce(plan_.from.front(), toSink);
        return;
    }
    std::vector<Relation> items;
    for (const PlanNode& p : plan_.from) {
        items.push_back(execute(p));
        filter(items.back(), takeCovered(items.back().mask, used));
    }
    Relation current = std::move(items.front());
    std::vector<std::size_t> rest(items.size() - 1);
    std::iota(rest.begin(), rest.end(), 1);
    while (true) {
        auto next = std::find_if(rest.begin(), rest.end(), [&](std::size_t k) {
            return connected(current.mask, items[k].mask, used);
        });
        if (next == rest.end())
            next = rest.begin();
        const Relation& other = items[*next];
        const auto conditions = takeCovered(current.mask | other.mask, used);
        if (rest.size() == 1) {
            last = remaining();
            joinRows(current, other, JoinType::Inner, conditions, toSink);
            return;
        }
        current = join(current, other, JoinType::Inner, conditions);
        rest.erase(next);
    }
}

} // namespace db::sql::exec
