#pragma once
// The executor of a bound SELECT: one object per run, its parts in the files named
// beside each group of members below (executor.cpp tells the plan's shape).

#include "platform/db/key_table.h"
#include "platform/db/sql/bound.h"
#include "platform/db/sql/kept_records.h"
#include "platform/db/sql/result_rows.h"
#include "platform/db/sql/values.h"
#include "platform/sys/numbers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db::sql::exec {

struct NoValue {};
using KeySet = KeyTable<NoValue>;
template <class T>
using KeyMap = KeyTable<T>;

// Joined rows: one record index per table slot (kNoRow: not joined or NULL-filled),
// `width` indexes per row.
struct Relation {
    std::uint64_t mask = 0;
    std::vector<std::uint32_t> rows;
};

using Key = std::vector<Value>;

inline bool isBlank(const Value& v) {
    const auto* s = std::get_if<std::string>(&v);
    return isNull(v) || (s && s->empty());
}

// --- keys of bytes ----------------------------------------------------------------------
// Joins, groups and COUNT(DISTINCT) compare values as keyOf makes them (every number a
// double). A key part turns one value into bytes that are equal exactly when those
// values are: a text field's stored bytes up to its end (within one code page), a
// whole-number or date field's stored bytes (stored big-endian, one value one pattern),
// anything else its decoded value, canonically. A NULL or empty value is one byte 0.

enum class Encoding { Text, Fixed, Decoded };

struct KeyPart {
    const Node* expr = nullptr;
    Encoding encoding = Encoding::Decoded;
    std::size_t size = 0; // Text, Fixed: the field's size
};

struct AggState {
    std::int64_t count = 0;
    sys::DecimalSum sum; // without the noise of binary addition
    Value best;
    KeySet seen; // DISTINCT: the keys counted
};

struct Group {
    std::vector<std::uint32_t> row;         // its first joined row
    std::vector<std::uint8_t> driverRecord; // that row's driver record, when streamed
    bool driverKept = false;                // driverRecord is a kept record of its slot
    std::vector<AggState> states;
    Key key; // the group values, for ordering
};

struct SortSpec {
    TextOrder order;
    bool descending = false;
};

// The two columns of "a = b" when it can drive a hash join between the two sides.
struct EquiPair {
    const Node* left = nullptr;
    const Node* right = nullptr;
};

// One table of the stream: the driver (first), or a table joined to the rows before it.
struct Step {
    int slot = -1;
    JoinType type = JoinType::Inner;   // Inner or Left
    std::vector<KeyPart> leftKeys;     // the row's side of the equalities
    std::vector<KeyPart> rightKeys;    // this table's side
    std::vector<const Node*> residual; // the join's other conditions
    std::vector<const Node*> after;    // conditions on the row once joined
    // This table's records by key: the first and last record of each key, and the next
    // record of the same key after each record (kNoRow at the end), in file order.
    KeyMap<std::pair<std::uint32_t, std::uint32_t>> buckets;
    std::vector<std::uint32_t> next;
    std::string probe; // the key being looked up
};

// A condition of a table's scan. A comparison of a whole-number, date or time field with
// a constant of its kind compares the stored bytes: big-endian with the sign bit turned,
// they order as the values do, and all zero is NULL (which holds nothing). Any other
// condition is evaluated.
struct ScanFilter {
    const Node* node = nullptr; // evaluated when `size` is 0
    std::size_t offset = 0;     // the field's place in the file's record
    std::size_t size = 0;
    BinOp op = BinOp::Eq;
    std::uint32_t constant = 0; // its stored bytes, read big-endian

    bool holdsFor(std::span<const std::uint8_t> record) const {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < size; ++i)
            v = v << 8 | record[offset + i];
        return v != 0 && comparisonHolds(op, v < constant ? -1 : v > constant ? 1 : 0);
    }
};

class Executor {
public:
    Executor(BoundSelect& plan, const RowBatchSink* sink);
    ResultSet run();

    std::size_t peakRowsHeld() const { return peakHeld_; }

private:
    // Rows that go to a sink leave in batches of this many.
    static constexpr std::size_t kBatchRows = 4096;

    EvalContext context(const std::uint32_t* row) const {
        EvalContext ctx;
        ctx.tables = &plan_.tables;
        ctx.rows = row;
        return ctx;
    }

    static bool allHold(const std::vector<const Node*>& conditions, const EvalContext& ctx) {
        return std::all_of(conditions.begin(), conditions.end(),
                           [&](const Node* c) { return holds(*c, ctx); });
    }

    FieldType fieldType(const Node& column) const {
        return plan_.tables[static_cast<std::size_t>(column.table)]
            .file->fields()[static_cast<std::size_t>(column.field)]
            .type;
    }
    std::size_t rowCount(const Relation& r) const { return width_ ? r.rows.size() / width_ : 0; }
    const std::uint32_t* rowAt(const Relation& r, std::size_t i) const {
        return r.rows.data() + i * width_;
    }

    // --- the run (executor.cpp) ----------------------------------------------------------
    void flush();
    void noteHeld(std::size_t extra) const;

    // --- keys of bytes (join_keys.cpp) ---------------------------------------------------
    KeyPart keyPartOf(const Node& e, Encoding encoding) const;
    KeyPart keyPartOf(const Node& e) const;
    Encoding pairEncoding(const Node& a, const Node& b) const;
    bool appendKey(const KeyPart& p, const EvalContext& ctx, std::string& out) const;
    bool joinKey(const std::vector<KeyPart>& parts, const EvalContext& ctx, std::string& out) const;

    // --- scans and the kept records (table_scans.cpp) ------------------------------------
    static std::vector<ScanFilter> scanFiltersOf(const TableSlot& t);
    bool passes(int slot, const EvalContext& ctx) const;
    void scan(TableSlot& t, int slot);
    static void reserveKept(TableSlot& t);
    void layOutKeptRecords();

    // --- the stream (join_stream.cpp) ----------------------------------------------------
    std::optional<EquiPair> equiPair(const Node& c, std::uint64_t left, std::uint64_t right) const;
    void addConditions(Step& step, std::uint64_t left,
                       const std::vector<const Node*>& conditions) const;
    bool flatten(const PlanNode& p, std::vector<Step>& steps) const;
    bool streamPlan(std::vector<Step>& steps) const;
    void driveByLargest(std::vector<Step>& steps);
    static int keySource(const Step& s);
    KeySet keysOf(const Step& s, int source, std::vector<Value>& values) const;
    void offer(Step& s, std::span<const std::uint8_t> raw, const KeySet* wanted);
    void scanInto(Step& s, const KeySet* wanted);
    void stream(std::vector<Step>& steps);
    void advance(std::vector<Step>& steps, std::size_t k, std::vector<std::uint32_t>& row,
                 const EvalContext& ctx);

    // --- reading through keys and indexes (index_reads.cpp) ------------------------------
    bool lookUp(Step& s, int field, const std::vector<Value>& values, const KeySet* wanted);
    bool readByConstant(Step& s);
    bool readDriverByJoin(std::vector<Step>& steps, const std::vector<char>& read);
    bool readDriverFirst(const std::vector<Step>& steps) const;
    void prepare(Step& s, const std::vector<char>& read);

    // --- materialised relations, the other FROM shapes (joined_relations.cpp) ------------
    Relation base(int slot) const;
    void filter(Relation& r, const std::vector<const Node*>& conditions) const;
    template <class Emit>
    void joinRows(const Relation& left, const Relation& right, JoinType type,
                  const std::vector<const Node*>& conditions, Emit&& emit) const;
    Relation join(const Relation& left, const Relation& right, JoinType type,
                  const std::vector<const Node*>& conditions) const;
    template <class Emit>
    void produce(const PlanNode& p, Emit&& emit) const;
    Relation execute(const PlanNode& p) const;
    std::vector<const Node*> takeCovered(std::uint64_t mask, std::vector<char>& used) const;
    bool connected(std::uint64_t a, std::uint64_t b, const std::vector<char>& used) const;
    void joinAll();

    // --- aggregation (aggregation.cpp) ---------------------------------------------------
    void consume(const EvalContext& ctx);
    Group& groupOf(const EvalContext& ctx);
    void keepRow(Group& g, const EvalContext& ctx) const;
    void update(const AggSpec& spec, const KeyPart& part, AggState& s, const EvalContext& ctx);
    std::optional<int> compareInOrder(const Value& a, const Value& b, const TextOrder& order) const;
    void finishGroups();

    // --- output rows and the columns read from records (projection.cpp) ------------------
    void chooseColumnsFromRecords();
    void keepRead(int slot, std::span<const std::uint8_t> raw);
    std::span<const std::uint32_t> recordsOf(const EvalContext& ctx);
    void giveRecords();
    void project(const EvalContext& ctx, const Key* groupValues = nullptr);
    void appendValue(const Node& e, const EvalContext& ctx);
    void appendSortKey(const Value& v, const SortSpec& spec);
    void appendOutputKey(std::size_t row, std::size_t column, const SortSpec& spec);

    // --- DISTINCT and ORDER BY (ordering.cpp) --------------------------------------------
    void tieBreak(const EvalContext& ctx);
    std::vector<std::uint32_t> sortedRows() const;
    bool sortByWords(std::vector<std::uint32_t>& order) const;
    std::vector<std::uint32_t> textRanks(std::size_t key,
                                         const std::vector<std::uint32_t>& order) const;
    std::vector<SortSpec> sortSpecs() const;
    TextOrder columnOrder(const OutputColumn& c) const;
    std::string encoded(std::string_view text, int codePage) const;
    static std::optional<int> compareKey(bool blankA, bool blankB,
                                         std::optional<std::string_view> textA,
                                         std::optional<std::string_view> textB,
                                         const SortSpec& spec);
    int compareSortKeys(std::uint32_t a, std::uint32_t b, std::size_t key) const;

    BoundSelect& plan_;
    std::size_t width_;
    const RowBatchSink* sink_ = nullptr; // rows go there instead of into the result
    bool streaming_ = false;             // ... as they come
    mutable std::size_t peakHeld_ = 0;
    std::uint64_t nullableMask_ = 0;
    int driverSlot_ = -1;
    std::uint32_t driverOrdinal_ = 0; // the driver's record being joined, in file order
    std::vector<int> tieSlots_;       // see driveByLargest; empty: the rows come in order
    std::vector<std::uint32_t> ties_; // per output row, its records' places (tieBreak)
    std::vector<std::vector<ScanFilter>> scanFilters_; // per slot, its table's conditions
    std::vector<KeyPart> groupKeys_;
    std::vector<KeyPart> aggKeys_; // per aggregate: its argument's key part
    std::vector<SortSpec> specs_;  // of the output rows' order
    // The sink's state: the output rows, and a row of sort keys for each.
    ResultRows out_, keys_;
    std::string text_; // reused for a text on its way to the rows
    // Output columns read from records (see chooseColumnsFromRecords): per slot the
    // copies of the fields they read, and where those fields lie in the file's records.
    bool fromRecords_ = false;
    std::vector<char> fromColumn_;
    std::vector<std::optional<KeptRecords>> read_;
    std::vector<std::vector<std::size_t>> fileOffsets_;
    std::vector<std::uint32_t> rowRecords_;
    bool copied_ = false; // a driver's record streamed was copied: the last one, and its copy
    std::uint32_t copiedOrdinal_ = 0, copiedRecord_ = 0;
    std::vector<Group> groups_;
    KeyMap<std::uint32_t> groupIndex_;
    bool seenRow_ = false;
    std::string groupKey_, distinctKey_, offerKey_; // reused buffers
};

} // namespace db::sql::exec
