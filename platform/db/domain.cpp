/*
 * Checks a value typed into a box, or a number, against the box's Domain and words any refusal in
 * Hungarian. checkText trims the text and lets empty text pass. A date domain parses the text as a
 * date and bounds its year through checkNumber; a domain that isNumber does not cover counts
 * letters. A number domain checks, in order, that the text is whole, parses as a number, keeps to
 * its sign and bounds, and has few enough decimals. refusalText turns the first refusal found into
 * the message.
 */
#include "platform/db/domain.h"

#include "platform/sys/datetime.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "platform/sys/utf8.h"

namespace db {

namespace {

// The digits after the decimal separator of a typed number, before any exponent.
int typedDecimals(std::string_view text) {
    // The first comma or point counts as the separator; text with neither has no decimals.
    const std::size_t separator = text.find_first_of(",.");
    if (separator == std::string_view::npos)
        return 0;
    const std::size_t end = text.find_first_of("eE", separator);
    // Takes the digits up to the exponent, or to the end: for "1,250e3" the separator is at 1 and
    // the exponent at 5, so the digits are "250", which counts as two decimals.
    const std::string_view digits =
        text.substr(separator + 1, end == std::string_view::npos ? end : end - separator - 1);
    const std::size_t last = digits.find_last_not_of('0'); // 2,50 has one decimal
    // Trailing zeros do not count, and a bare "3," has no digits, so both give 0.
    return last == std::string_view::npos ? 0 : static_cast<int>(last + 1);
}

std::string numberText(double number) {
    return sys::floatToText(number);
}

} // namespace

// For largest 1000 the range is -1000..1000; the default NotZero sign still refuses 0 inside it.
Domain signedQuantity(std::string label, double largest, Domain::Sign sign) {
    Domain domain;
    domain.label = std::move(label);
    domain.sign = sign;
    domain.min = -largest;
    domain.max = largest;
    return domain;
}

Refusal checkNumber(const Domain& domain, double number) {
    using Sign = Domain::Sign;
    // The sign is tested before the bounds, so -5 under Positive with min 1 is refused as
    // ZeroOrNegative, not BelowMin.
    if (domain.sign == Sign::Positive && number <= 0)
        return Refusal::ZeroOrNegative;
    if (domain.sign == Sign::NotNegative && number < 0)
        return Refusal::Negative;
    if (domain.sign == Sign::NotZero && number == 0)
        return Refusal::Zero;
    if (domain.min && number < *domain.min)
        return Refusal::BelowMin;
    if (domain.max && number > *domain.max)
        return Refusal::AboveMax;
    return Refusal::None;
}

Refusal checkLetters(const Domain& domain, std::string_view text) {
    // Letters 0 never refuses here; a box takes the field's width through lettersAllowed instead.
    return domain.letters > 0 && sys::letterCount(text) > static_cast<std::size_t>(domain.letters)
               ? Refusal::Letters
               : Refusal::None;
}

Refusal checkText(const Domain& domain, std::string_view text, sys::DecimalSeparators accepted) {
    const std::string_view typed = sys::trim(text);
    if (typed.empty())
        return Refusal::None;
    if (domain.date) {
        const std::optional<sys::DateTime> day = sys::tryParseDate(typed);
        if (!day)
            return Refusal::NotDate;
        // The year goes through checkNumber, so the domain's sign, min and max all apply to it.
        return checkNumber(domain, sys::decodeDate(*day).year);
    }
    const bool numeric = isNumber(domain);
    if (!numeric)
        return checkLetters(domain, text);
    // Tested before the number parse, so text that is no number at all is refused as NotWhole in a
    // whole domain.
    if (domain.whole && !sys::tryParseInt(typed))
        return Refusal::NotWhole;
    const std::optional<double> number = sys::tryParseFloat(typed, accepted);
    if (!number)
        return Refusal::NotNumber;
    if (const Refusal refusal = checkNumber(domain, *number); refusal != Refusal::None)
        return refusal;
    // Counts decimals in the text as typed, so "2,50" passes a one-decimal domain.
    if (domain.decimals >= 0 && typedDecimals(typed) > domain.decimals)
        return Refusal::Decimals;
    return Refusal::None;
}

std::string refusalText(Refusal refusal, const Domain& domain, std::string_view label,
                        std::string_view bound) {
    // An empty label falls back to the domain's caption.
    const std::string box = "A(z) '" + std::string(label.empty() ? domain.label : label) + "'";
    const std::string value = box + " értéke ";
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::NotNumber:
        return value + "nem szám !";
    case Refusal::NotWhole:
        return "Hiba! " + value + "nem egész szám !";
    case Refusal::NotDate:
        return value + "nem érvényes dátum !";
    case Refusal::Negative:
        return value + "nem lehet negatív !";
    case Refusal::ZeroOrNegative:
        return value + "nem lehet nulla vagy negatív !";
    case Refusal::Zero:
        return value + "nem lehet nulla !";
    case Refusal::BelowMin:
        return value + "nem lehet kisebb, mint " + numberText(domain.min.value_or(0)) + " !";
    case Refusal::AboveMax:
        return value + "nem lehet nagyobb, mint " + numberText(domain.max.value_or(0)) + " !";
    case Refusal::Decimals:
        return value + "legfeljebb " + std::to_string(domain.decimals) + " tizedesjegyű lehet !";
    case Refusal::Letters:
        // Letters and Before name the box without "értéke", so their sentences read differently.
        return box + " legfeljebb " + std::to_string(domain.letters) + " betű lehet !";
    case Refusal::Before:
        return box + " nem lehet korábbi, mint a(z) '" + domain.notBeforeLabel + "' (" +
               std::string(bound) + ") !";
    case Refusal::AboveBound:
        return value + "nem lehet nagyobb, mint " + domain.boundBy + " (" + std::string(bound) +
               ") !";
    }
    // Reached only by a Refusal value outside the listed cases.
    return {};
}

} // namespace db
