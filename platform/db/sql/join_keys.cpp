// Keys of bytes: the join, group and DISTINCT keys of a run as KeyPart describes them.

#include "platform/db/sql/executor.h"

#include <cstring>

namespace db::sql::exec {

namespace {

bool storedAsOnePattern(FieldType t) {
    return t == FieldType::Short || t == FieldType::Long || t == FieldType::AutoInc ||
           t == FieldType::Date || t == FieldType::Time || t == FieldType::Logical;
}

template <class T>
void appendBytes(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A value as keyOf makes it, in bytes; false when it is blank.
bool appendDecoded(const Value& v, std::string& out) {
    const Value k = keyOf(v);
    out.push_back(static_cast<char>(k.index() + 1));
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>) {
                appendBytes(out, static_cast<std::uint32_t>(x.size()));
                out.append(x);
            } else if constexpr (std::is_same_v<T, double>) {
                appendBytes(out, x == 0 ? 0.0 : x);
            } else if constexpr (std::is_same_v<T, bool>) {
                out.push_back(x ? 1 : 0);
            } else if constexpr (std::is_same_v<T, Date>) {
                appendBytes(out, x.days);
            } else if constexpr (std::is_same_v<T, Time>) {
                appendBytes(out, x.ms);
            } else if constexpr (std::is_same_v<T, Timestamp>) {
                appendBytes(out, x.ms);
            } else if constexpr (std::is_same_v<T, Bytes>) {
                appendBytes(out, static_cast<std::uint32_t>(x.size()));
                out.append(reinterpret_cast<const char*>(x.data()), x.size());
            } else if constexpr (std::is_same_v<T, Decimal>) {
                appendBytes(out, static_cast<std::uint32_t>(x.text.size()));
                out.append(x.text);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                appendBytes(out, x);
            }
        },
        k);
    return !isBlank(v);
}

} // namespace

KeyPart Executor::keyPartOf(const Node& e, Encoding encoding) const {
    KeyPart p;
    p.expr = &e;
    p.encoding = encoding;
    if (encoding != Encoding::Decoded) {
        const RecordCodec& codec = plan_.tables[static_cast<std::size_t>(e.table)].file->codec();
        p.size = static_cast<std::size_t>(codec.fields()[static_cast<std::size_t>(e.field)].size);
    }
    return p;
}

// The key part of one expression compared with itself (a group value, a DISTINCT
// argument): a column's values all come in its own table's code page.
KeyPart Executor::keyPartOf(const Node& e) const {
    if (e.kind != Node::Kind::Column)
        return keyPartOf(e, Encoding::Decoded);
    const FieldType t = fieldType(e);
    if (t == FieldType::Alpha)
        return keyPartOf(e, Encoding::Text);
    return keyPartOf(e, storedAsOnePattern(t) ? Encoding::Fixed : Encoding::Decoded);
}

// How the two columns of an equality are compared as bytes: alike on both sides.
Encoding Executor::pairEncoding(const Node& a, const Node& b) const {
    const FieldType ta = fieldType(a), tb = fieldType(b);
    const auto codePage = [&](const Node& n) {
        return plan_.tables[static_cast<std::size_t>(n.table)].file->codec().codePage();
    };
    if (ta == FieldType::Alpha && tb == FieldType::Alpha && codePage(a) == codePage(b))
        return Encoding::Text;
    if (ta == tb && storedAsOnePattern(ta))
        return Encoding::Fixed;
    return Encoding::Decoded;
}

// Appends the part's bytes; false when the value is blank (NULL or empty text).
bool Executor::appendKey(const KeyPart& p, const EvalContext& ctx, std::string& out) const {
    if (p.encoding == Encoding::Decoded)
        return appendDecoded(eval(*p.expr, ctx), out);
    const FieldIn in = fieldIn(ctx, p.expr->table, p.expr->field);
    const std::uint8_t* field = in.record.empty() ? nullptr : in.record.data() + in.offset;
    std::size_t length = 0;
    if (field && p.encoding == Encoding::Text) {
        const void* end = std::memchr(field, 0, p.size);
        length =
            end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - field) : p.size;
    } else if (field && std::any_of(field, field + p.size, [](std::uint8_t b) { return b; })) {
        length = p.size;
    }
    if (length == 0) {
        out.push_back(0);
        return false;
    }
    out.push_back(1);
    if (p.encoding == Encoding::Text)
        out.push_back(static_cast<char>(length));
    out.append(reinterpret_cast<const char*>(field), length);
    return true;
}

// A join key: false when a part is blank (the row matches nothing).
bool Executor::joinKey(const std::vector<KeyPart>& parts, const EvalContext& ctx,
                       std::string& out) const {
    out.clear();
    for (const KeyPart& p : parts)
        if (!appendKey(p, ctx, out))
            return false;
    return true;
}

} // namespace db::sql::exec
