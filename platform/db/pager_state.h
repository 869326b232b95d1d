#pragma once
// The inner state of a Pager, shared by the files that make it up: pager.cpp (the set of
// files, the transaction's view of them, savepoints), pager_commit.cpp (the commit and
// the group commit) and pager_recovery.cpp (a journal left by a crash).

#include "platform/db/error.h"
#include "platform/db/file_io.h"
#include "platform/db/journal.h"
#include "platform/db/page_cache.h"
#include "platform/db/pager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace db {

namespace paging {

// Test hook for crash tests: FARM_PAGER_CRASH_AFTER=n ends the process with status 99
// right after the n-th step that changes the disk (write, flush, truncate, create,
// delete) of this pager's commits, or of one recover() call. Unset, it does nothing.
class CrashPoint {
public:
    static CrashPoint fromEnvironment() {
        CrashPoint point;
        if (const char* value = std::getenv("FARM_PAGER_CRASH_AFTER"))
            point.remaining_ = std::strtol(value, nullptr, 10);
        return point;
    }
    void stepDone() {
        if (remaining_ > 0 && --remaining_ == 0)
            ::_exit(99);
    }

private:
    long remaining_ = 0;
};

// The pending changes of one file: non-overlapping regions keyed by offset, the size
// the transaction sees, and how much of the committed content is kept (a truncation
// cuts it; bytes from there on read as zero unless rewritten).
struct Changes {
    std::map<std::uint64_t, std::vector<std::uint8_t>> regions;
    std::uint64_t size = 0;
    std::uint64_t kept = 0;
};

inline std::uint64_t
endOf(const std::pair<const std::uint64_t, std::vector<std::uint8_t>>& region) {
    return region.first + region.second.size();
}

// Adds a write, merging it with every region it overlaps or touches.
void put(Changes& changes, std::uint64_t offset, std::span<const std::uint8_t> bytes);
// Cuts the file the transaction sees to newSize.
void cut(Changes& changes, std::uint64_t newSize);

// How to undo one write or truncation of a savepoint: the bytes the transaction saw in
// the range it overwrote (up to the size then), and the size and kept length then.
struct UndoStep {
    std::size_t file = 0;
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;
    std::uint64_t size = 0;
    std::uint64_t kept = 0;
};

struct AttachedFile {
    std::filesystem::path path;
    std::string journalName; // relative to the journal's folder
    io::File file;           // closed while the file does not exist
    bool writable = false;
    std::uint64_t committedSize = 0;
    Changes changes;
    mutable PageCache cache; // committed bytes, forgotten whenever a commit touches the file

    bool exists() const { return file.isOpen(); }
    bool dirty() const {
        return !changes.regions.empty() || changes.size != committedSize ||
               changes.kept < committedSize;
    }
    void resetChanges() { changes = Changes{{}, committedSize, committedSize}; }
    void forgetPages() noexcept { cache.clear(); }
    // Reads as the transaction sees the file: the kept disk content overlaid with the
    // pending regions, zeros elsewhere; the range must lie within changes.size.
    void view(std::uint64_t offset, std::span<std::uint8_t> out,
              CachePages pages = CachePages::Keep) const;
};

// False for a journal file kept between commits (empty, or its marks zeroed).
bool holdsAJournal(const io::File& file);

// Recovery always flushes: it runs rarely, and the journal must not disappear from
// the disk before the restored bytes are there. With `keepMade`, a journal whose files
// hold the whole change is deleted and the change kept; without, the change is undone.
// Only the files the change was writing are restored; should another hand have put any
// other in place of one, the journal is kept.
Recovery recoverFrom(const std::filesystem::path& journalPath, CrashPoint& crash, io::Vfs& vfs,
                     bool keepMade = true);

} // namespace paging

struct Pager::Impl {
    std::filesystem::path journalPath;
    io::Vfs* vfs = &io::realVfs();
    std::filesystem::path journalDir;       // absolute, for naming the files
    std::filesystem::path journalDirOnDisk; // as given, for flushing
    io::File journalFolder;                 // opened at the first flush, kept for the next ones
    io::File journal; // open from the journal's writing to the end of the commit
    std::vector<std::uint8_t> journalBytes; // of the commit under way (kept to put back)
    Durability durability;
    TableLock* commitLock = nullptr;
    paging::CrashPoint crash = paging::CrashPoint::fromEnvironment();
    std::vector<paging::AttachedFile> files;
    bool inTransaction = false;
    bool recording = false;             // a savepoint is open
    std::vector<paging::UndoStep> undo; // since the savepoint, oldest first
    std::string broken; // why the pager refuses to work (a commit that could not be undone)
    // A group commit under way: the files it changes and those it creates.
    std::vector<std::size_t> groupDirty, groupCreated;
    std::uint64_t changeCount = 0;
    bool emptyingUnflushed = false; // the last commit's emptied journal may not be on the disk

    bool fsync() const { return durability == Durability::Fsync; }
    void requireUsable() const {
        if (!broken.empty())
            throw DbError(journalPath, broken);
    }
    void requireTransaction(const char* what) const {
        if (!inTransaction)
            throw std::logic_error(std::string("Pager::") + what + " outside a transaction");
    }
    paging::AttachedFile& at(int id) {
        if (id < 0 || static_cast<std::size_t>(id) >= files.size())
            throw std::out_of_range("Pager: no file " + std::to_string(id));
        return files[static_cast<std::size_t>(id)];
    }
    void endTransaction() {
        ++changeCount;
        journalBytes = {};
        for (paging::AttachedFile& f : files)
            f.resetChanges();
        inTransaction = false;
        recording = false;
        undo.clear();
    }
    // Under a savepoint: what the coming change of [offset, end) of file `id` destroys.
    void record(std::size_t id, std::uint64_t offset, std::uint64_t end) {
        if (!recording)
            return;
        const paging::AttachedFile& f = files[id];
        paging::UndoStep step{id, offset, {}, f.changes.size, f.changes.kept};
        if (offset < f.changes.size) {
            step.bytes.resize(static_cast<std::size_t>(std::min(end, f.changes.size) - offset));
            f.view(offset, step.bytes);
        }
        undo.push_back(std::move(step));
    }

    void syncJournalFolder() {
        if (!journalFolder.isOpen())
            journalFolder = io::File::open(journalDirOnDisk, O_RDONLY | O_DIRECTORY, *vfs);
        journalFolder.sync();
    }
    std::vector<std::size_t> dirtyFiles() const;
    void openForWriting(const std::vector<std::size_t>& dirty);
    std::vector<std::uint8_t> buildJournal(const std::vector<std::size_t>& dirty,
                                           const std::string& superJournal = {}) const;
    void writeJournal(std::vector<std::uint8_t> bytes);
    void emptyJournal();
    void rewriteJournal() noexcept;
    std::vector<std::size_t> absentFiles(const std::vector<std::size_t>& dirty) const;
    void applyChanges(const std::vector<std::size_t>& dirty,
                      const std::vector<std::size_t>& created);
    void applyChanges(paging::AttachedFile& f);
    void flushFiles(const std::vector<std::size_t>& dirty, const std::vector<std::size_t>& created);
    void finishCommit(const std::vector<std::size_t>& dirty);
    void undoFailedCommit(const std::vector<std::size_t>& created);
    void settleJournal() noexcept;
    void forgetCachedPages() noexcept {
        for (paging::AttachedFile& f : files)
            f.forgetPages();
    }
};

} // namespace db
