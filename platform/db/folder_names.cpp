#include "platform/db/folder_names.h"

#include "platform/db/error.h"
#include "platform/db/file_io.h"
#include "platform/db/journal.h"
#include "platform/db/table_file.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statfs.h>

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

bool coarseTimes(const struct stat& st) {
    return st.st_mtim.tv_nsec == 0 || st.st_ctim.tv_nsec == 0;
}

bool settled(const struct stat& st) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t changed = std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim));
    // Past the tick of the last change, and 100 ms more, well past the kernel's clock tick
    // (its times lag the real clock by as much). FAT's times move in two seconds.
    constexpr std::uint64_t kSettled = 100000000;
    const std::uint64_t tick = coarseTimes(st) ? 2000000000u : 0u;
    return nanoseconds(now) >= changed + tick + kSettled;
}

bool keepsChangeTimes(const fs::path& path) {
    struct statfs fs {};
    if (::statfs(path.empty() ? "." : path.c_str(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case FUSE_SUPER_MAGIC:
        return false;
    default:
        return true;
    }
}

std::vector<std::uint64_t> settledStamp(const fs::path& path) {
    struct stat st {};
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 ? settledStamp(st)
                                                               : std::vector<std::uint64_t>{};
}

std::vector<std::uint64_t> settledStamp(const struct stat& st) {
    if (!settled(st))
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim),
            nanoseconds(st.st_ctim)};
}

std::vector<std::uint64_t> FolderNames::stampNow() const {
    struct stat st {};
    return status_(dir_.empty() ? "." : dir_.c_str(), &st) == 0 ? settledStamp(st)
                                                                : std::vector<std::uint64_t>{};
}

bool FolderNames::keepsTimes() {
    if (!keepsTimes_)
        keepsTimes_ = keepsChangeTimes(dir_);
    return *keepsTimes_;
}

bool FolderNames::refresh() {
    std::vector<std::uint64_t> now = stampNow();
    if (!now.empty() && now == stamp_)
        return true;
    names_.clear();
    byFolded_.clear();
    if (!now.empty() && keep_ && keepsTimes() && takeKept(now)) {
        stamp_ = std::move(now);
        listedHere_ = false;
        return true;
    }
    return list(std::move(now));
}

bool FolderNames::list(std::vector<std::uint64_t> before) {
    names_.clear();
    // Listed by readdir: a path object made for every name costs more than the listing.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir_.empty() ? "." : dir_.c_str()),
                                                      ::closedir);
    while (const dirent* entry = listing ? ::readdir(listing.get()) : nullptr) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names_.emplace_back(name);
    }
    sortFolded();
    listedHere_ = true;
    // Kept only when the folder did not change while it was listed.
    stamp_ =
        !before.empty() && stampNow() == before ? std::move(before) : std::vector<std::uint64_t>{};
    if (!stamp_.empty() && keep_ && listing && keepsTimes())
        keep();
    return !stamp_.empty();
}

bool FolderNames::listAgain() {
    if (listedHere_ && !stamp_.empty() && stampNow() == stamp_)
        return false;
    list(stampNow());
    return true;
}

void FolderNames::sortFolded() {
    byFolded_.clear();
    byFolded_.reserve(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i)
        byFolded_.emplace_back(foldFileName(names_[i]), i);
    if (!std::is_sorted(byFolded_.begin(), byFolded_.end())) // a kept listing is in order
        std::sort(byFolded_.begin(), byFolded_.end());       // ties stay in listing order
}

namespace {

constexpr std::string_view kListingMagic = "FARMDIR1\n";

// The listing file's text: the magic, the folder's stamp, a name a line, and the
// checksum line.
std::string listingText(const std::vector<std::uint64_t>& stamp,
                        const std::vector<std::string>& names) {
    std::string body(kListingMagic);
    for (std::size_t i = 0; i < stamp.size(); ++i)
        body += (i ? " " : "") + std::to_string(stamp[i]);
    body += '\n';
    for (const std::string& name : names)
        body += name + '\n';
    return withChecksumLine(body);
}

} // namespace

// The names kept under the folder's stamp `now`; false (nothing taken) for a file that
// is missing, damaged or kept under another stamp.
bool FolderNames::takeKept(const std::vector<std::uint64_t>& now) {
    std::string text;
    try {
        if (const auto in = io::File::openIfExists(dir_ / kListingFile, O_RDONLY)) {
            const std::vector<std::uint8_t> bytes = in->readAll();
            text.assign(bytes.begin(), bytes.end());
        }
    } catch (const DbError&) {
        return false;
    }
    const auto body = checkedBody(text);
    if (!body || !body->starts_with(kListingMagic))
        return false;
    std::string_view rest = body->substr(kListingMagic.size());
    const std::size_t eol = rest.find('\n');
    std::vector<std::uint64_t> stamp;
    for (std::string_view line = rest.substr(0, eol); !line.empty();) {
        std::uint64_t v = 0;
        const auto [stop, error] = std::from_chars(line.data(), line.data() + line.size(), v);
        if (error != std::errc())
            return false;
        stamp.push_back(v);
        line.remove_prefix(static_cast<std::size_t>(stop - line.data()));
        if (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
    }
    if (stamp != now || eol == std::string_view::npos)
        return false;
    std::vector<std::string> names;
    for (rest.remove_prefix(eol + 1); !rest.empty();) {
        const std::size_t next = rest.find('\n');
        if (next == std::string_view::npos)
            return false;
        names.emplace_back(rest.substr(0, next));
        rest.remove_prefix(next + 1);
    }
    names_ = std::move(names);
    sortFolded();
    return true;
}

// Written in place over the file there (a file made would change the folder), in one
// write; a name that cannot stand on a line of its own is not kept at all.
void FolderNames::keep() {
    const bool there = std::find(names_.begin(), names_.end(), kListingFile) != names_.end();
    if (!there) {
        makeListingFile_ = true;
        return;
    }
    if (std::any_of(names_.begin(), names_.end(), [](const std::string& name) {
            return name.empty() || name.find('\n') != std::string::npos;
        }))
        return;
    // In folded order, so that the process taking it need not sort it again.
    std::vector<std::string> ordered;
    ordered.reserve(byFolded_.size());
    for (const auto& [folded, at] : byFolded_)
        ordered.push_back(names_[at]);
    const std::string text = listingText(stamp_, ordered);
    try {
        if (const auto out = io::File::openIfExists(dir_ / kListingFile, O_WRONLY)) {
            out->writeAll(0, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
            out->truncate(text.size());
        }
    } catch (const DbError&) {
        // Nothing to undo: a text cut short, or followed by the end of an older and
        // longer one, fails its checksum and the next process lists the folder.
    }
}

FolderNames::~FolderNames() {
    if (!makeListingFile_)
        return;
    try { // the folder changes now: the next listing is kept in it
        io::File::open(dir_ / kListingFile, O_WRONLY | O_CREAT | O_EXCL);
    } catch (const std::exception&) { // made meanwhile, or a folder that takes no file
    }
}

const std::vector<std::string>& FolderNames::names() {
    refresh();
    return names_;
}

std::vector<std::pair<std::string, std::size_t>>::const_iterator
FolderNames::firstFolded(const std::string& folded) const {
    return std::lower_bound(byFolded_.begin(), byFolded_.end(), folded,
                            [](const std::pair<std::string, std::size_t>& a, const std::string& b) {
                                return a.first < b;
                            });
}

std::vector<std::string> FolderNames::startingWith(std::string_view prefix) {
    refresh();
    const std::string folded = foldFileName(prefix);
    std::vector<std::string> out;
    for (auto it = firstFolded(folded); it != byFolded_.end() && it->first.starts_with(folded);
         ++it)
        out.push_back(names_[it->second]);
    return out;
}

FolderNames::FolderNames(fs::path dir, bool keep, StatusOf status)
    : dir_(std::move(dir)), normal_(normalFolder(dir_)), keep_(keep),
      status_(status ? status : ::stat) {}

bool FolderNames::holds(const fs::path& dir) const {
    return dir.native() == dir_.native() || normalFolder(dir) == normal_;
}

fs::path findInFolder(FolderNames* folder, const fs::path& dir, const std::string& name) {
    return folder && folder->holds(dir) ? folder->resolve(name) : resolveCaseInsensitive(dir, name);
}

std::optional<fs::path> FolderNames::listed(const std::string& name) const {
    const std::string folded = foldFileName(name);
    const auto first = firstFolded(folded);
    if (first == byFolded_.end() || first->first != folded)
        return std::nullopt;
    for (auto it = first; it != byFolded_.end() && it->first == folded; ++it)
        if (names_[it->second] == name)
            return dir_ / name;
    return dir_ / names_[first->second];
}

fs::path FolderNames::resolve(const std::string& name) {
    if (!refresh()) // changing now: asked of the folder itself
        return resolveCaseInsensitive(dir_, name);
    if (auto found = listed(name))
        return *found;
    if (listedHere_)
        return dir_ / name;
    // Missing from what another process listed: looked for in the folder as it is.
    if (!list(stampNow()))
        return resolveCaseInsensitive(dir_, name);
    return listed(name).value_or(dir_ / name);
}

} // namespace db
