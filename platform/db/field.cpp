/*
 * Maps each FieldType to its letter, printed name and fixed record size through one constant
 * table. Every lookup walks the table, so a code or letter it does not list gives '?', "Unknown"
 * or nothing. checkTyped adds, on top of the domain's checks, the refusal of a decimal point in
 * any number field.
 */
#include "platform/db/field.h"

#include "platform/sys/numbers.h"
#include "platform/sys/text.h"

namespace db {

namespace {

// A fixedSize of 0 marks a type whose size the field declares itself.
struct TypeInfo {
    FieldType type;
    char letter;
    const char* name;
    int fixedSize; // 0: declared by the field
};

constexpr TypeInfo kTypes[] = {
    {FieldType::Alpha, 'A', "Alpha", 0},       {FieldType::Date, 'D', "Date", 4},
    {FieldType::Short, 'S', "Short", 2},       {FieldType::Long, 'I', "Long", 4},
    {FieldType::Currency, '$', "Currency", 8}, {FieldType::Number, 'N', "Number", 8},
    {FieldType::Logical, 'L', "Logical", 1},   {FieldType::Memo, 'M', "MemoBLOb", 0},
    {FieldType::Blob, 'B', "BLOb", 0},         {FieldType::FmtMemo, 'F', "FmtMemoBLOb", 0},
    {FieldType::Ole, 'O', "OLE", 0},           {FieldType::Graphic, 'G', "Graphic", 0},
    {FieldType::Time, 'T', "Time", 4},         {FieldType::Timestamp, '@', "Timestamp", 8},
    {FieldType::AutoInc, '+', "AutoInc", 4},   {FieldType::Bcd, '#', "BCD", 17},
    {FieldType::Bytes, 'Y', "Bytes", 0},
};

const TypeInfo* find(FieldType type) {
    for (const auto& t : kTypes)
        if (t.type == type)
            return &t;
    return nullptr;
}

} // namespace

char typeLetter(FieldType type) {
    const auto* t = find(type);
    return t ? t->letter : '?';
}

const char* typeName(FieldType type) {
    const auto* t = find(type);
    return t ? t->name : "Unknown";
}

std::optional<FieldType> typeFromLetter(char letter) {
    for (const auto& t : kTypes)
        if (t.letter == letter)
            return t.type;
    return std::nullopt;
}

std::optional<FieldType> typeFromCode(std::uint8_t code) {
    // Any byte is cast and looked up, so a code missing from the table, such as 0x07, gives
    // nullopt.
    const auto* t = find(static_cast<FieldType>(code));
    return t ? std::optional<FieldType>(t->type) : std::nullopt;
}

bool isBlobType(FieldType type) {
    switch (type) {
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return true;
    default:
        return false;
    }
}

bool isTextType(FieldType type) {
    return type == FieldType::Alpha || type == FieldType::Memo || type == FieldType::FmtMemo;
}

bool isNumberType(FieldType type) {
    return type == FieldType::Short || type == FieldType::Long || type == FieldType::Currency ||
           type == FieldType::Number || type == FieldType::Bcd;
}

Refusal checkTyped(const FieldDef& def, std::string_view text) {
    if (const Refusal refusal = checkText(def.domain, text); refusal != Refusal::None)
        return refusal;
    // The field's conversion would read a point as the decimal separator; typed, it groups
    // thousands. Other text that is no number is the conversion's to refuse.
    const std::string_view typed = sys::trim(text);
    // Passes unless the field is a number type and the text parses only when a point may be the
    // separator. For example, "2.5" in a Number field fails under CommaOnly but parses under the
    // wider default, so it is refused. This also catches number fields whose domain is empty,
    // which checkText lets through.
    if (!isNumberType(def.type) || sys::tryParseFloat(typed, sys::DecimalSeparators::CommaOnly) ||
        !sys::tryParseFloat(typed))
        return Refusal::None;
    // A point in a Short or Long field is reported as a whole-number refusal; in the other number
    // types it is reported as no number.
    return def.type == FieldType::Short || def.type == FieldType::Long ? Refusal::NotWhole
                                                                       : Refusal::NotNumber;
}

int storedSize(FieldType type, int declaredSize) {
    const auto* t = find(type);
    // A Long declared as 10 bytes stores 4, while an Alpha declared as 30 keeps its 30.
    return t && t->fixedSize ? t->fixedSize : declaredSize;
}

} // namespace db
