// The commit of a transaction, in the order pager.cpp opens with: the journal built from
// the pending changes and written whole, then the new bytes written and flushed, then the
// journal emptied; a failure after the journal is written is undone from it. A group
// commit (group_commit.h) takes the same steps, one call each.

#include "platform/db/pager_state.h"
#include "platform/db/table_lock.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <optional>

namespace db {

using paging::AttachedFile;
using paging::Changes;
using paging::endOf;
using paging::holdsAJournal;
using paging::recoverFrom;

namespace {

struct Range {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// The committed bytes a commit destroys: rewritten regions and the cut-off tail.
std::vector<Range> destroyedRanges(const Changes& changes, std::uint64_t committedSize) {
    std::vector<Range> ranges;
    auto add = [&](std::uint64_t begin, std::uint64_t end) {
        if (!ranges.empty() && ranges.back().end >= begin)
            ranges.back().end = std::max(ranges.back().end, end);
        else
            ranges.push_back({begin, end});
    };
    for (const auto& region : changes.regions) {
        if (region.first >= changes.kept)
            break;
        add(region.first, std::min(endOf(region), changes.kept));
    }
    if (changes.kept < committedSize)
        add(changes.kept, committedSize);
    return ranges;
}

// What a commit leaves in a file (journal.h): the ranges it writes, and from the kept
// length on the ranges it zeroes, with the checksum of their new bytes in order.
JournalAfter afterOf(const Changes& changes) {
    JournalAfter after{changes.size, {}, 0};
    const auto cover = [&](std::uint64_t from, std::uint64_t to) {
        auto& ranges = after.ranges;
        if (!ranges.empty() && ranges.back().offset + ranges.back().length == from)
            ranges.back().length += to - from;
        else
            ranges.push_back({from, to - from});
    };
    const auto zeros = [&](std::uint64_t from, std::uint64_t to) {
        static constexpr std::array<std::uint8_t, 4096> kZeros{};
        cover(from, to);
        for (std::uint64_t at = from; at < to;) {
            const auto n =
                static_cast<std::size_t>(std::min<std::uint64_t>(kZeros.size(), to - at));
            after.checksum = crc32(std::span(kZeros).first(n), after.checksum);
            at += n;
        }
    };
    std::uint64_t at = changes.kept; // bytes from here on that no region covers read as zero
    for (const auto& region : changes.regions) {
        if (region.first > at)
            zeros(at, region.first);
        cover(region.first, endOf(region));
        after.checksum = crc32(region.second, after.checksum);
        at = std::max(at, endOf(region));
    }
    if (changes.size > at)
        zeros(at, changes.size);
    return after;
}

// What the file may hold while the commit or its undoing is under way (journal.h): its
// writes are the regions, in the order applyChanges makes them.
JournalShape shapeOf(const AttachedFile& f) {
    JournalShape shape{f.changes.kept, f.changes.size, 0, {}, {}, true, {}, {}};
    for (const auto& [offset, bytes] : f.changes.regions) {
        shape.writes.push_back({offset, bytes.size()});
        shape.written.emplace_back(bytes);
    }
    shape.headBefore.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(f.committedSize, kJournalHead)));
    if (!shape.headBefore.empty())
        f.cache.read(f.file, f.committedSize, 0, shape.headBefore);
    shape.headAfter.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(f.changes.size, kJournalHead)));
    f.view(0, shape.headAfter);
    return shape;
}

// An emptied journal kept between commits is at most this long; a longer one (a large
// change's) is cut to nothing, so that it does not keep its room on the disk.
constexpr std::uint64_t kKeptJournal = 256 << 10;

} // namespace

std::vector<std::size_t> Pager::Impl::dirtyFiles() const {
    std::vector<std::size_t> dirty;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i].dirty())
            dirty.push_back(i);
    return dirty;
}

// Existing files become writable before the journal is written, so that a read-only
// file fails the commit while nothing has been touched.
void Pager::Impl::openForWriting(const std::vector<std::size_t>& dirty) {
    for (std::size_t i : dirty) {
        AttachedFile& f = files[i];
        if (f.exists() && !f.writable) {
            f.file = io::File::open(f.path, O_RDWR, *vfs);
            f.writable = true;
        }
    }
}

std::vector<std::uint8_t> Pager::Impl::buildJournal(const std::vector<std::size_t>& dirty,
                                                    const std::string& superJournal) const {
    JournalBuilder builder(superJournal);
    for (std::size_t i : dirty) {
        const AttachedFile& f = files[i];
        builder.addFile({f.journalName, f.exists() ? std::optional(f.committedSize) : std::nullopt,
                         superJournal.empty() ? std::optional(afterOf(f.changes)) : std::nullopt,
                         shapeOf(f)});
    }
    for (std::uint32_t j = 0; j < dirty.size(); ++j) {
        const AttachedFile& f = files[dirty[j]];
        for (const Range& range : destroyedRanges(f.changes, f.committedSize))
            f.file.readExact(range.begin,
                             builder.addRegion(j, range.begin, range.end - range.begin));
    }
    return std::move(builder).finish();
}

// The journal file is reused when it is there and empty; one left over from a group
// whose change was made (its emptying failed) is emptied first; any other needs recovery.
// The journal goes in one write and one flush: cut before the flush ends, whatever part
// of it reached the disk, beside whatever the last journal left there, it fails its
// checksum and no file holds any of its change (journal.h).
void Pager::Impl::writeJournal(std::vector<std::uint8_t> bytes) {
    bool created = false;
    if (auto existing = io::File::openIfExists(journalPath, O_RDWR, *vfs)) {
        if (holdsAJournal(*existing)) {
            const auto group = superJournalOf(journalPath, vfs);
            if (needsRecovery(journalPath) || !group || group->empty())
                throw DbError(journalPath, "left by an interrupted change; recover it first");
            existing->truncate(0);
            crash.stepDone();
        }
        journal = std::move(*existing);
    } else {
        journal = io::File::open(journalPath, O_RDWR | O_CREAT | O_EXCL, *vfs);
        created = true;
    }
    journalBytes = std::move(bytes);
    try {
        journal.writeAll(0, journalBytes);
        crash.stepDone();
        if (fsync()) {
            journal.sync();
            crash.stepDone();
            emptyingUnflushed = false;
            if (created) { // the new name must be on the disk before any file changes
                syncJournalFolder();
                crash.stepDone();
            }
        }
    } catch (...) {
        journal.close();
        try {
            vfs->remove(journalPath);
        } catch (...) { // the power may be gone: a journal cut before its flush holds no change
        }
        throw;
    }
}

// The journal holds no change again (the files hold the new bytes).
void Pager::Impl::emptyJournal() {
    const std::uint64_t journalLength = journalBytes.size();
    if (journalLength > kKeptJournal || journalLength < kJournalMarkSize + kJournalChecksumSize) {
        journal.truncate(0);
        crash.stepDone();
        return;
    }
    const std::array<std::uint8_t, kJournalMarkSize> zeros{};
    journal.writeAll(0, zeros);
    crash.stepDone();
    journal.writeAll(journalLength - kJournalChecksumSize,
                     std::span(zeros).first(kJournalChecksumSize));
    crash.stepDone();
}

// After a failed emptying, some of whose zeros may have reached the file: the journal is
// put back whole, so that undoing the commit finds it. Should that fail too, the undo
// finds no journal and says the change could not be undone.
void Pager::Impl::rewriteJournal() noexcept {
    try {
        journal.writeAll(0, journalBytes);
        if (fsync())
            journal.sync();
    } catch (...) {
    }
}

void Pager::Impl::applyChanges(AttachedFile& f) {
    f.forgetPages();
    const Changes& c = f.changes;
    if (c.kept < f.committedSize) {
        f.file.truncate(c.kept);
        crash.stepDone();
    }
    std::uint64_t end = c.kept;
    for (const auto& region : c.regions) {
        f.file.writeAll(region.first, region.second);
        crash.stepDone();
        end = std::max(end, endOf(region));
    }
    if (end != c.size) {
        f.file.truncate(c.size);
        crash.stepDone();
    }
}

std::vector<std::size_t> Pager::Impl::absentFiles(const std::vector<std::size_t>& dirty) const {
    std::vector<std::size_t> absent;
    for (std::size_t i : dirty)
        if (!files[i].exists())
            absent.push_back(i);
    return absent;
}

// Writes the new bytes and flushes them.
void Pager::Impl::applyChanges(const std::vector<std::size_t>& dirty,
                               const std::vector<std::size_t>& created) {
    for (std::size_t i : dirty) {
        AttachedFile& f = files[i];
        if (!f.exists()) {
            // O_EXCL: recovery deletes this file, so it must be ours.
            f.file = io::File::open(f.path, O_RDWR | O_CREAT | O_EXCL, *vfs);
            f.writable = true;
            crash.stepDone();
        }
        applyChanges(f);
    }
    if (fsync())
        flushFiles(dirty, created);
}

// One wait for all the files: the writes of every file go out together before the first
// sync waits, so that each later sync finds its writes done or under way.
void Pager::Impl::flushFiles(const std::vector<std::size_t>& dirty,
                             const std::vector<std::size_t>& created) {
    if (dirty.size() > 1)
        for (std::size_t i : dirty)
            files[i].file.startWriteback();
    for (std::size_t i : dirty) {
        files[i].file.sync();
        crash.stepDone();
    }
    for (std::size_t i : created) {
        io::syncDirectory(io::directoryOf(files[i].path), *vfs);
        crash.stepDone();
    }
}

void Pager::Impl::finishCommit(const std::vector<std::size_t>& dirty) {
    for (std::size_t i : dirty)
        files[i].committedSize = files[i].changes.size;
    endTransaction();
}

void Pager::Impl::undoFailedCommit(const std::vector<std::size_t>& created) {
    journal.close();
    forgetCachedPages();
    try {
        if (recoverFrom(journalPath, crash, *vfs, false) != Recovery::Restored)
            broken = "a failed change could not be undone, reopen to recover";
    } catch (const std::exception& e) {
        broken = std::string("a failed change could not be undone, reopen to recover (") +
                 e.what() + ")";
    }
    for (std::size_t i : created) {
        files[i].forgetPages();
        files[i].file.close(); // recovery deleted it
        files[i].writable = false;
    }
    endTransaction();
}

void Pager::commit() {
    Impl& d = *impl_;
    d.requireTransaction("commit");
    d.requireUsable();
    const std::vector<std::size_t> dirty = d.dirtyFiles();
    if (dirty.empty()) {
        d.endTransaction();
        return;
    }
    std::optional<TableLock::Hold> exclusive;
    try {
        exclusive.emplace(d.commitLock, TableLock::Side::Exclusive);
        d.openForWriting(dirty);
        d.writeJournal(d.buildJournal(dirty));
    } catch (...) {
        d.endTransaction();
        throw;
    }
    const std::vector<std::size_t> created = d.absentFiles(dirty);
    try {
        d.applyChanges(dirty, created);
    } catch (...) {
        d.undoFailedCommit(created);
        throw;
    }
    try {
        d.emptyJournal();
    } catch (...) {
        d.rewriteJournal();
        d.undoFailedCommit(created);
        throw;
    }
    d.finishCommit(dirty);
    // The change is made. The emptied journal is not flushed (see the top): it reaches the
    // disk with the next journal or when the pager goes.
    d.journal.close();
    d.emptyingUnflushed = d.fsync();
}

void Pager::prepareGroupCommit(const std::string& superJournal) {
    Impl& d = *impl_;
    d.requireTransaction("prepareGroupCommit");
    d.requireUsable();
    d.groupDirty = d.dirtyFiles();
    d.groupCreated = d.absentFiles(d.groupDirty);
    d.openForWriting(d.groupDirty);
    d.writeJournal(d.buildJournal(d.groupDirty, superJournal));
}

void Pager::applyGroupCommit() {
    impl_->applyChanges(impl_->groupDirty, impl_->groupCreated);
}

// The super-journal is gone, so the change is made: this journal is left over, and a
// failure to delete it only leaves it for the next open to delete.
void Pager::finishGroupCommit() noexcept {
    Impl& d = *impl_;
    for (std::size_t i : d.groupDirty)
        d.files[i].committedSize = d.files[i].changes.size;
    d.endTransaction();
    d.groupDirty.clear();
    d.groupCreated.clear();
    // Cut, not emptied in place: the super-journal's removal is not yet on the disk, and
    // zeroed bytes could reach the disk before it and leave the group's other journals
    // to be restored without this one.
    try {
        d.journal.truncate(0);
        d.crash.stepDone();
    } catch (...) {
    }
    d.journal.close();
}

void Pager::abandonGroupCommit(const std::string& brokenReason) noexcept {
    Impl& d = *impl_;
    d.journal.close();
    d.forgetCachedPages(); // the group's recovery put the files' old bytes back
    for (std::size_t i : d.groupCreated) {
        d.files[i].forgetPages();
        d.files[i].file.close(); // the group's recovery deleted it
        d.files[i].writable = false;
    }
    d.groupDirty.clear();
    d.groupCreated.clear();
    if (!brokenReason.empty())
        d.broken = brokenReason;
    if (d.inTransaction)
        d.endTransaction();
}

} // namespace db
