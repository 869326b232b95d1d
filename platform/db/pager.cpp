// Commit order: the journal (original bytes of every region about to change, original
// sizes, the writes to come) is written complete, in one write and with
// Durability::Fsync one flush, before any table file is touched; the journal is emptied
// only after the files hold the new bytes. The journal file stays between commits (as
// SQLite's persistent journal does), holding no change: its marks (magic, length,
// checksum) are zeroed in place, so a commit neither creates nor deletes a file, the
// folder is flushed only when the journal is first made, and a journal no longer than the
// last one changes no file's size (its flush then costs the file system no metadata
// write). A journal larger than kKeptJournal is cut to nothing instead. A kill or a power
// cut at any instant therefore leaves either an emptied or no journal (nothing or
// everything changed), one that fails its checksum (cut while it was written: nothing
// changed, or while it was emptied: everything; recover() takes it for none), or a
// complete one (recover() restores the original bytes and sizes, which is harmless when
// only some or none of the files changed, or finds every file holding what the journal
// says the change leaves and keeps it). A journal is complete only when its length fits
// in the file and its checksum matches; every emptied journal's checksum is zeroed, so
// the bytes of an earlier journal can never be taken for a later one whose first bytes
// alone reached the disk.
//
// An error during commit: before the journal is complete, the journal is removed and
// the files are untouched. After, the pager restores the files from the journal at
// once (an emptying of the journal that failed part-way puts it back whole first); if
// even that fails, the journal stays for the next open and the pager refuses
// every further read and change. Either way the transaction ends and its changes are
// dropped, so the pager never shows a change that did not reach the files.
//
// This file holds the set of files and the transaction's view of them (reads, writes,
// savepoints); the commit is in pager_commit.cpp, the recovery of a journal a crash left
// in pager_recovery.cpp, the state they share in pager_state.h.

#include "platform/db/pager.h"

#include "platform/db/pager_state.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace db {

namespace paging {

// Adds a write, merging it with every region it overlaps or touches.
void put(Changes& changes, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    auto& regions = changes.regions;
    const std::uint64_t end = offset + bytes.size();
    auto base = regions.upper_bound(offset);
    if (base != regions.begin() && endOf(*std::prev(base)) >= offset)
        --base;
    else
        base = regions.emplace_hint(base, offset, std::vector<std::uint8_t>{});
    auto& buffer = base->second;
    const std::uint64_t start = base->first;
    buffer.resize(std::max<std::uint64_t>(buffer.size(), end - start));
    for (auto next = std::next(base); next != regions.end() && next->first <= end;) {
        buffer.resize(std::max<std::uint64_t>(buffer.size(), endOf(*next) - start));
        std::copy(next->second.begin(), next->second.end(), buffer.begin() + (next->first - start));
        next = regions.erase(next);
    }
    std::copy(bytes.begin(), bytes.end(), buffer.begin() + (offset - start));
    changes.size = std::max(changes.size, end);
}

void cut(Changes& changes, std::uint64_t newSize) {
    auto& regions = changes.regions;
    regions.erase(regions.lower_bound(newSize), regions.end());
    if (!regions.empty() && endOf(*regions.rbegin()) > newSize)
        regions.rbegin()->second.resize(newSize - regions.rbegin()->first);
    changes.kept = std::min(changes.kept, newSize);
    changes.size = newSize;
}

void AttachedFile::view(std::uint64_t offset, std::span<std::uint8_t> out, CachePages pages) const {
    const Changes& c = changes;
    const std::uint64_t end = offset + out.size();
    const std::uint64_t diskEnd = std::clamp(c.kept, offset, end);
    auto first = c.regions.upper_bound(offset);
    if (first != c.regions.begin())
        --first;
    // Only the bytes below the kept size that no pending write covers come from the
    // disk: a range the transaction has written whole (a header written again at every
    // change of a long save) costs no read.
    const auto fromDisk = [&](std::uint64_t from, std::uint64_t to) {
        const auto part = out.subspan(static_cast<std::size_t>(from - offset),
                                      static_cast<std::size_t>(to - from));
        if (pages == CachePages::Keep)
            cache.read(file, committedSize, from, part);
        else
            file.readExact(from, part); // the kept pages hold the same bytes
    };
    std::uint64_t at = offset;
    for (auto region = first; region != c.regions.end() && at < diskEnd; ++region) {
        if (region->first >= diskEnd)
            break;
        if (region->first > at)
            fromDisk(at, region->first);
        at = std::max(at, endOf(*region));
    }
    if (at < diskEnd)
        fromDisk(at, diskEnd);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(diskEnd - offset), out.end(), 0);
    for (auto region = first; region != c.regions.end() && region->first < end; ++region) {
        const std::uint64_t from = std::max(region->first, offset);
        const std::uint64_t to = std::min(endOf(*region), end);
        if (from < to)
            std::memcpy(out.data() + (from - offset),
                        region->second.data() + (from - region->first), to - from);
    }
}

} // namespace paging

using paging::AttachedFile;
using paging::Changes;

Pager::Pager(fs::path journalPath, Durability durability, io::Vfs* vfs)
    : impl_(std::make_unique<Impl>()) {
    if (vfs)
        impl_->vfs = vfs;
    impl_->journalDir = fs::absolute(journalPath).lexically_normal().parent_path();
    impl_->journalDirOnDisk = io::directoryOf(journalPath);
    impl_->journalPath = std::move(journalPath);
    impl_->durability = durability;
}

Pager::~Pager() {
    impl_->settleJournal();
}

// Flushes the last commit's emptied journal, so that a journal left on the disk after the
// tables are closed is one of a change interrupted.
void Pager::Impl::settleJournal() noexcept {
    if (!emptyingUnflushed)
        return;
    emptyingUnflushed = false;
    try {
        if (const auto file = io::File::openIfExists(journalPath, O_RDONLY, *vfs))
            file->sync();
    } catch (...) { // the power may be gone: recovery then finds the change made
    }
}

void Pager::setCommitLock(TableLock* lock) {
    impl_->commitLock = lock;
}

int Pager::attach(const fs::path& path, bool mayCreate) {
    // A file of the journal's own folder named by its absolute path (as the session names
    // its tables) is named by its file name, without normalising the path.
    const fs::path relative =
        path.is_absolute() && path.has_filename() && path.parent_path() == impl_->journalDir &&
                path.filename() != ".."
            ? path.filename()
            : fs::absolute(path).lexically_normal().lexically_relative(impl_->journalDir);
    if (!isContainedName(relative.string()))
        throw DbError(path, "is not in the folder of its journal");
    AttachedFile f;
    f.path = path;
    f.journalName = relative.string();
    if (auto file = io::File::openIfExists(path, O_RDONLY, *impl_->vfs))
        f.file = std::move(*file);
    else if (!mayCreate)
        throw DbError(path, "no such file");
    f.committedSize = f.exists() ? f.file.size() : 0;
    f.resetChanges();
    impl_->files.push_back(std::move(f));
    return static_cast<int>(impl_->files.size() - 1);
}

const fs::path& Pager::path(int file) const {
    return impl_->at(file).path;
}

void Pager::read(int file, std::uint64_t offset, std::span<std::uint8_t> out,
                 CachePages pages) const {
    impl_->requireUsable();
    const AttachedFile& f = impl_->at(file);
    const Changes& c = f.changes;
    if (offset > c.size || out.size() > c.size - offset)
        throw DbError(f.path, "reading " + std::to_string(out.size()) + " bytes at offset " +
                                  std::to_string(offset) + " runs past the end (size " +
                                  std::to_string(c.size) + ")");
    f.view(offset, out, pages);
}

std::vector<std::uint8_t> Pager::read(int file, std::uint64_t offset, std::size_t length,
                                      CachePages pages) const {
    std::vector<std::uint8_t> bytes(length);
    read(file, offset, bytes, pages);
    return bytes;
}

std::uint64_t Pager::size(int file) const {
    impl_->requireUsable();
    return impl_->at(file).changes.size;
}

void Pager::begin() {
    impl_->requireUsable();
    if (impl_->inTransaction)
        throw std::logic_error("Pager::begin inside a transaction");
    impl_->inTransaction = true;
}

bool Pager::inTransaction() const {
    return impl_->inTransaction;
}

void Pager::write(int file, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    impl_->requireTransaction("write");
    AttachedFile& f = impl_->at(file);
    if (bytes.empty())
        return;
    if (offset > UINT64_MAX - bytes.size())
        throw DbError(f.path, "write at offset " + std::to_string(offset) + " out of range");
    impl_->record(static_cast<std::size_t>(file), offset, offset + bytes.size());
    put(f.changes, offset, bytes);
    ++impl_->changeCount;
}

void Pager::truncate(int file, std::uint64_t newSize) {
    impl_->requireTransaction("truncate");
    Changes& c = impl_->at(file).changes;
    impl_->record(static_cast<std::size_t>(file), newSize, c.size);
    if (newSize < c.size)
        cut(c, newSize);
    else
        c.size = newSize;
    ++impl_->changeCount;
}

void Pager::rollback() {
    impl_->requireTransaction("rollback");
    impl_->endTransaction();
}

void Pager::beginSavepoint() {
    impl_->requireTransaction("beginSavepoint");
    if (impl_->recording)
        throw std::logic_error("Pager::beginSavepoint inside a savepoint");
    impl_->recording = true;
}

// Undoes the steps newest first: each puts back the bytes its range held and the size
// and kept length of its file then. A range put back holds what the transaction saw
// there, so reads and the commit see the files as at the savepoint.
void Pager::rollbackToSavepoint() {
    Impl& d = *impl_;
    d.requireTransaction("rollbackToSavepoint");
    for (auto step = d.undo.rbegin(); step != d.undo.rend(); ++step) {
        Changes& c = d.files[step->file].changes;
        if (!step->bytes.empty())
            put(c, step->offset, step->bytes);
        if (c.size > step->size)
            cut(c, step->size);
        c.size = step->size;
        c.kept = step->kept;
    }
    d.undo.clear();
    d.recording = false;
    ++d.changeCount;
}

void Pager::releaseSavepoint() {
    impl_->undo.clear();
    impl_->recording = false;
}

class Pager::Pending {
public:
    std::vector<Changes> files;
};

std::shared_ptr<const Pager::Pending> Pager::pending() const {
    auto pending = std::make_shared<Pending>();
    if (impl_->inTransaction)
        for (const AttachedFile& f : impl_->files)
            pending->files.push_back(f.changes);
    return pending;
}

// A file attached since, or one the pending changes did not touch yet, goes back to no
// change.
void Pager::restorePending(const Pending& pending) {
    Impl& d = *impl_;
    d.requireUsable();
    if (!d.inTransaction)
        return;
    if (d.recording)
        throw std::logic_error("Pager::restorePending inside a savepoint");
    for (std::size_t i = 0; i < d.files.size(); ++i) {
        if (i < pending.files.size())
            d.files[i].changes = pending.files[i];
        else
            d.files[i].resetChanges();
    }
    ++d.changeCount;
}

std::uint64_t Pager::changeCount() const {
    return impl_->changeCount;
}

std::unique_ptr<io::FileHandle> Pager::readerForAnotherThread(int file) const {
    const AttachedFile& f = impl_->at(file);
    if (!impl_->broken.empty() || impl_->inTransaction || !f.exists())
        return nullptr;
    return f.file.reader();
}

bool Pager::hasChanges() const {
    return impl_->inTransaction && !impl_->dirtyFiles().empty();
}

const fs::path& Pager::journalPath() const {
    return impl_->journalPath;
}

Durability Pager::durability() const {
    return impl_->durability;
}

} // namespace db
