// Recovery of a journal a crash left, by what the journal holds:
// - none, one emptied and kept between commits, or one whose magic was cut while it was
//   written or zeroed: nothing was changed, or all of it;
// - one of this version that cannot be read whole: cut while it was written (no file was
//   touched yet) or emptied (every file holds the change), so the files are whole: it is
//   deleted. When its front is whole, the files are looked at all the same, as below;
// - one of FARMJNL4 bearing its magic that cannot be read whole (it got its magic last):
//   damaged since it was written (or one of an earlier version cut short): deleted when
//   its front is whole and the files hold their original bytes, or all of the change;
//   kept beside the table otherwise;
// - a whole one: the files the change was writing get their original bytes and sizes
//   back, unless every file holds what the change leaves (its sizes and checksum say so):
//   then the files are flushed and the change kept.
// A file another hand put in place of one since is left as found, and the journal kept
// beside the table ("T.jnl.kept-1"): a file the change was writing holds, in every sector
// the change writes, the bytes before or after it as a whole, save one torn sector
// (journal.h). Recovery flushes the files before it deletes a journal.

#include "platform/db/pager_state.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <optional>

namespace fs = std::filesystem;

namespace db {

namespace paging {

namespace {

// Whether every file of a complete journal holds what the change leaves in it: then the
// change was made, and only the emptying of its journal did not reach the disk.
bool holdsTheChange(const Journal& journal, const fs::path& dir, io::Vfs& vfs) {
    std::vector<std::uint8_t> buffer(std::size_t{64} << 10);
    for (const JournalFile& entry : journal.files) {
        if (!entry.after)
            return false;
        const auto file = io::File::openIfExists(dir / entry.name, O_RDONLY, vfs);
        if (!file || file->size() != entry.after->size)
            return false;
        std::uint32_t checksum = 0;
        for (const JournalAfter::Range& range : entry.after->ranges)
            for (std::uint64_t at = range.offset, end = at + range.length; at < end;) {
                const auto part = std::span(buffer).first(
                    static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - at)));
                file->readExact(at, part);
                checksum = crc32(part, checksum);
                at += part.size();
            }
        if (checksum != entry.after->checksum)
            return false;
    }
    return true;
}

// The files of a change that was made reach the disk before its journal goes: the
// process that made it may have died before its flushes.
void settleFiles(const Journal& journal, const fs::path& dir, CrashPoint& crash, io::Vfs& vfs) {
    for (const JournalFile& entry : journal.files) {
        const fs::path path = dir / entry.name;
        io::File::open(path, O_RDONLY, vfs).sync();
        crash.stepDone();
        if (!entry.originalSize) {
            io::syncDirectory(io::directoryOf(path), vfs);
            crash.stepDone();
        }
    }
}

// The original bytes of one file of a journal, from its regions (in order of offset).
class OriginalBytes {
public:
    OriginalBytes(const Journal& journal, std::uint32_t file) {
        for (const JournalRegion& region : journal.regions)
            if (region.file == file && !region.bytes.empty())
                regions_.push_back(&region);
    }
    // Fills `out` with the original bytes of [at, at + out.size()), `known` with whether
    // a region holds each.
    void read(std::uint64_t at, std::span<std::uint8_t> out, std::vector<bool>& known) const {
        known.assign(out.size(), false);
        const std::uint64_t end = at + out.size();
        for (const JournalRegion* region : regions_) {
            const std::uint64_t from = std::max(at, region->offset);
            const std::uint64_t to = std::min(end, region->offset + region->length);
            for (std::uint64_t i = from; i < to; ++i) {
                out[static_cast<std::size_t>(i - at)] =
                    region->bytes[static_cast<std::size_t>(i - region->offset)];
                known[static_cast<std::size_t>(i - at)] = true;
            }
        }
    }

private:
    std::vector<const JournalRegion*> regions_;
};

// How a write's bytes within one sector of the file are found: as before the change (or
// from the least size on zeroed by its cut), as the write leaves them, each byte one or
// the other (a write torn by the power), or other bytes.
enum class Piece { Before, After, Torn, Other };

Piece pieceOf(std::span<const std::uint8_t> found, std::span<const std::uint8_t> written,
              std::uint64_t at, const OriginalBytes& original, std::uint64_t leastSize) {
    std::vector<std::uint8_t> before(found.size());
    std::vector<bool> known;
    original.read(at, before, known);
    bool allBefore = true, allAfter = true, each = true;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const bool wasBefore =
            (known[i] && found[i] == before[i]) || (at + i >= leastSize && found[i] == 0);
        const bool isAfter = found[i] == written[i];
        allBefore = allBefore && wasBefore;
        allAfter = allAfter && isAfter;
        each = each && (wasBefore || isAfter);
    }
    return allBefore ? Piece::Before : allAfter ? Piece::After : each ? Piece::Torn : Piece::Other;
}

// The sectors of a file's writes as found, in the order the change writes them.
struct FoundPiece {
    std::size_t write = 0;
    Piece piece = Piece::Before;
};
using FoundPieces = std::vector<FoundPiece>;

// The pieces of the file's writes (journal.h): nullopt when one holds other bytes.
std::optional<FoundPieces> piecesOf(const Journal& journal, std::uint32_t i, const io::File& file,
                                    std::uint64_t size) {
    const JournalShape& shape = *journal.files[i].shape;
    const OriginalBytes original(journal, i);
    std::vector<std::uint8_t> found;
    FoundPieces pieces;
    for (std::size_t w = 0; w < shape.writes.size(); ++w) {
        const std::uint64_t start = shape.writes[w].offset;
        const std::uint64_t end = std::min(size, start + shape.writes[w].length);
        for (std::uint64_t at = start; at < end;) {
            const std::uint64_t next = std::min(end, (at / kJournalSector + 1) * kJournalSector);
            found.resize(static_cast<std::size_t>(next - at));
            file.readExact(at, found);
            const auto written =
                shape.written[w].subspan(static_cast<std::size_t>(at - start), found.size());
            pieces.push_back({w, pieceOf(found, written, at, original, shape.leastSize)});
            if (pieces.back().piece == Piece::Other)
                return std::nullopt;
            at = next;
        }
    }
    return pieces;
}

// Whether file `i` of the journal may be one the change was writing, whatever part of the
// change or of its undoing reached it, rather than one put in its place by another hand
// since (journal.h): by its size and first bytes, and when the journal holds its writes'
// bytes, by every sector they reach; nullopt when not. A journal of an earlier version
// does not say: its files count as the change's.
std::optional<FoundPieces> writtenByTheChange(const Journal& journal, std::uint32_t i,
                                              const fs::path& path, io::Vfs& vfs) {
    const JournalFile& entry = journal.files[i];
    if (!entry.shape)
        return FoundPieces{};
    const JournalShape& shape = *entry.shape;
    const auto file = io::File::openIfExists(path, O_RDONLY, vfs);
    if (!file) { // the change removes no file; one it creates may not be there yet, or again
        if (entry.originalSize)
            return std::nullopt;
        return FoundPieces{};
    }
    const std::uint64_t size = file->size();
    if (size < shape.leastSize || size > std::max(entry.originalSize.value_or(0), shape.newSize))
        return std::nullopt;
    const std::size_t before = shape.headBefore.size(), after = shape.headAfter.size();
    std::vector<std::uint8_t> head(
        static_cast<std::size_t>(std::min<std::uint64_t>(size, std::max(before, after))));
    file->readExact(0, head);
    for (std::size_t at = 0; at < head.size(); ++at)
        if (!(at < before && head[at] == shape.headBefore[at]) &&
            !(at < after && head[at] == shape.headAfter[at]) &&
            !(at >= shape.leastSize && head[at] == 0))
            return std::nullopt;
    if (!shape.writesKnown || shape.written.size() != shape.writes.size())
        return FoundPieces{};
    return piecesOf(journal, i, *file, size);
}

// The files of the journal the change was writing. A power cut tears one write at most
// (the one under way), and when the change's own writes tore it, none of the writes after
// it had begun: the sectors of the later writes, of its file and of the files after it,
// hold their bytes before the change. A file whose torn write is not so (a copy whose
// header mixes the counters before and after the change) is not the change's.
std::vector<bool> changesOwnFiles(const Journal& journal, const fs::path& dir, io::Vfs& vfs) {
    std::vector<std::optional<FoundPieces>> found;
    for (std::uint32_t i = 0; i < journal.files.size(); ++i)
        found.push_back(writtenByTheChange(journal, i, dir / journal.files[i].name, vfs));
    std::vector<bool> ours;
    std::optional<std::pair<std::size_t, std::size_t>> torn; // file, write
    bool tornTwice = false;
    for (std::size_t i = 0; i < found.size(); ++i) {
        ours.push_back(found[i].has_value());
        for (const FoundPiece& p : found[i].value_or(FoundPieces{}))
            if (p.piece == Piece::Torn) {
                tornTwice = tornTwice || (torn && *torn != std::pair(i, p.write));
                torn = std::pair(i, p.write);
            }
    }
    if (!torn)
        return ours;
    bool laterBefore = !tornTwice;
    for (std::size_t i = torn->first; i < found.size(); ++i) {
        if (!found[i]) {
            laterBefore = laterBefore && i == torn->first;
            continue;
        }
        for (const FoundPiece& p : *found[i])
            if (i > torn->first || p.write > torn->second)
                laterBefore = laterBefore && p.piece == Piece::Before;
    }
    if (!laterBefore)
        for (std::size_t i = 0; i < found.size(); ++i)
            for (const FoundPiece& p : found[i].value_or(FoundPieces{}))
                if (p.piece == Piece::Torn)
                    ours[i] = false;
    return ours;
}

// Whether file `i` of the journal holds what it held before the change: its original
// size and the original bytes of every region (or, created by the change, absent).
bool holdsTheOriginal(const Journal& journal, std::uint32_t i, const fs::path& dir, io::Vfs& vfs) {
    const JournalFile& entry = journal.files[i];
    const auto file = io::File::openIfExists(dir / entry.name, O_RDONLY, vfs);
    if (!entry.originalSize || !file)
        return !entry.originalSize && !file;
    if (file->size() != *entry.originalSize)
        return false;
    std::uint32_t checksum = 0;
    std::vector<std::uint8_t> buffer;
    for (const JournalRegion& region : journal.regions) {
        if (region.file != i)
            continue;
        buffer.resize(static_cast<std::size_t>(region.length));
        file->readExact(region.offset, buffer);
        checksum = crc32(buffer, checksum);
    }
    return entry.shape && checksum == entry.shape->originalChecksum;
}

// Puts back the original bytes and sizes of the files marked in `ours`.
void restoreFiles(const Journal& journal, const std::vector<bool>& ours, const fs::path& dir,
                  CrashPoint& crash, io::Vfs& vfs) {
    for (std::uint32_t i = 0; i < journal.files.size(); ++i) {
        if (!ours[i])
            continue;
        const JournalFile& entry = journal.files[i];
        const fs::path path = dir / entry.name;
        if (!entry.originalSize) {
            io::removeFile(path, vfs);
            crash.stepDone();
            io::syncDirectory(io::directoryOf(path), vfs);
            crash.stepDone();
            continue;
        }
        const io::File file = io::File::open(path, O_RDWR, vfs);
        for (const JournalRegion& region : journal.regions) {
            if (region.file != i)
                continue;
            file.writeAll(region.offset, region.bytes);
            crash.stepDone();
        }
        file.truncate(*entry.originalSize);
        crash.stepDone();
        file.sync();
        crash.stepDone();
    }
}

void removeJournal(const fs::path& journalPath, CrashPoint& crash, io::Vfs& vfs) {
    io::removeFile(journalPath, vfs);
    crash.stepDone();
    io::syncDirectory(io::directoryOf(journalPath), vfs);
    crash.stepDone();
}

// A journal that is not to be applied, or cannot be, is kept beside its table under a
// name of its own ("T.jnl.kept-1", the first free), where no recovery looks for it.
void setJournalAside(const fs::path& journalPath, CrashPoint& crash, io::Vfs& vfs) {
    fs::path kept;
    for (int n = 1;; ++n) {
        kept = journalPath;
        kept += ".kept-" + std::to_string(n);
        if (!io::File::openIfExists(kept, O_RDONLY, vfs))
            break;
    }
    vfs.rename(journalPath, kept);
    crash.stepDone();
    io::syncDirectory(io::directoryOf(journalPath), vfs);
    crash.stepDone();
}

// A journal that bears its magic but cannot be read whole. One of this version was cut
// while it was written or emptied: the files are whole. One of FARMJNL4 was damaged since
// it was written (or one of an earlier version, written in one piece, cut short). When its
// front is whole and every file that is the change's holds what it held before, or all of
// the change, it is of no use; otherwise it is kept. The files' first bytes are not in the
// front: a file counts as the change's by its size alone.
Recovery recoverFromPart(const fs::path& journalPath, std::span<const std::uint8_t> bytes,
                         CrashPoint& crash, io::Vfs& vfs, bool keepMade) {
    const fs::path dir = io::directoryOf(journalPath);
    const auto front = decodeJournalFront(journalPath, bytes);
    if (!front && hasCurrentMagic(bytes)) { // cut while it was written or emptied
        removeJournal(journalPath, crash, vfs);
        return Recovery::Nothing;
    }
    if (!front) {
        setJournalAside(journalPath, crash, vfs);
        return Recovery::Unreadable;
    }
    if (keepMade && holdsTheChange(*front, dir, vfs)) { // only its emptying was lost
        settleFiles(*front, dir, crash, vfs);
        removeJournal(journalPath, crash, vfs);
        return Recovery::Nothing;
    }
    bool foreign = false;
    const std::vector<bool> ours = changesOwnFiles(*front, dir, vfs);
    for (std::uint32_t i = 0; i < front->files.size(); ++i) {
        if (!ours[i])
            foreign = true;
        else if (!holdsTheOriginal(*front, i, dir, vfs)) {
            setJournalAside(journalPath, crash, vfs);
            return Recovery::Unreadable;
        }
    }
    if (foreign) {
        setJournalAside(journalPath, crash, vfs);
        return Recovery::LeftAsFound;
    }
    removeJournal(journalPath, crash, vfs);
    return Recovery::Nothing;
}

} // namespace

// False for a journal file kept between commits (empty, or its marks zeroed).
bool holdsAJournal(const io::File& file) {
    std::array<std::uint8_t, kJournalMarkSize> head{};
    const auto got = static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), head.size()));
    if (got > 0)
        file.readExact(0, std::span(head).first(got));
    return !holdsNoChange(std::span(head).first(got));
}

Recovery recoverFrom(const fs::path& journalPath, CrashPoint& crash, io::Vfs& vfs, bool keepMade) {
    auto journalFile = io::File::openIfExists(journalPath, O_RDONLY, vfs);
    if (!journalFile || !holdsAJournal(*journalFile)) // none, or kept between commits
        return Recovery::Nothing;
    const std::vector<std::uint8_t> bytes = journalFile->readAll();
    journalFile->close();
    const fs::path dir = io::directoryOf(journalPath);
    const auto journal = decodeJournal(journalPath, bytes);
    if (!journal)
        return recoverFromPart(journalPath, bytes, crash, vfs, keepMade);
    std::vector<bool> ours;
    try {
        if (keepMade && holdsTheChange(*journal, dir, vfs)) {
            settleFiles(*journal, dir, crash, vfs);
            removeJournal(journalPath, crash, vfs);
            return Recovery::Nothing;
        }
        ours = changesOwnFiles(*journal, dir, vfs);
        restoreFiles(*journal, ours, dir, crash, vfs);
    } catch (const DbError& e) {
        throw DbError(journalPath, std::string("cannot restore the files: ") + e.what());
    }
    if (std::find(ours.begin(), ours.end(), false) != ours.end()) {
        setJournalAside(journalPath, crash, vfs);
        return Recovery::LeftAsFound;
    }
    removeJournal(journalPath, crash, vfs);
    return Recovery::Restored;
}

} // namespace paging

using paging::CrashPoint;
using paging::holdsAJournal;

void Pager::settle(const fs::path& journalPath, io::Vfs* vfs) {
    if (const auto file = io::File::openIfExists(journalPath, O_RDONLY, vfs ? *vfs : io::realVfs()))
        if (!holdsAJournal(*file))
            file->sync();
}

bool Pager::recover(const fs::path& journalPath, io::Vfs* vfs) {
    return recoverJournal(journalPath, vfs) == Recovery::Restored;
}

Recovery Pager::recoverJournal(const fs::path& journalPath, io::Vfs* vfs) {
    CrashPoint crash = CrashPoint::fromEnvironment();
    return recoverFrom(journalPath, crash, vfs ? *vfs : io::realVfs());
}

std::optional<std::string> Pager::superJournalOf(const fs::path& journalPath, io::Vfs* vfs) {
    const auto journalFile =
        io::File::openIfExists(journalPath, O_RDONLY, vfs ? *vfs : io::realVfs());
    if (!journalFile || !holdsAJournal(*journalFile))
        return std::nullopt;
    const std::vector<std::uint8_t> bytes = journalFile->readAll();
    try {
        if (const auto journal = decodeJournalFront(journalPath, bytes)) // whole or not
            return journal->superJournal;
        if (const auto journal = decodeJournal(journalPath, bytes))
            return journal->superJournal;
    } catch (const CorruptFileError&) {
        return std::string(); // complete but unusable: its own recovery reports it
    }
    return std::nullopt;
}

bool Pager::journalPresent(const fs::path& journalPath) {
    const auto journalFile = io::File::openIfExists(journalPath, O_RDONLY);
    return journalFile && holdsAJournal(*journalFile);
}

bool Pager::needsRecovery(const fs::path& journalPath) {
    const auto journalFile = io::File::openIfExists(journalPath, O_RDONLY);
    if (!journalFile || !holdsAJournal(*journalFile))
        return false;
    const std::vector<std::uint8_t> bytes = journalFile->readAll();
    try {
        const auto journal = decodeJournal(journalPath, bytes);
        if (!journal)
            return false;
        // A group's journal is left over once its super-journal is gone: the change was
        // made.
        std::error_code error;
        return journal->superJournal.empty() ||
               fs::exists(io::directoryOf(journalPath) / journal->superJournal, error);
    } catch (const CorruptFileError&) {
        return true; // complete but unusable: recovery reports it
    }
}

} // namespace db
