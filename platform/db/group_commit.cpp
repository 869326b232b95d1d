/*
 * Commits a change to several tables all at once through a super-journal, and finds and undoes
 * changes that were cut off. commitGroup locks the changed members in path order and writes the
 * super-journal naming their journals. Every pager then prepares and applies, and finishes only
 * after the super-journal is removed. A throw before that removal is undone through recoverGroup
 * and abandonGroupCommit. recoverTableJournal sends a journal to recoverGroup while the
 * super-journal it names exists, deletes it once that is gone, and otherwise restores it alone;
 * RecoveryReport gathers the table stems by outcome.
 */
#include "platform/db/group_commit.h"

#include "platform/db/error.h"
#include "platform/db/file_io.h"
#include "platform/db/journal.h"
#include "platform/db/table_file.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <random>

namespace fs = std::filesystem;

namespace db {

namespace {

bool hasExtension(const fs::path& path, const char* lower) {
    return sameFileName(path.extension().string(), lower);
}

// An error while listing ends the loop quietly with what was found so far, which is nothing for a
// folder that cannot be opened. Sorting makes recovery visit files in name order.
std::vector<fs::path> filesWithExtension(const fs::path& dir, const char* lower) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        if (hasExtension(it->path(), lower))
            found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

// The exclusive side of the lock of the table a journal belongs to (none when its data
// file is gone).
std::unique_ptr<TableLock> lockFor(const fs::path& journalPath) {
    const fs::path db = companionPath(journalPath, ".db");
    std::error_code error;
    if (!fs::is_regular_file(db, error))
        return nullptr;
    return std::make_unique<TableLock>(db);
}

Recovery restoreOne(const fs::path& journalPath, io::Vfs& vfs) {
    const auto lock = lockFor(journalPath);
    TableLock::Hold exclusive(lock.get(), TableLock::Side::Exclusive);
    return Pager::recoverJournal(journalPath, &vfs);
}

RecoveryReport recoverGroup(const fs::path& superPath, io::Vfs& vfs) {
    const fs::path dir = io::directoryOf(superPath);
    std::vector<fs::path> journals;
    // A super-journal that is missing or fails its checksum gives no names; the folder scan below
    // still finds the journals that name it.
    if (auto file = io::File::openIfExists(superPath, O_RDONLY, vfs)) {
        const auto bytes = file->readAll();
        if (const auto names = decodeSuperJournal(superPath, bytes))
            for (const std::string& name : *names)
                journals.push_back(dir / name);
    }
    // Also any journal that names it (the super-journal may have been cut short).
    const std::string superName = superPath.filename().string();
    for (const fs::path& journal : filesWithExtension(dir, ".jnl"))
        if (std::find(journals.begin(), journals.end(), journal) == journals.end() &&
            Pager::superJournalOf(journal, &vfs) == superName)
            journals.push_back(journal);
    // Only a journal of this group: one the super-journal names may still hold an earlier
    // change of its table (its cut not on the disk), whose group was made.
    RecoveryReport report;
    for (const fs::path& journal : journals) {
        std::error_code error;
        if (fs::exists(journal, error) && Pager::superJournalOf(journal, &vfs) == superName)
            report.add(journal, restoreOne(journal, vfs));
    }
    // Removed only after every member was restored: a throw or crash before this leaves it on the
    // disk, so the next recovery rolls the whole group back again.
    io::removeFile(superPath, vfs);
    io::syncDirectory(dir, vfs);
    return report;
}

// The first draw is shifted up 32 bits before the second is mixed in, and the value is printed as
// 16 hex digits, e.g. 0x1f gives save-000000000000001f.sjnl, which is 26 characters.
std::string newSuperJournalName() {
    std::random_device random;
    const std::uint64_t value = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    char name[40];
    std::snprintf(name, sizeof name, "save-%016llx.sjnl", static_cast<unsigned long long>(value));
    return name;
}

// Both paths are made absolute and normalised, so dir/./t.jnl against dir gives t.jnl. A journal
// elsewhere gives a name starting with .., which isContainedName refuses, so this throws before
// any file is written.
std::string nameInFolder(const fs::path& path, const fs::path& dir) {
    const fs::path relative = fs::absolute(path).lexically_normal().lexically_relative(
        fs::absolute(dir).lexically_normal());
    if (!isContainedName(relative.string()))
        throw DbError(path, "is not in the folder of the save's other tables");
    return relative.string();
}

void writeSuperJournal(const fs::path& path, std::span<const std::uint8_t> bytes, bool fsync,
                       io::Vfs& vfs) {
    // O_EXCL makes the open fail when a file of this name exists, so a left-over super-journal is
    // not overwritten. The folder flush puts the new name on the disk before any journal names it.
    const io::File file = io::File::open(path, O_WRONLY | O_CREAT | O_EXCL, vfs);
    file.writeAll(0, bytes);
    if (fsync) {
        file.sync();
        io::syncDirectory(io::directoryOf(path), vfs);
    }
}

// Restores every member from its journal and ends their transactions with the changes
// dropped.
void undoGroup(const std::vector<GroupMember>& members, const fs::path& superPath,
               bool superCreated, io::Vfs& vfs) {
    std::string broken;
    try {
        // Before superCreated, no journal names a super-journal and no file was touched, so only
        // the transactions are ended.
        if (superCreated)
            recoverGroup(superPath, vfs);
    } catch (const std::exception& e) {
        broken =
            std::string("a failed save could not be undone, reopen to recover (") + e.what() + ")";
    }
    for (const GroupMember& m : members)
        m.pager->abandonGroupCommit(broken);
}

} // namespace

void commitGroup(const std::vector<GroupMember>& members, const fs::path& dir,
                 Durability durability, io::Vfs& vfs) {
    std::vector<GroupMember> changed;
    // Members with nothing to commit are rolled back, so every transaction has ended even on the
    // early returns below.
    for (const GroupMember& m : members) {
        if (m.pager->hasChanges())
            changed.push_back(m);
        else if (m.pager->inTransaction())
            m.pager->rollback();
    }
    if (changed.empty())
        return;
    if (changed.size() == 1) {
        changed.front().pager->commit();
        return;
    }
    // With one order for taking locks, two group commits over the same tables cannot each hold a
    // lock the other waits for.
    std::sort(changed.begin(), changed.end(), [](const GroupMember& a, const GroupMember& b) {
        return a.lock->path() < b.lock->path();
    });
    const bool fsync = durability == Durability::Fsync;
    const std::string superName = newSuperJournalName();
    const fs::path superPath = dir / superName;
    // Declared outside the try, so the locks stay held while undoGroup puts the files back, and
    // until every member has finished.
    std::vector<std::unique_ptr<TableLock::Hold>> exclusive;
    bool superCreated = false;
    try {
        std::vector<std::string> journals;
        for (const GroupMember& m : changed) {
            exclusive.push_back(
                std::make_unique<TableLock::Hold>(*m.lock, TableLock::Side::Exclusive));
            journals.push_back(nameInFolder(m.pager->journalPath(), dir));
        }
        superCreated = true; // from here on it may be on the disk, whole or in part
        writeSuperJournal(superPath, encodeSuperJournal(journals), fsync, vfs);
        // Journals are prepared only once the super-journal is written: recovery takes a journal
        // whose super-journal is missing for a change already made, and deletes it without
        // restoring the files.
        for (const GroupMember& m : changed)
            m.pager->prepareGroupCommit(superName);
        for (const GroupMember& m : changed)
            m.pager->applyGroupCommit();
        io::removeFile(superPath, vfs); // the change is made
        // The removal reaches the disk before any member's journal is cut: a disk that
        // kept a cut journal but not the removal would restore the group's other tables
        // alone. Should the flush fail, the journals (each naming the super-journal) put
        // the files back as before.
        if (fsync)
            io::syncDirectory(dir, vfs);
    } catch (...) {
        undoGroup(changed, superPath, superCreated, vfs);
        throw;
    }
    // Outside the try: once the super-journal is removed the change is made, so a failure here
    // must not roll it back.
    for (const GroupMember& m : changed)
        m.pager->finishGroupCommit();
}

// Other Recovery values are not recorded. Names are stems, e.g. /d/cows.jnl gives cows, and each
// is listed once.
void RecoveryReport::add(const fs::path& journalPath, Recovery recovery) {
    std::vector<std::string>* names = recovery == Recovery::Restored      ? &restored
                                      : recovery == Recovery::LeftAsFound ? &leftAsFound
                                      : recovery == Recovery::Unreadable  ? &unreadable
                                                                          : nullptr;
    const std::string name = journalPath.stem().string();
    if (names && std::find(names->begin(), names->end(), name) == names->end())
        names->push_back(name);
}

void RecoveryReport::merge(const RecoveryReport& other) {
    for (auto [to, from] :
         {std::pair(&restored, &other.restored), std::pair(&leftAsFound, &other.leftAsFound),
          std::pair(&unreadable, &other.unreadable)})
        for (const std::string& name : *from)
            if (std::find(to->begin(), to->end(), name) == to->end())
                to->push_back(name);
}

RecoveryReport recoverTableJournal(const fs::path& journalPath, io::Vfs& vfs) {
    // A journal with an empty or absent super-journal name is restored alone.
    const auto superName = Pager::superJournalOf(journalPath, &vfs);
    if (superName && !superName->empty()) {
        const fs::path superPath = io::directoryOf(journalPath) / *superName;
        std::error_code error;
        if (fs::exists(superPath, error))
            return recoverGroup(superPath, vfs);
        // Its group's change was made: the journal is left over.
        io::removeFile(journalPath, vfs);
        io::syncDirectory(io::directoryOf(journalPath), vfs);
        return {};
    }
    RecoveryReport report;
    report.add(journalPath, restoreOne(journalPath, vfs));
    return report;
}

RecoveryReport recoverFolder(const fs::path& dir, io::Vfs& vfs) {
    RecoveryReport report;
    // The .jnl listing is taken only after the groups are done, so journals that recoverGroup
    // handled and removed are not seen again.
    for (const fs::path& superPath : filesWithExtension(dir, ".sjnl"))
        report.merge(recoverGroup(superPath, vfs));
    for (const fs::path& journal : filesWithExtension(dir, ".jnl"))
        report.merge(recoverTableJournal(journal, vfs));
    return report;
}

} // namespace db
