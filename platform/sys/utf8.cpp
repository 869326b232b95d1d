/*
 * Converts between UTF-8 bytes and code points. letterCount and firstLetters walk the text through
 * decodeUtf8, so they cut and count the same way: a well-formed sequence is one letter, and each
 * byte of a malformed one is a letter on its own.
 */
#include "platform/sys/utf8.h"

namespace sys {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

// The caller must keep `pos` below text.size(), because the lead byte is read before any bounds
// check.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t smallest = 0; // below this the sequence is an overlong form
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // For "é" (C3 A9), the lead gives c = 0x03 and the loop makes (0x03 << 6) | 0x29 = 0xE9;
        // C0 80 would give 0, below `smallest`, so it is refused as overlong.
        length = 2, c = lead & 0x1Fu, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0Fu, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07u, smallest = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // The check is taken from `pos`, so a sequence cut off by the end of the text is refused
    // rather than read past it.
    if (text.size() - pos < length) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(byte)) {
            ++pos;
            return std::nullopt;
        }
        c = (c << 6) | (byte & 0x3Fu);
    }
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += length;
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t letterCount(std::string_view text) {
    std::size_t count = 0;
    // `count` rises once per call, including calls that return nullopt.
    for (std::size_t pos = 0; pos < text.size(); ++count)
        decodeUtf8(text, pos);
    return count;
}

std::string firstLetters(std::string_view text, std::size_t letters) {
    std::size_t pos = 0;
    // `pos` only ever moves past whole sequences or single bad bytes, so the substring never ends
    // inside a valid character.
    for (std::size_t taken = 0; taken < letters && pos < text.size(); ++taken)
        decodeUtf8(text, pos);
    return std::string(text.substr(0, pos));
}

} // namespace sys
