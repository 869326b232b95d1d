#pragma once
// The rollback journal's bytes. Little-endian:
//
//   magic "FARMJNL5"                     8
//   total length, checksum included      u64
//   file count, region count             u32, u32
//   front length, its checksum included  u32
//   the super-journal of the change's group: name length (u16, 0 for a change of one
//               table), name
//   per file:   name length (u16), name (relative to the journal's folder),
//               existed (u8: 1, or 0 for a file the change creates), original size (u64),
//               least size (u64: the smallest the change cuts the file to), new size
//               (u64), CRC-32 (u32) of the original bytes of its regions in order,
//               how many first bytes are kept from before and after the change (u16,
//               u16), what the change leaves in the file known (u8: 1, or 0 in a group's
//               journal), and when known: CRC-32 (u32) of the new bytes of the ranges in
//               order, range count (u32), per range: offset, length (u64, u64); then
//               its write count (u32), per write: offset, length (u64, u64)
//   per region: file index (u32), offset (u64), length (u64)
//   CRC-32 of the front (every byte before it)            u32
//   per file:   its first bytes before the change and after it (up to kJournalHead of
//               each, as far as the original and the new size reach)
//   per region: original bytes
//   per file, per write: the bytes it writes
//   CRC-32 of every byte before it       u32
//
// Journals of earlier versions are still read: "FARMJNL4" (as FARMJNL5 without the
// writes), "FARMJNL3" (one table; its files without least size, new size, first bytes or
// checksum of the original bytes), "FARMJNL2" (a group's: its files with name, existed
// and original size only) and "FARMJNL1" (as FARMJNL2, without the super-journal).
//
// The ranges of a file cover every byte the change writes or cuts off and rewrites (as
// zeros, where nothing else is written), up to its new size: a file of that size whose
// ranges hold bytes of that checksum holds the whole change. The writes are the change's
// own writes into the file, in the order it makes them (after cutting the file to its
// least size, before giving it its new size).
//
// A file the change was writing (whatever part of the change, or of its undoing, reached
// it) is between its least size and the larger of its original and new sizes; each of its
// first bytes is the one before the change, the one after it, or (from the least size on)
// zero; and each sector (kJournalSector bytes of the file) of each write holds, as a
// whole, its bytes before the change or those after it, save the sector of the one write
// a power cut tore (whose bytes are each one or the other). A file put in its place by
// another hand since (a restored copy) shows other bytes; its journal is not applied to it.
//
// The pager writes a journal in one piece and flushes it once before it touches any file
// (with Durability::Fsync), and empties it only once the files hold the new bytes: a
// journal of this version that cannot be read whole (its checksum does not match) was cut
// while it was written, and no file holds any of its change, or while it was emptied, and
// every file holds all of it. Either way the files are whole. A FARMJNL4 journal got its
// magic last, after the rest was on the disk: one bearing its magic that cannot be read
// whole was damaged after it was written (as is a journal of an earlier version, written
// in one piece, cut short). Its front, when whole, tells whether the files were touched:
// files of their original sizes holding the original bytes of every region were not. The
// file may run on past the journal's length (the rest of an earlier, longer journal).
//
// A journal file kept between changes holds none: it is empty, or the marks of its last
// journal are zeroed (the first kJournalMarkSize bytes, magic and length, and the
// checksum). Zeroing the checksum too means that a later journal whose first bytes alone
// reached the disk, alike to the old ones, can never make the old journal complete again.
// The zeroing of a journal of one table may be lost to a power cut: found complete (or
// with only its front whole) while its files hold what it says the change leaves, it is
// left over from a change that was made.
//
// The super-journal of a change over several tables names their journals:
//
//   magic "FARMSJN1"                     8
//   total length, checksum included      u64
//   journal count                        u32
//   per journal: name length (u16), name (relative to the super-journal's folder)
//   CRC-32 of every byte before it       u32

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

// What a change leaves in one of its files (see the top).
struct JournalAfter {
    struct Range {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        bool operator==(const Range&) const = default;
    };
    std::uint64_t size = 0;
    std::vector<Range> ranges; // in order, apart
    std::uint32_t checksum = 0;
    bool operator==(const JournalAfter&) const = default;
};

// What a file the change writes may hold while the change or its undoing is under way
// (see the top); journals of earlier versions do not say.
struct JournalShape {
    std::uint64_t leastSize = 0;
    std::uint64_t newSize = 0;
    std::uint32_t originalChecksum = 0; // of its regions' original bytes (set by decoding)
    std::vector<std::uint8_t> headBefore, headAfter; // up to kJournalHead bytes each
    // The change's writes into the file, in order, apart, and the bytes of each (empty in
    // a front); journals before FARMJNL5 do not say them.
    bool writesKnown = false;
    std::vector<JournalAfter::Range> writes;
    std::vector<std::span<const std::uint8_t>> written;
};

struct JournalFile {
    std::string name;
    std::optional<std::uint64_t> originalSize;        // nullopt: absent before the change
    std::optional<JournalAfter> after = std::nullopt; // nullopt: not known (a group's journal)
    std::optional<JournalShape> shape = std::nullopt;
};

struct JournalRegion {
    std::uint32_t file = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::span<const std::uint8_t> bytes; // points into the decoded buffer; empty in a front
};

struct Journal {
    std::string superJournal; // "" when the change was of this table alone
    std::vector<JournalFile> files;
    std::vector<JournalRegion> regions;
};

// Builds a journal in memory: every file first, then the regions.
class JournalBuilder {
public:
    // `superJournal`: the name of the group's super-journal, "" for none. A group's
    // journal does not keep what the change leaves in its files.
    explicit JournalBuilder(const std::string& superJournal = {});
    // A file without a shape gets one that says nothing of it: its least size 0, its
    // new size its original one, no first bytes.
    void addFile(const JournalFile& file);
    // Reserves room for a region's original bytes; the caller fills the span before the
    // next add.
    std::span<std::uint8_t> addRegion(std::uint32_t file, std::uint64_t offset, std::size_t length);
    std::vector<std::uint8_t> finish() &&;

private:
    std::vector<std::uint8_t> front_;       // from the magic to the last file
    std::vector<std::uint8_t> regionTable_; // file, offset, length of each region
    std::vector<std::uint8_t> heads_;       // the files' first bytes
    std::vector<std::uint8_t> regionBytes_; // the regions' original bytes
    std::vector<std::uint8_t> written_;     // the bytes of the files' writes
    std::vector<std::size_t> checksumAt_;   // where each file's original checksum goes
    std::vector<std::pair<std::uint32_t, std::uint64_t>> regions_; // file, length
    bool grouped_ = false;
};

// nullopt for an incomplete or damaged journal. A complete journal that names a file
// outside its folder, or whose regions do not fit, throws CorruptFileError naming `path`.
std::optional<Journal> decodeJournal(const std::filesystem::path& path,
                                     std::span<const std::uint8_t> bytes);
// The front of a journal whose front is whole, the rest maybe not (its regions without
// bytes, its files without first bytes); nullopt when the front is not whole, or for a
// journal of an earlier version. Throws as decodeJournal.
std::optional<Journal> decodeJournalFront(const std::filesystem::path& path,
                                          std::span<const std::uint8_t> bytes);
// Whether the bytes begin with the whole magic of this version's journals, whose cut
// leaves the files whole (see the top).
bool hasCurrentMagic(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> encodeSuperJournal(const std::vector<std::string>& journals);
// nullopt for an incomplete or damaged super-journal; CorruptFileError for a complete one
// that names a file outside its folder.
std::optional<std::vector<std::string>> decodeSuperJournal(const std::filesystem::path& path,
                                                           std::span<const std::uint8_t> bytes);

inline constexpr std::size_t kJournalMarkSize = 16;
inline constexpr std::size_t kJournalMagicSize = 8; // the marks' first bytes
// How many first bytes of each file a journal keeps: the counters of a table file's
// header, which every change of it moves, lie within them.
inline constexpr std::size_t kJournalHead = 512;
// What a disk writes as a whole, or (the one write a power cut tears) in part: a write's
// bytes within one such piece of the file, the pieces counted from the file's start.
inline constexpr std::size_t kJournalSector = 512;
inline constexpr std::size_t kJournalChecksumSize = 4;

// True for the first kJournalMarkSize bytes of a journal file kept between changes (or
// all of a shorter file): none, or all zero; for those of a journal whose magic the power
// cut while it was written or zeroed (any of its bytes beside zeros; for a FARMJNL4
// journal, which got its magic last, only its first bytes then zeros, or zeros then its
// last bytes); and for a file that bears none of the magic (a new journal cut while it
// was written, however short).
bool holdsNoChange(std::span<const std::uint8_t> head);

// True for a name that stays inside the journal's folder: relative, without "..".
bool isContainedName(const std::string& name);

// `running`: the CRC-32 of the bytes before these (0 for none).
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t running = 0);

// A small text file that proves itself whole: `body` followed by the line "end <CRC-32
// of body>"; checkedBody gives the body back, none when the last line is not its checksum
// (a file cut short, torn by two writers, or not one of these).
std::string withChecksumLine(std::string_view body);
std::optional<std::string_view> checkedBody(std::string_view text);

} // namespace db
