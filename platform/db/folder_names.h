#pragma once
// The names of one folder's files, listed once and kept while the folder stays as it was:
// opening a table looks for its .px, .mb, .jnl and index files in any letter case, and
// listing a folder of a few hundred files for each of them costs more than the open.
// The folder's times move with every file made, removed or renamed in it, and are
// looked at on every use. What a listing is trusted on:
//   - a listing taken in the clock tick of a change is not kept: the tick is learnt from
//     the times (whole seconds, as FAT, exFAT through FUSE or ext4 with small inodes
//     keep them, count as two seconds; finer ones as 100 ms);
//   - a listing is kept in the folder for the processes that come after only where the
//     file system keeps a status-change time, which moves whenever the folder's other
//     times are set (touch -d, cp -a, rsync -a): not on FAT, exFAT or FUSE;
//   - a name missing from a listing another process kept is looked for in the folder
//     itself (a fresh listing) before the caller is told it is not there.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct stat;

namespace db {

// Whether the times of a file (or folder) are kept in whole seconds (their nanoseconds
// zero): a change within the next two seconds may leave them as they are.
bool coarseTimes(const struct stat& st);

// Whether a file (or folder) last changed long enough ago that a change made now would
// move its modification or status-change time: those move in clock ticks, so a stamp
// taken in the tick of a change could stay the same across the next one.
bool settled(const struct stat& st);

// Whether the file system of `path` keeps a status-change time that every change of a
// file moves, its times set by hand included. FAT keeps a creation time in its place,
// exFAT none, and a FUSE file system's is whatever its program says: false for those.
bool keepsChangeTimes(const std::filesystem::path& path);

// What shows a change of a file or folder, by this process or another: its identity,
// size, and modification and status-change times. Empty when it cannot be looked at or
// has not settled.
std::vector<std::uint64_t> settledStamp(const std::filesystem::path& path);
// The same of a file's status already taken.
std::vector<std::uint64_t> settledStamp(const struct stat& st);

class FolderNames {
public:
    // The file of the folder in which a listing is kept for the processes that come
    // after: taken instead of listing the folder while the folder's stamp is the one it
    // was listed under. Written in place, so that keeping it does not change the folder;
    // made (empty) when the folder names are let go, should it be missing.
    static constexpr const char* kListingFile = "folder.listing";

    // How the folder's status is taken (::stat; a test makes its times coarse).
    using StatusOf = int (*)(const char* path, struct stat* out);

    // `keep`: whether the listing is kept in (and taken from) kListingFile.
    explicit FolderNames(std::filesystem::path dir, bool keep = false, StatusOf status = nullptr);
    ~FolderNames();
    FolderNames(const FolderNames&) = delete;
    FolderNames& operator=(const FolderNames&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // Whether `dir` names this folder ("a/b" and "a/b/" do).
    bool holds(const std::filesystem::path& dir) const;
    // Every name in the folder, as spelled on disk.
    const std::vector<std::string>& names();
    // The names (as spelled on disk) that begin with `prefix` in any letter case.
    std::vector<std::string> startingWith(std::string_view prefix);
    // The file `name` spelled as on disk in any letter case; dir/name when there is none
    // (as resolveCaseInsensitive).
    std::filesystem::path resolve(const std::string& name);
    // Lists the folder afresh unless this process listed it under its present stamp, so
    // that a file the caller misses is looked for before anything is refused or made;
    // whether it listed.
    bool listAgain();

private:
    bool refresh(); // lists the folder unless the kept listing is current; whether it is now
    bool list(std::vector<std::uint64_t> before); // readdir; whether the listing is current
    std::vector<std::uint64_t> stampNow() const;  // the folder's settled stamp
    bool keepsTimes();                            // keepsChangeTimes(dir_), asked once
    // The name as spelled in the listing, when it holds it.
    std::optional<std::filesystem::path> listed(const std::string& name) const;
    bool takeKept(const std::vector<std::uint64_t>& now); // from kListingFile
    void keep();                                          // into kListingFile
    void sortFolded();
    // The first of byFolded_ not below `folded`.
    std::vector<std::pair<std::string, std::size_t>>::const_iterator
    firstFolded(const std::string& folded) const;

    std::filesystem::path dir_;
    std::filesystem::path normal_; // dir_ as holds compares it
    std::vector<std::string> names_;
    // Every name folded (foldFileName) with its place in names_, in folded order and,
    // among names folding alike, in listing order.
    std::vector<std::pair<std::string, std::size_t>> byFolded_;
    std::vector<std::uint64_t> stamp_; // of the listing kept; empty: none
    bool listedHere_ = false;          // names_ are this process's readdir (not kept ones)
    bool keep_ = false;
    StatusOf status_;
    std::optional<bool> keepsTimes_;
    bool makeListingFile_ = false; // kListingFile was missing from a settled listing
};

// `name` in `dir` as resolveCaseInsensitive finds it, through `folder` when it holds `dir`.
std::filesystem::path findInFolder(FolderNames* folder, const std::filesystem::path& dir,
                                   const std::string& name);

} // namespace db
