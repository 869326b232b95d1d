// DISTINCT and ORDER BY on the output rows.

#include "platform/db/sql/executor.h"
#include "platform/db/text_codec.h"
#include "platform/sys/codepage.h"

#include <bit>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace db::sql::exec {

// The places of the row's records in their files, in the steps' written order: the
// order the rows would have come in, for the rows that sort alike.
void Executor::tieBreak(const EvalContext& ctx) {
    for (const int slot : tieSlots_)
        ties_.push_back(slot == driverSlot_ ? driverOrdinal_
                                            : ctx.rows[static_cast<std::size_t>(slot)]);
}

// The numbers of the output rows in their order: the first of equal rows for
// DISTINCT, sorted by their keys.
std::vector<std::uint32_t> Executor::sortedRows() const {
    std::vector<std::uint32_t> order;
    if (plan_.distinct) {
        std::unordered_set<Key, KeyHash> seen;
        for (std::size_t r = 0; r < out_.size(); ++r) {
            Key key;
            for (std::size_t c = 0; c < out_.width(); ++c)
                key.push_back(keyOf(out_.value(r, c)));
            if (seen.insert(std::move(key)).second)
                order.push_back(static_cast<std::uint32_t>(r));
        }
    } else {
        order.resize(out_.size());
        std::iota(order.begin(), order.end(), 0u);
    }
    if (!specs_.empty() && !sortByWords(order))
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            for (std::size_t i = 0; i < specs_.size(); ++i) {
                const int c = compareSortKeys(a, b, i);
                if (c != 0)
                    return specs_[i].descending ? c > 0 : c < 0;
            }
            const std::size_t n = tieSlots_.size();
            return std::lexicographical_compare(
                ties_.begin() + static_cast<std::ptrdiff_t>(a * n),
                ties_.begin() + static_cast<std::ptrdiff_t>(a * n + n),
                ties_.begin() + static_cast<std::ptrdiff_t>(b * n),
                ties_.begin() + static_cast<std::ptrdiff_t>(b * n + n));
        });
    return order;
}

// ORDER BY through a row of whole numbers per output row, compared in turn: for each
// key a number's bits made to order (two words) or a text's rank in the collation (one
// word), blank as 0 and inverted when descending, then the row's ties, then its number,
// so that no two rows are equal and a plain sort keeps equal rows in their order. A
// text is collated once per distinct value instead of on every comparison. False,
// `order` untouched, when a key column holds values that only compare by value
// (several kinds, logical values, text without a collation).
bool Executor::sortByWords(std::vector<std::uint32_t>& order) const {
    std::vector<char> byText(specs_.size(), 0);
    for (std::size_t key = 0; key < specs_.size(); ++key)
        for (const std::uint32_t r : order) {
            if (keys_.isBlank(r, key) || keys_.number(r, key))
                continue;
            if (!specs_[key].order.collation || !keys_.text(r, key))
                return false;
            byText[key] = 1;
        }
    std::size_t width = tieSlots_.size() + 1;
    for (const char text : byText)
        width += text ? 1 : 2;
    std::vector<std::uint32_t> words(order.size() * width);
    std::size_t at = 0;
    for (std::size_t key = 0; key < specs_.size(); ++key) {
        const std::uint32_t flip = specs_[key].descending ? ~0u : 0u;
        if (byText[key]) {
            const std::vector<std::uint32_t> ranks = textRanks(key, order);
            for (std::size_t i = 0; i < order.size(); ++i)
                words[i * width + at] = ranks[i] ^ flip;
            ++at;
            continue;
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
            std::uint64_t bits = 0; // blank
            if (const auto n = keys_.number(order[i], key)) {
                bits = std::bit_cast<std::uint64_t>(*n == 0 ? 0.0 : *n);
                bits = bits >> 63 ? ~bits : bits | 1ull << 63;
            }
            words[i * width + at] = static_cast<std::uint32_t>(bits >> 32) ^ flip;
            words[i * width + at + 1] = static_cast<std::uint32_t>(bits) ^ flip;
        }
        at += 2;
    }
    const std::size_t ties = tieSlots_.size();
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::uint32_t* row = &words[i * width + at];
        std::copy_n(ties_.begin() + static_cast<std::ptrdiff_t>(order[i] * ties), ties, row);
        row[ties] = order[i];
    }
    std::vector<std::uint32_t> rows(order.size());
    std::iota(rows.begin(), rows.end(), 0u);
    std::sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t* x = &words[a * width];
        const std::uint32_t* y = &words[b * width];
        return std::lexicographical_compare(x, x + width, y, y + width);
    });
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = words[rows[i] * width + width - 1];
    order = std::move(rows);
    return true;
}

// The ranks of a text key's values in the collation, one per row of `order`: 0 for a
// blank, equal texts one rank.
std::vector<std::uint32_t> Executor::textRanks(std::size_t key,
                                               const std::vector<std::uint32_t>& order) const {
    std::unordered_map<std::string_view, std::uint32_t> ids;
    std::vector<std::uint32_t> idOfRow(order.size(), kNoRow);
    for (std::size_t i = 0; i < order.size(); ++i)
        if (!keys_.isBlank(order[i], key))
            idOfRow[i] =
                ids.try_emplace(*keys_.text(order[i], key), static_cast<std::uint32_t>(ids.size()))
                    .first->second;
    // Each distinct text's collation key, in one buffer.
    std::string bytes;
    std::vector<std::size_t> ends(ids.size() + 1, 0);
    std::vector<std::string_view> texts(ids.size());
    for (const auto& [text, id] : ids)
        texts[id] = text;
    ids = {}; // its room goes before the collation keys take theirs
    for (std::size_t id = 0; id < texts.size(); ++id) {
        specs_[key].order.collation->appendSortKey(
            std::span(reinterpret_cast<const std::uint8_t*>(texts[id].data()), texts[id].size()),
            false, bytes);
        ends[id + 1] = bytes.size();
    }
    const auto collated = [&](std::uint32_t id) {
        return std::string_view(bytes).substr(ends[id], ends[id + 1] - ends[id]);
    };
    std::vector<std::uint32_t> sorted(texts.size());
    std::iota(sorted.begin(), sorted.end(), 0u);
    std::sort(sorted.begin(), sorted.end(),
              [&](std::uint32_t a, std::uint32_t b) { return collated(a) < collated(b); });
    std::vector<std::uint32_t> rankOf(texts.size());
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        if (k == 0 || collated(sorted[k - 1]) != collated(sorted[k]))
            ++rank;
        rankOf[sorted[k]] = rank;
    }
    for (std::uint32_t& id : idOfRow)
        id = id == kNoRow ? 0 : rankOf[id];
    return idOfRow;
}

std::vector<SortSpec> Executor::sortSpecs() const {
    std::vector<SortSpec> specs;
    for (const SortKey& k : plan_.orderBy)
        specs.push_back({k.order, k.descending});
    if (plan_.aggregated)
        for (const TextOrder& o : plan_.groupOrders)
            specs.push_back({o, false});
    if (plan_.distinct)
        for (const OutputColumn& c : plan_.columns)
            specs.push_back({columnOrder(c), false});
    return specs;
}

TextOrder Executor::columnOrder(const OutputColumn& c) const {
    if (c.expr.kind == Node::Kind::Column) {
        const TableSlot& t = plan_.tables[static_cast<std::size_t>(c.expr.table)];
        return {t.collation.get(), t.file->codec().codePage()};
    }
    return {plan_.defaultCollation.get(), 1250};
}

// Text turned into the code page's bytes once, for the collation to compare: through
// the codec of a table of that code page (its own tables, no conversion library),
// else the system's conversion. Text that cannot be turned stays UTF-8 and compares
// by its bytes.
std::string Executor::encoded(std::string_view text, int codePage) const {
    const auto table =
        std::find_if(plan_.tables.begin(), plan_.tables.end(), [&](const TableSlot& t) {
            return t.file && t.file->codec().codePage() == codePage;
        });
    try {
        return table != plan_.tables.end() ? table->file->codec().text().encode(text)
                                           : sys::fromUtf8(text, codePage);
    } catch (const std::exception&) {
        return std::string(text);
    }
}

// Blank values first, encoded texts in the collation; nullopt: compare by value.
std::optional<int> Executor::compareKey(bool blankA, bool blankB,
                                        std::optional<std::string_view> textA,
                                        std::optional<std::string_view> textB,
                                        const SortSpec& spec) {
    if (blankA || blankB)
        return blankA == blankB ? 0 : (blankA ? -1 : 1);
    if (textA && textB && spec.order.collation) {
        const auto bytes = [](std::string_view s) {
            return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
        };
        return spec.order.collation->compare(bytes(*textA), bytes(*textB));
    }
    return std::nullopt;
}

int Executor::compareSortKeys(std::uint32_t a, std::uint32_t b, std::size_t key) const {
    if (const auto x = keys_.number(a, key))
        if (const auto y = keys_.number(b, key))
            return (*x > *y) - (*x < *y);
    const SortSpec& spec = specs_[key];
    const bool byText = spec.order.collation != nullptr;
    if (const auto c = compareKey(keys_.isBlank(a, key), keys_.isBlank(b, key),
                                  byText ? keys_.text(a, key) : std::nullopt,
                                  byText ? keys_.text(b, key) : std::nullopt, spec))
        return *c;
    return compareValues(keys_.value(a, key), keys_.value(b, key)).value_or(0);
}

} // namespace db::sql::exec
