/*
 * Encodes and decodes the journal and super-journal files, and the CRC-32 used to check them and
 * text bodies. JournalBuilder lays out a FARMJNL5 journal in two parts, each closed by a CRC-32.
 * The front holds the header, super-journal name, file entries and region table. The body holds
 * the files' first bytes, the regions' original bytes and the new bytes written, and its checksum
 * covers the whole journal. decodeJournal reads that layout, the FARMJNL4 one and the
 * single-checksum FARMJNL1, 2 and 3 layouts; decodeJournalFront reads only a front. Every integer
 * is little-endian, and a journal that is not whole decodes to nullopt, while a whole one with
 * fields that do not fit throws CorruptFileError.
 */
#include "platform/db/journal.h"

#include "platform/db/error.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <zlib.h>

namespace db {

namespace {

// The last character tells the layouts apart: 1 and 3 carry no super-journal name, and 3 also
// records each file's new bytes. 2 carries one. 4 adds a front with its own checksum, and 5 adds
// the new bytes of each write.
constexpr std::array<std::uint8_t, 8> kOldMagic{'F', 'A', 'R', 'M', 'J', 'N', 'L', '1'};
constexpr std::array<std::uint8_t, 8> kLoneMagic{'F', 'A', 'R', 'M', 'J', 'N', 'L', '3'};
constexpr std::array<std::uint8_t, 8> kGroupMagic{'F', 'A', 'R', 'M', 'J', 'N', 'L', '2'};
constexpr std::array<std::uint8_t, 8> kMarksLastMagic{'F', 'A', 'R', 'M', 'J', 'N', 'L', '4'};
constexpr std::array<std::uint8_t, 8> kMagic{'F', 'A', 'R', 'M', 'J', 'N', 'L', '5'};
constexpr std::array<std::uint8_t, 8> kSuperMagic{'F', 'A', 'R', 'M', 'S', 'J', 'N', '1'};
// 20 is the magic, the u64 total length and the u32 name count. 24 is the magic, the length and
// the u32 file and region counts. 28 adds a u32 front length at offset 24.
constexpr std::size_t kSuperHeaderSize = 20;
constexpr std::size_t kHeaderSize = 24;      // of the journals of earlier versions
constexpr std::size_t kFrontHeaderSize = 28; // the same and the front's length
constexpr std::size_t kChecksumSize = kJournalChecksumSize;

// Little-endian into bytes the vector already has, e.g. a uint16_t 0x1234 at 5 sets out[5] = 0x34
// and out[6] = 0x12; append grows the vector first.
template <typename T>
void putAt(std::vector<std::uint8_t>& out, std::size_t at, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[at + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
}

template <typename T>
void append(std::vector<std::uint8_t>& out, T value) {
    out.resize(out.size() + sizeof(T));
    putAt(out, out.size() - sizeof(T), value);
}

// Reads the fields of a journal whose checksum matched; anything that does not fit is
// a corrupt journal (written by something else, or a fault of ours).
class Reader {
public:
    Reader(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
        : path_(path), bytes_(bytes) {}

    template <typename T>
    T get() {
        std::uint64_t value = 0;
        const auto raw = take(sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<std::uint64_t>(raw[i]) << (8 * i);
        return static_cast<T>(value);
    }

    // Compared against the bytes left rather than pos_ + length, so a huge length read from the
    // file cannot wrap around; e.g. with 10 bytes left, a length of 2^64-1 is refused.
    std::span<const std::uint8_t> take(std::uint64_t length) {
        if (length > bytes_.size() - pos_)
            corrupt("entry runs past the end");
        const auto out = bytes_.subspan(pos_, static_cast<std::size_t>(length));
        pos_ += static_cast<std::size_t>(length);
        return out;
    }

    bool atEnd() const { return pos_ == bytes_.size(); }
    [[noreturn]] void corrupt(const std::string& what) const {
        throw CorruptFileError(path_, "damaged journal: " + what);
    }

private:
    // Held by reference: a Reader must not outlive the path it was given.
    const std::filesystem::path& path_;
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// A count, then that many (offset, length) ranges of a file of the given size: in order,
// apart, within the size.
std::vector<JournalAfter::Range> readRanges(Reader& in, std::uint64_t size, const char* what) {
    // offset < end refuses ranges that overlap or go backwards; touching ones pass. With size 100,
    // (0,10),(10,5) reads, (0,10),(5,5) and (90,20) are corrupt. offset > size is tested first, so
    // size - offset cannot wrap. A false count runs out of bytes, each range needing 16, and
    // throws.
    std::vector<JournalAfter::Range> ranges;
    const auto count = in.get<std::uint32_t>();
    std::uint64_t end = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto offset = in.get<std::uint64_t>();
        const auto length = in.get<std::uint64_t>();
        if (offset < end || offset > size || length > size - offset)
            in.corrupt(what);
        ranges.push_back({offset, length});
        end = offset + length;
    }
    return ranges;
}

JournalAfter readAfter(Reader& in) {
    JournalAfter after;
    after.size = in.get<std::uint64_t>();
    after.checksum = in.get<std::uint32_t>();
    after.ranges = readRanges(in, after.size, "bad range of a file's new bytes");
    return after;
}

// A file that did not exist counts as size 0, so it can have no first bytes before the change and
// a leastSize of 0.
JournalShape readShape(Reader& in, const JournalFile& file) {
    JournalShape shape;
    shape.leastSize = in.get<std::uint64_t>();
    shape.newSize = in.get<std::uint64_t>();
    shape.originalChecksum = in.get<std::uint32_t>();
    shape.headBefore.resize(in.get<std::uint16_t>());
    shape.headAfter.resize(in.get<std::uint16_t>());
    const std::uint64_t original = file.originalSize.value_or(0);
    if (shape.leastSize > std::min(original, shape.newSize) ||
        shape.headBefore.size() > std::min<std::uint64_t>(original, kJournalHead) ||
        shape.headAfter.size() > std::min<std::uint64_t>(shape.newSize, kJournalHead))
        in.corrupt("bad sizes of a file");
    return shape;
}

// The writes of a FARMJNL5 file entry: in order, apart, within its new size.
void readWrites(Reader& in, JournalShape& shape) {
    shape.writesKnown = true;
    shape.writes = readRanges(in, shape.newSize, "bad write of a file");
}

// Fields in order: u16 name length, the name, u8 existed (0 or 1), u64 original size (read even
// when it did not exist), then the shape, the u8-flagged new-bytes record and the writes when
// asked. withWrites needs withShape, since it writes into file.shape.
JournalFile readFile(Reader& in, bool withAfter, bool withShape = false, bool withWrites = false) {
    JournalFile file;
    const auto name = in.take(in.get<std::uint16_t>());
    file.name.assign(name.begin(), name.end());
    if (!isContainedName(file.name))
        in.corrupt("names a file outside its folder: " + file.name);
    const auto existed = in.get<std::uint8_t>();
    const auto size = in.get<std::uint64_t>();
    if (existed > 1)
        in.corrupt("bad file entry");
    if (existed)
        file.originalSize = size;
    if (withShape)
        file.shape = readShape(in, file);
    if (!withAfter)
        return file;
    const auto known = in.get<std::uint8_t>();
    if (known > 1)
        in.corrupt("bad file entry");
    if (known)
        file.after = readAfter(in);
    if (withWrites)
        readWrites(in, *file.shape);
    return file;
}

// A region holds original bytes, so its file must have existed and the region must lie within that
// file's original size. Its bytes are taken before this check, so a short journal throws for
// running past the end instead.
JournalRegion readRegion(Reader& in, const std::vector<JournalFile>& files, bool withBytes = true) {
    JournalRegion region;
    region.file = in.get<std::uint32_t>();
    region.offset = in.get<std::uint64_t>();
    const auto length = in.get<std::uint64_t>();
    region.length = length;
    if (withBytes)
        region.bytes = in.take(length);
    if (region.file >= files.size() || !files[region.file].originalSize ||
        region.offset > *files[region.file].originalSize ||
        length > *files[region.file].originalSize - region.offset)
        in.corrupt("region outside its file");
    return region;
}

// The journal's own bytes (those its length field counts; the file may run on past
// them) when it is complete: its magic is `magic` and its checksum matches.
std::optional<std::span<const std::uint8_t>> completeJournal(std::span<const std::uint8_t> bytes,
                                                             std::span<const std::uint8_t> magic,
                                                             std::size_t headerSize = kHeaderSize) {
    // The length at offset 8 must cover the header and the checksum and fit within bytes. The
    // stored CRC is the last 4 of those bytes, over all before them: with length 40 it is bytes 36
    // to 39 over 0 to 35. A torn or foreign file gives nullopt, not a throw.
    if (bytes.size() < headerSize + kChecksumSize ||
        !std::equal(magic.begin(), magic.end(), bytes.begin()))
        return std::nullopt;
    std::uint64_t length = 0;
    std::uint32_t stored = 0;
    for (std::size_t i = 0; i < 8; ++i)
        length |= static_cast<std::uint64_t>(bytes[8 + i]) << (8 * i);
    if (length < headerSize + kChecksumSize || length > bytes.size())
        return std::nullopt;
    const auto body = bytes.first(static_cast<std::size_t>(length) - kChecksumSize);
    for (std::size_t i = 0; i < kChecksumSize; ++i)
        stored |= static_cast<std::uint32_t>(bytes[body.size() + i]) << (8 * i);
    if (crc32(body) != stored)
        return std::nullopt;
    return bytes.first(static_cast<std::size_t>(length));
}

std::uint32_t getU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

bool startsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, 8>& magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// The front of a journal of this version or of FARMJNL4 (its checksum left off) when it
// is whole.
std::optional<std::span<const std::uint8_t>> wholeFront(std::span<const std::uint8_t> bytes) {
    // The u32 front length at offset 24 includes the front's checksum: with 100, the CRC at bytes
    // 96 to 99 covers 0 to 95. Only the front needs to be present, so this works on the first
    // bytes of a file alone.
    if (bytes.size() < kFrontHeaderSize ||
        !(startsWith(bytes, kMagic) || startsWith(bytes, kMarksLastMagic)))
        return std::nullopt;
    const std::uint32_t length = getU32(bytes, 24);
    if (length < kFrontHeaderSize + kChecksumSize || length > bytes.size())
        return std::nullopt;
    const auto front = bytes.first(length - kChecksumSize);
    if (crc32(front) != getU32(bytes, front.size()))
        return std::nullopt;
    return front;
}

// The front's fields; the regions without their bytes.
Journal readFront(const std::filesystem::path& path, std::span<const std::uint8_t> front) {
    // The 16 skipped bytes are the magic and the total length; the 4 after the counts are the
    // front length. An empty super-journal name marks a lone change. FARMJNL4 entries have no
    // writes.
    Reader in(path, front);
    in.take(16);
    const auto fileCount = in.get<std::uint32_t>();
    const auto regionCount = in.get<std::uint32_t>();
    in.take(4);
    Journal journal;
    const auto name = in.take(in.get<std::uint16_t>());
    journal.superJournal.assign(name.begin(), name.end());
    if (!journal.superJournal.empty() && !isContainedName(journal.superJournal))
        in.corrupt("names a super-journal outside its folder");
    const bool withWrites = startsWith(front, kMagic);
    for (std::uint32_t i = 0; i < fileCount; ++i)
        journal.files.push_back(readFile(in, true, true, withWrites));
    for (std::uint32_t i = 0; i < regionCount; ++i)
        journal.regions.push_back(readRegion(in, journal.files, false));
    if (!in.atEnd())
        in.corrupt("trailing bytes in the front");
    return journal;
}

// The first bytes of the files and the regions' bytes, after the front.
void readBody(const std::filesystem::path& path, std::span<const std::uint8_t> body,
              Journal& journal) {
    Reader in(path, body);
    // Must read in the order finish() appends: each file's first bytes before then after, the
    // region bytes by region, then the writes' new bytes file by file. readFront always reads a
    // shape, so shape is set.
    for (JournalFile& file : journal.files)
        for (auto* head : {&file.shape->headBefore, &file.shape->headAfter}) {
            const auto bytes = in.take(head->size());
            std::copy(bytes.begin(), bytes.end(), head->begin());
        }
    for (JournalRegion& region : journal.regions)
        region.bytes = in.take(region.length);
    for (JournalFile& file : journal.files)
        for (const JournalAfter::Range& write : file.shape->writes)
            file.shape->written.push_back(in.take(write.length));
    if (!in.atEnd())
        in.corrupt("trailing bytes");
}

} // namespace

// running lets the checksum go on over pieces: crc32(b, crc32(a)) equals the CRC of a followed by
// b, which finish() relies on.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t running) {
    // zlib's CRC-32 (the common polynomial), many bytes a step.
    return static_cast<std::uint32_t>(::crc32_z(running, bytes.data(), bytes.size()));
}

namespace {

std::string checksumLine(std::string_view body) {
    return "end " +
           std::to_string(
               crc32({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()})) +
           "\n";
}

} // namespace

std::string withChecksumLine(std::string_view body) {
    return std::string(body) + checksumLine(body);
}

// The last "end " is taken, so a body that itself holds "end " still checks. Anything after the
// line, such as a second newline, or a wrong CRC gives nullopt.
std::optional<std::string_view> checkedBody(std::string_view text) {
    const std::size_t end = text.rfind("end ");
    if (end == std::string_view::npos || text.substr(end) != checksumLine(text.substr(0, end)))
        return std::nullopt;
    return text.substr(0, end);
}

bool holdsNoChange(std::span<const std::uint8_t> head) {
    // Without any of the magic: a new journal file cut while its bytes after the magic
    // were written may be shorter than the marks.
    const auto magic = head.first(std::min(head.size(), kJournalMagicSize));
    // An empty head counts as all zeros, so it holds no change too.
    if (std::all_of(magic.begin(), magic.end(), [](std::uint8_t b) { return b == 0; }))
        return true;
    // A journal of this version is written, and emptied, in one piece with its magic: a
    // cut leaves any of the magic's bytes beside zeros.
    bool partOfMagic = true;
    for (std::size_t i = 0; i < magic.size(); ++i)
        partOfMagic = partOfMagic && (magic[i] == 0 || magic[i] == kMagic[i]);
    // Every byte is a zero or the FARMJNL5 byte at its place, e.g. FARM followed by four zeros; a
    // whole FARMJNL5 magic goes on and is not taken as empty.
    if (partOfMagic && !startsWith(magic, kMagic))
        return true;
    if (head.size() < kJournalMarkSize)
        return false; // a file cut short
    // What a power cut leaves of a FARMJNL4 magic: its first bytes and then zeros (cut
    // while it was written), or zeros and then its last bytes (cut while it was zeroed).
    const auto& marksLast = kMarksLastMagic;
    const std::size_t n = magic.size();
    // written counts leading bytes matching FARMJNL4 and zeros the leading zeros. Five zeros then
    // NL4 is a cut while zeroing. A whole FARMJNL4 magic fails both tests, so it holds a change.
    std::size_t written = 0;
    while (written < n && magic[written] == marksLast[written])
        ++written;
    std::size_t zeros = 0;
    while (zeros < n && magic[zeros] == 0)
        ++zeros;
    const auto zeroFrom = [&](std::size_t i) {
        return std::all_of(magic.begin() + static_cast<std::ptrdiff_t>(i), magic.end(),
                           [](std::uint8_t b) { return b == 0; });
    };
    const auto magicFrom = [&](std::size_t i) {
        for (; i < n; ++i)
            if (magic[i] != marksLast[i])
                return false;
        return true;
    };
    return (written < n && zeroFrom(written)) || (zeros > 0 && magicFrom(zeros));
}

// a/b.jnl passes; ../b.jnl, ./b, /tmp/b and anything with a NUL fail, so names read from a journal
// cannot reach outside its folder.
bool isContainedName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    const std::filesystem::path path(name);
    if (path.is_absolute() || path.has_root_path())
        return false;
    for (const auto& part : path)
        if (part == ".." || part == ".")
            return false;
    return true;
}

JournalBuilder::JournalBuilder(const std::string& superJournal) : grouped_(!superJournal.empty()) {
    if (superJournal.size() > 0xFFFF)
        throw std::logic_error("journal: bad super-journal name");
    front_.assign(kMagic.begin(), kMagic.end());
    // The zeroed header is filled in by finish(); a non-empty super-journal name makes the journal
    // grouped.
    front_.resize(kFrontHeaderSize); // length, counts and front length are filled in by finish()
    append(front_, static_cast<std::uint16_t>(superJournal.size()));
    front_.insert(front_.end(), superJournal.begin(), superJournal.end());
}

void JournalBuilder::addFile(const JournalFile& file) {
    // Every file must come before any region: regions name files by index, and the front puts the
    // entries before the region table.
    if (!regions_.empty() || file.name.size() > 0xFFFF)
        throw std::logic_error("journal: bad file entry");
    // With no shape given, the new size is the original size and there are no first bytes or
    // writes.
    const JournalShape shape =
        file.shape.value_or(JournalShape{0, file.originalSize.value_or(0), 0, {}, {}, {}, {}, {}});
    if (shape.headBefore.size() > kJournalHead || shape.headAfter.size() > kJournalHead)
        throw std::logic_error("journal: bad first bytes");
    append(front_, static_cast<std::uint16_t>(file.name.size()));
    front_.insert(front_.end(), file.name.begin(), file.name.end());
    append(front_, static_cast<std::uint8_t>(file.originalSize ? 1 : 0));
    append(front_, file.originalSize.value_or(0));
    append(front_, shape.leastSize);
    append(front_, shape.newSize);
    // Each file's checksum of its original bytes is unknown until the regions are in; finish()
    // writes it at this place.
    checksumAt_.push_back(front_.size());
    append(front_, std::uint32_t{0});
    append(front_, static_cast<std::uint16_t>(shape.headBefore.size()));
    append(front_, static_cast<std::uint16_t>(shape.headAfter.size()));
    heads_.insert(heads_.end(), shape.headBefore.begin(), shape.headBefore.end());
    heads_.insert(heads_.end(), shape.headAfter.begin(), shape.headAfter.end());
    // A grouped journal never records the new bytes' ranges; it writes the flag as 0.
    const bool known = file.after && !grouped_;
    append(front_, static_cast<std::uint8_t>(known ? 1 : 0));
    if (known) {
        if (file.after->ranges.size() > 0xFFFFFFFF)
            throw std::logic_error("journal: too many ranges");
        append(front_, file.after->size);
        append(front_, file.after->checksum);
        append(front_, static_cast<std::uint32_t>(file.after->ranges.size()));
        for (const JournalAfter::Range& range : file.after->ranges) {
            append(front_, range.offset);
            append(front_, range.length);
        }
    }
    if (shape.writes.size() > 0xFFFFFFFF || shape.written.size() != shape.writes.size())
        throw std::logic_error("journal: bad writes");
    append(front_, static_cast<std::uint32_t>(shape.writes.size()));
    for (std::size_t i = 0; i < shape.writes.size(); ++i) {
        if (shape.written[i].size() != shape.writes[i].length)
            throw std::logic_error("journal: bad writes");
        append(front_, shape.writes[i].offset);
        append(front_, shape.writes[i].length);
        written_.insert(written_.end(), shape.written[i].begin(), shape.written[i].end());
    }
}

std::span<std::uint8_t> JournalBuilder::addRegion(std::uint32_t file, std::uint64_t offset,
                                                  std::size_t length) {
    append(regionTable_, file);
    append(regionTable_, offset);
    append(regionTable_, static_cast<std::uint64_t>(length));
    // Zero-filled for the caller to fill with the original bytes. The returned span lies in
    // regionBytes_, so a later addRegion may move it.
    regionBytes_.resize(regionBytes_.size() + length);
    regions_.emplace_back(file, length);
    return std::span(regionBytes_).last(length);
}

std::vector<std::uint8_t> JournalBuilder::finish() && {
    std::vector<std::uint32_t> checksums(checksumAt_.size(), 0);
    std::size_t at = 0;
    // Each file's checksum runs over its regions in the order added, so it is the CRC of its saved
    // original bytes taken region after region.
    for (const auto& [file, length] : regions_) {
        if (file < checksums.size())
            checksums[file] = crc32(std::span(regionBytes_).subspan(at, length), checksums[file]);
        at += length;
    }
    for (std::size_t i = 0; i < checksums.size(); ++i)
        putAt(front_, checksumAt_[i], checksums[i]);
    std::vector<std::uint8_t> bytes = std::move(front_);
    bytes.insert(bytes.end(), regionTable_.begin(), regionTable_.end());
    // frontLength counts the front's own checksum. With 100 front bytes it is 104. With 10 bytes
    // of first bytes, 50 of regions and no writes, the total is 104 + 10 + 50 + 0 + 4 = 168. The
    // header fields are set before the front's CRC is taken, so it covers them.
    const std::size_t frontLength = bytes.size() + kChecksumSize;
    if (frontLength > 0xFFFFFFFF)
        throw std::logic_error("journal: front too long");
    putAt(bytes, 8,
          static_cast<std::uint64_t>(frontLength + heads_.size() + regionBytes_.size() +
                                     written_.size() + kChecksumSize));
    putAt(bytes, 16, static_cast<std::uint32_t>(checksumAt_.size()));
    putAt(bytes, 20, static_cast<std::uint32_t>(regions_.size()));
    putAt(bytes, 24, static_cast<std::uint32_t>(frontLength));
    append(bytes, crc32(bytes));
    bytes.insert(bytes.end(), heads_.begin(), heads_.end());
    bytes.insert(bytes.end(), regionBytes_.begin(), regionBytes_.end());
    bytes.insert(bytes.end(), written_.begin(), written_.end());
    // The closing CRC covers everything before it, the front's checksum included.
    append(bytes, crc32(bytes));
    return bytes;
}

std::optional<Journal> decodeJournal(const std::filesystem::path& path,
                                     std::span<const std::uint8_t> bytes) {
    if (startsWith(bytes, kMagic) || startsWith(bytes, kMarksLastMagic)) {
        // The whole file must check first and then its front; failing either means a cut journal,
        // hence nullopt.
        const auto complete = completeJournal(
            bytes, startsWith(bytes, kMagic) ? kMagic : kMarksLastMagic, kFrontHeaderSize);
        const auto front = complete ? wholeFront(*complete) : std::nullopt;
        if (!front)
            return std::nullopt;
        // Both checksums matched, so a front too long for the journal is damage, not a cut.
        if (front->size() + 2 * kChecksumSize > complete->size())
            throw CorruptFileError(path, "damaged journal: its front runs past its end");
        Journal journal = readFront(path, *front);
        // The body lies between the two checksums: with 168 bytes and a 100-byte front it is 60
        // bytes from offset 104, and the closing CRC sits at 164.
        readBody(path,
                 complete->subspan(front->size() + kChecksumSize,
                                   complete->size() - front->size() - 2 * kChecksumSize),
                 journal);
        return journal;
    }
    const bool grouped = startsWith(bytes, kGroupMagic);
    const bool old = startsWith(bytes, kOldMagic);
    // Any magic other than FARMJNL2 or FARMJNL1 is checked as FARMJNL3, so an unknown one fails
    // completeJournal and gives nullopt.
    const auto complete = completeJournal(bytes, grouped ? kGroupMagic
                                                 : old   ? kOldMagic
                                                         : kLoneMagic);
    if (!complete)
        return std::nullopt;
    bytes = *complete;
    Reader in(path, bytes.first(bytes.size() - kChecksumSize));
    in.take(16);
    const auto fileCount = in.get<std::uint32_t>();
    const auto regionCount = in.get<std::uint32_t>();
    Journal journal;
    if (grouped) {
        const auto name = in.take(in.get<std::uint16_t>());
        journal.superJournal.assign(name.begin(), name.end());
        // Here the name may not be empty, as isContainedName refuses empty; a FARMJNL2 journal
        // always belongs to a group.
        if (!isContainedName(journal.superJournal))
            in.corrupt("names a super-journal outside its folder");
    }
    for (std::uint32_t i = 0; i < fileCount; ++i)
        journal.files.push_back(readFile(in, !grouped && !old));
    for (std::uint32_t i = 0; i < regionCount; ++i)
        journal.regions.push_back(readRegion(in, journal.files));
    if (!in.atEnd())
        in.corrupt("trailing bytes");
    return journal;
}

std::optional<Journal> decodeJournalFront(const std::filesystem::path& path,
                                          std::span<const std::uint8_t> bytes) {
    const auto front = wholeFront(bytes);
    if (!front)
        return std::nullopt;
    Journal journal = readFront(path, *front);
    // readShape sized the first bytes from their lengths but filled them with zeros; clearing them
    // keeps those zeros from passing for file contents.
    for (JournalFile& file : journal.files) { // the first bytes are not in it
        file.shape->headBefore.clear();
        file.shape->headAfter.clear();
    }
    return journal;
}

bool hasCurrentMagic(std::span<const std::uint8_t> bytes) {
    return startsWith(bytes, kMagic);
}

std::vector<std::uint8_t> encodeSuperJournal(const std::vector<std::string>& journals) {
    // Magic, u64 total length, u32 count, then each name with a u16 length, then a CRC. One name
    // a.jnl gives 20 + 2 + 5 = 27 bytes and a length field of 31.
    std::vector<std::uint8_t> bytes(kSuperMagic.begin(), kSuperMagic.end());
    bytes.resize(kSuperHeaderSize);
    for (const std::string& name : journals) {
        if (name.size() > 0xFFFF)
            throw std::logic_error("super-journal: bad journal name");
        append(bytes, static_cast<std::uint16_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
    putAt(bytes, 8, static_cast<std::uint64_t>(bytes.size() + kChecksumSize));
    putAt(bytes, 16, static_cast<std::uint32_t>(journals.size()));
    append(bytes, crc32(bytes));
    return bytes;
}

std::optional<std::vector<std::string>> decodeSuperJournal(const std::filesystem::path& path,
                                                           std::span<const std::uint8_t> bytes) {
    // A cut super-journal gives nullopt; a whole one naming a journal outside its folder throws.
    const auto complete = completeJournal(bytes, kSuperMagic, kSuperHeaderSize);
    if (!complete)
        return std::nullopt;
    bytes = *complete;
    Reader in(path, bytes.first(bytes.size() - kChecksumSize));
    in.take(16);
    const auto count = in.get<std::uint32_t>();
    std::vector<std::string> journals;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto name = in.take(in.get<std::uint16_t>());
        journals.emplace_back(name.begin(), name.end());
        if (!isContainedName(journals.back()))
            in.corrupt("names a journal outside its folder: " + journals.back());
    }
    if (!in.atEnd())
        in.corrupt("trailing bytes");
    return journals;
}

} // namespace db
