#include "platform/db/folder_names.h"

#include "platform/db/table_file.h"

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace db {

namespace {

// "a/b", "a/b/" and "a/./b" alike.
fs::path normalFolder(const fs::path& dir) {
    return (dir / "x").lexically_normal().parent_path();
}

std::uint64_t nanoseconds(const timespec& t) {
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(t.tv_nsec);
}

} // namespace

bool settled(const struct stat& st) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t changed = std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim));
    constexpr std::uint64_t kSettled = 100000000; // 100 ms, well past a clock tick
    return nanoseconds(now) >= changed + kSettled;
}

std::vector<std::uint64_t> settledStamp(const fs::path& path) {
    struct stat st {};
    if (::stat(path.empty() ? "." : path.c_str(), &st) != 0 || !settled(st))
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim),
            nanoseconds(st.st_ctim)};
}

bool FolderNames::refresh() {
    std::vector<std::uint64_t> now = settledStamp(dir_);
    if (!now.empty() && now == stamp_)
        return true;
    names_.clear();
    byFolded_.clear();
    // Listed by readdir: a path object made for every name costs more than the listing.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir_.empty() ? "." : dir_.c_str()),
                                                      ::closedir);
    while (const dirent* entry = listing ? ::readdir(listing.get()) : nullptr) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        byFolded_.emplace_back(foldFileName(name), names_.size());
        names_.emplace_back(name);
    }
    std::sort(byFolded_.begin(), byFolded_.end()); // ties stay in listing order
    // Kept only when the folder did not change while it was listed.
    stamp_ =
        !now.empty() && settledStamp(dir_) == now ? std::move(now) : std::vector<std::uint64_t>{};
    return !stamp_.empty();
}

const std::vector<std::string>& FolderNames::names() {
    refresh();
    return names_;
}

FolderNames::FolderNames(fs::path dir) : dir_(std::move(dir)), normal_(normalFolder(dir_)) {}

bool FolderNames::holds(const fs::path& dir) const {
    return dir.native() == dir_.native() || normalFolder(dir) == normal_;
}

fs::path findInFolder(FolderNames* folder, const fs::path& dir, const std::string& name) {
    return folder && folder->holds(dir) ? folder->resolve(name) : resolveCaseInsensitive(dir, name);
}

fs::path FolderNames::resolve(const std::string& name) {
    if (!refresh()) // changing now: asked of the folder itself
        return resolveCaseInsensitive(dir_, name);
    const std::string folded = foldFileName(name);
    const auto first = std::lower_bound(byFolded_.begin(), byFolded_.end(), folded,
                                        [](const std::pair<std::string, std::size_t>& a,
                                           const std::string& b) { return a.first < b; });
    if (first == byFolded_.end() || first->first != folded)
        return dir_ / name;
    for (auto it = first; it != byFolded_.end() && it->first == folded; ++it)
        if (names_[it->second] == name)
            return dir_ / name;
    return dir_ / names_[first->second];
}

} // namespace db
