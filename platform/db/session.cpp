#include "platform/db/session.h"

#include "platform/db/error.h"
#include "platform/db/group_commit.h"
#include "platform/db/journal.h"
#include "platform/db/pager.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace db {

// The session's open transaction: its levels of nesting, innermost last, and the tables
// that joined it (kept open until it ends).
class SessionTransactionState {
public:
    struct Level {
        bool edit = false;
        bool spoilt = false; // a rollback inside it: its commit drops it and throws
        // Where a step's rollback goes back to: the tables joined then, and each one's
        // pending changes.
        std::size_t joined = 0;
        std::vector<std::shared_ptr<const Pager::Pending>> pending;
    };
    std::vector<Level> levels;
    std::vector<std::shared_ptr<SharedTable>> tables;

    std::size_t depth() const { return levels.size(); }
    // The outermost transaction, an edit, and a transaction begun right inside an edit
    // each end alone: a rollback inside goes back to the start of the nearest one.
    bool endsAlone(std::size_t level) const {
        return level == 0 || levels[level].edit || levels[level - 1].edit;
    }
};

SharedTable::SharedTable(std::unique_ptr<TableFile> file, const EngineLog& log,
                         std::function<bool(const std::filesystem::path&)> trusted,
                         std::weak_ptr<SessionTransactionState> transaction,
                         std::vector<IndexDef> ownIndexes,
                         std::function<void(SecondaryIndex&)> opened)
    : file_(std::move(file)),
      pending_(PendingIndexes{log, std::move(trusted), std::move(ownIndexes), std::move(opened)}),
      transaction_(std::move(transaction)) {
    if (!file_->indexNotice().empty() && log)
        log(file_->indexNotice());
}

// Kept pending when the opening fails, so that the next use tries again and no change is
// made to the table while its indexes are not there to follow it.
void SharedTable::openIndexes() const {
    if (!pending_)
        return;
    auto opened = SecondaryIndex::openAll(*file_, pending_->log, pending_->trusted, pending_->own);
    const auto tell = std::move(pending_->opened);
    pending_.reset();
    indexes_ = std::move(opened);
    if (tell)
        for (const auto& index : indexes_)
            tell(*index);
}

void SharedTable::joinTransaction() {
    const auto state = transaction_.lock();
    if (!state || state->depth() == 0 || file_->inGroup())
        return;
    file_->joinGroup();
    state->tables.push_back(shared_from_this());
}

void SharedTable::endTransaction(bool committed) {
    file_->endGroup(committed);
    if (!committed)
        ++version_; // the data sets read the table again
}

void SharedTable::restorePending(const Pager::Pending& pending) {
    file_->restorePending(pending);
    ++version_;
}

SharedTable::~SharedTable() = default;

const SecondaryIndex* SharedTable::index(std::string_view name) const {
    for (const auto& index : indexes())
        if (sys::equalsNoCase(index->definition().name, name))
            return index.get();
    return nullptr;
}

void SharedTable::addIndex(const IndexDef& def) {
    openIndexes(); // before the change: they follow it
    joinTransaction();
    indexes_.push_back(SecondaryIndex::create(*file_, def));
    ++version_;
}

RecordPos SharedTable::insert(Record& record) {
    openIndexes(); // before the change: they follow it
    joinTransaction();
    const RecordPos pos = file_->insert(record);
    ++version_;
    return pos;
}

RecordPos SharedTable::update(RecordPos pos, const Record& record) {
    openIndexes(); // before the change: they follow it
    joinTransaction();
    const RecordPos moved = file_->update(pos, record);
    ++version_;
    return moved;
}

void SharedTable::remove(RecordPos pos) {
    openIndexes(); // before the change: they follow it
    joinTransaction();
    file_->remove(pos);
    ++version_;
}

void SharedTable::empty() {
    openIndexes(); // before the change: they follow it
    joinTransaction();
    file_->empty();
    ++version_;
}

void SharedTable::addFields(const std::vector<FieldDef>& fields) {
    if (const auto state = transaction_.lock(); state && state->depth() > 0)
        throw DbError(file_->path(), "a table's layout cannot change inside a save");
    openIndexes();
    file_->addFields(fields);
    ++version_;
}

namespace {

// A file's status and the checksum of its header (its first headerSize bytes, as the
// header's own size field gives them), from one open of the file; none when it cannot
// be read.
struct HeaderStamp {
    struct stat st {};
    std::uint32_t checksum = 0;
};

// A file opened for reading, closed when it goes; fd is -1 when it cannot be opened.
struct ReadOnlyFile {
    explicit ReadOnlyFile(const std::filesystem::path& path)
        : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile() {
        if (fd >= 0)
            ::close(fd);
    }
    const int fd;
};

bool readFully(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got =
            ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::optional<HeaderStamp> headerStamp(const std::filesystem::path& path,
                                       int (*status)(int fd, struct stat* out) = nullptr) {
    const ReadOnlyFile file(path);
    const int fd = file.fd;
    if (fd < 0)
        return std::nullopt;
    HeaderStamp out;
    if ((status ? status(fd, &out.st) : ::fstat(fd, &out.st)) != 0 || out.st.st_size < 4)
        return std::nullopt;
    const auto size = static_cast<std::uint64_t>(out.st.st_size);
    // One read takes the whole header of every table and index file the program writes.
    std::array<std::uint8_t, 4096> first{};
    const std::size_t head = static_cast<std::size_t>(std::min<std::uint64_t>(size, first.size()));
    if (!readFully(fd, 0, std::span(first).first(head)))
        return std::nullopt;
    const std::size_t headerSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, first[2] | (first[3] << 8)));
    if (headerSize <= head) {
        out.checksum = crc32(std::span(first).first(headerSize));
        return out;
    }
    std::vector<std::uint8_t> header(headerSize);
    if (!readFully(fd, 0, header))
        return std::nullopt;
    out.checksum = crc32(header);
    return out;
}

// A digest of the bytes [begin, end) of a file (four lanes of 64-bit multiply-rotate
// rounds over its 8-byte words, then its last bytes); none when they cannot be read.
std::optional<std::uint64_t> rangeDigest(int fd, std::uint64_t begin, std::uint64_t end) {
    constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87u, kPrime2 = 0xC2B2AE3D27D4EB4Fu;
    const auto round = [](std::uint64_t lane, std::uint64_t word) {
        lane += word * kPrime2;
        return ((lane << 31) | (lane >> 33)) * kPrime1;
    };
    std::array<std::uint64_t, 4> lanes{1, kPrime1, kPrime2, begin};
    std::vector<std::uint8_t> chunk(
        static_cast<std::size_t>(std::min<std::uint64_t>(end - begin, 1 << 20)));
    std::uint64_t tail = 0;
    for (std::uint64_t at = begin; at < end;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(end - at, chunk.size()));
        if (!readFully(fd, at, std::span(chunk).first(want)))
            return std::nullopt;
        std::size_t i = 0;
        for (; i + 32 <= want; i += 32)
            for (std::size_t lane = 0; lane < 4; ++lane) {
                std::uint64_t word = 0;
                std::memcpy(&word, chunk.data() + i + 8 * lane, 8);
                lanes[lane] = round(lanes[lane], word);
            }
        for (; i < want; ++i) // only at the end: every chunk but the last is whole
            tail = round(tail, chunk[i]);
        at += want;
    }
    std::uint64_t out = round(end - begin, tail);
    for (const std::uint64_t lane : lanes)
        out = round(out, lane);
    return out;
}

// A digest of a file's whole content, never 0; 0 when it cannot be read. It tells a
// file another hand wrote from the one the engine left where the file's times cannot
// (they move in whole seconds, or the file system keeps no change time). A large file
// is read in four parts at once (a table of 200 000 operations is 100 MB).
std::uint64_t contentDigest(const std::filesystem::path& path) {
    const ReadOnlyFile file(path);
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0)
        return 0;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    constexpr std::uint64_t kPartSize = 8 << 20;
    const std::size_t parts = size < 2 * kPartSize ? 1 : 4;
    const std::uint64_t each = size / parts / 32 * 32;
    std::vector<std::optional<std::uint64_t>> digests(parts);
    {
        std::vector<std::jthread> helpers;
        for (std::size_t part = 1; part < parts; ++part)
            helpers.emplace_back([&, part] {
                digests[part] =
                    rangeDigest(file.fd, part * each, part + 1 == parts ? size : (part + 1) * each);
            });
        digests[0] = rangeDigest(file.fd, 0, parts == 1 ? size : each);
    }
    std::uint64_t out = size;
    for (const auto& digest : digests) {
        if (!digest)
            return 0;
        out = (out ^ *digest) * 0x9E3779B185EBCA87u;
    }
    // One byte past the size read: a file grown while it was read is not taken as read.
    std::uint8_t past = 0;
    return ::pread(file.fd, &past, 1, static_cast<off_t>(size)) == 0 ? out | 1 : 0;
}

} // namespace

// The stamps of the indexes last found agreeing with their tables, by the index's file
// name in the folder, read from the folder's check file at the first use and written
// back (whole, under a temporary name first) whenever one is added. The file ends with
// a checksum line: a file cut short or changed by hand is ignored, and every index is
// checked then.
//
// A file's part of a stamp: its size, modification time, header checksum, status-change
// time and identity, and a digest of its whole content where those cannot tell another
// hand's write from the engine's own: on a file system that keeps no status-change time
// (keepsChangeTimes), and where the times are whole seconds and the file changed within
// the last two, so that a copy put over it in the same second would leave them as they
// are. The engine's own write is then known by its content, without waiting for the
// clock; the digest is read again only for a stamp that holds one.
struct Session::CheckedIndexes {
    // A stamp: the data file's part, the X file's and the Y file's.
    struct Stamp {
        std::filesystem::path yPath;
        std::vector<std::uint64_t> files; // kPartSize values per file
    };
    // What the trust of one table's indexes took of its data file, once for all of them.
    struct Table {
        std::size_t known = 0;  // indexes found agreeing by their stamps
        bool byContent = false; // a digest was read to trust one
        std::optional<std::vector<std::uint64_t>> dbPart;
        std::optional<std::uint64_t> dbDigest;
    };

    std::filesystem::path dir;
    io::Vfs* vfs = &io::realVfs(); // the session's file layer
    FileTimes model;
    bool loaded = false;
    std::size_t checks = 0; // indexes not known agreeing when opened
    std::optional<bool> keepsTimes;
    std::map<std::string, Stamp> stamps;

    static constexpr const char* kMagic = "FARMIDX3";
    static constexpr std::size_t kPartSize = 7; // the last: the content's digest, or 0
    static constexpr std::size_t kStampSize = 3 * kPartSize;

    bool timesTell() {
        if (!keepsTimes)
            keepsTimes = model.keepsChangeTimes ? *model.keepsChangeTimes : keepsChangeTimes(dir);
        return *keepsTimes;
    }

    // A file's size, modification time, header checksum, status-change time and identity,
    // with 0 for its digest; empty when it cannot be read.
    std::vector<std::uint64_t> statusPart(const std::filesystem::path& path) const {
        const auto read = headerStamp(path, model.status);
        if (!read)
            return {};
        const struct stat& st = read->st;
        return {static_cast<std::uint64_t>(st.st_size),
                static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                    static_cast<std::uint64_t>(st.st_mtim.tv_nsec),
                read->checksum,
                static_cast<std::uint64_t>(st.st_ctim.tv_sec) * 1000000000u +
                    static_cast<std::uint64_t>(st.st_ctim.tv_nsec),
                static_cast<std::uint64_t>(st.st_dev),
                static_cast<std::uint64_t>(st.st_ino),
                0};
    }
    // A file's part as the engine leaves it: with its digest where the times cannot tell
    // (`mayDigest` false: empty then).
    std::vector<std::uint64_t> partToKeep(const std::filesystem::path& path, bool mayDigest) {
        const auto read = headerStamp(path, model.status);
        if (!read)
            return {};
        const bool timesVouch = timesTell() && (!coarseTimes(read->st) || settled(read->st));
        if (!timesVouch && !mayDigest)
            return {};
        std::vector<std::uint64_t> part = statusPart(path);
        if (!part.empty() && !timesVouch && (part[kPartSize - 1] = contentDigest(path)) == 0)
            return {};
        return part;
    }

    std::filesystem::path file() const { return dir / kIndexCheckFile; }
    // The index's name in the folder; "" for one elsewhere (not kept in the file).
    std::string nameOf(const std::filesystem::path& path) const {
        if (path.has_filename() && path.parent_path() == dir) { // as the session names them
            const std::string name = path.filename().string();
            return name == "." || name == ".." ? std::string() : name;
        }
        const auto relative = std::filesystem::absolute(path).lexically_normal().lexically_relative(
            std::filesystem::absolute(dir).lexically_normal());
        const std::string name = relative.string();
        return relative.has_parent_path() || name.empty() || name == "." || name == ".."
                   ? std::string()
                   : name;
    }
    std::string encode() const {
        std::ostringstream out;
        out << kMagic << '\n';
        for (const auto& [name, stamp] : stamps) {
            out << name << '\t' << stamp.yPath.filename().string();
            for (const std::uint64_t v : stamp.files)
                out << ' ' << v;
            out << '\n';
        }
        return withChecksumLine(out.str());
    }
    void load() {
        if (loaded)
            return;
        loaded = true;
        std::string text;
        try {
            if (const auto in = io::File::openIfExists(file(), O_RDONLY, *vfs)) {
                const std::vector<std::uint8_t> bytes = in->readAll();
                text.assign(bytes.begin(), bytes.end());
            }
        } catch (const DbError&) {
            return; // a cache: without it every index is checked
        }
        const auto body = checkedBody(text);
        if (!body || text.compare(0, 9, std::string(kMagic) + "\n") != 0)
            return;
        // Parsed in place: a line is "name<TAB>yName v v v ..." (kStampSize values).
        std::map<std::string, Stamp> read;
        std::string_view rest = body->substr(9);
        while (!rest.empty()) {
            const std::size_t eol = rest.find('\n');
            const std::string_view line = rest.substr(0, eol);
            rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
            const std::size_t tab = line.find('\t');
            if (tab == std::string_view::npos)
                return;
            std::string_view fields = line.substr(tab + 1);
            const std::size_t space = fields.find(' ');
            Stamp stamp;
            stamp.yPath = dir / std::string(fields.substr(0, space));
            fields = space == std::string_view::npos ? std::string_view() : fields.substr(space);
            while (!fields.empty()) {
                fields.remove_prefix(std::min(fields.find_first_not_of(' '), fields.size()));
                if (fields.empty())
                    break;
                std::uint64_t v = 0;
                const auto [stop, error] =
                    std::from_chars(fields.data(), fields.data() + fields.size(), v);
                if (error != std::errc())
                    return;
                stamp.files.push_back(v);
                fields.remove_prefix(static_cast<std::size_t>(stop - fields.data()));
            }
            if (stamp.files.size() != kStampSize)
                return;
            read[std::string(line.substr(0, tab))] = std::move(stamp);
        }
        stamps = std::move(read);
    }
    void save() const {
        const std::filesystem::path temporary = file().string() + ".tmp";
        const std::string text = encode();
        try {
            io::File::open(temporary, O_WRONLY | O_CREAT | O_TRUNC, *vfs)
                .writeAll(0, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
            vfs->rename(temporary, file());
        } catch (const DbError&) { // a cache: without it every index is checked again
        }
    }
    // Whether the index is known agreeing with its table: every file as its stamp holds
    // it, its content too where the stamp holds a digest.
    bool trusts(Table& table, const std::filesystem::path& dbPath,
                const std::filesystem::path& xPath) {
        load();
        const auto known = stamps.find(nameOf(xPath));
        if (known == stamps.end() || known->first.empty())
            return false;
        const std::filesystem::path yPath = xPath.parent_path() / known->second.yPath.filename();
        const std::vector<std::uint64_t>& kept = known->second.files;
        for (std::size_t at = 0; at < kStampSize; at += kPartSize) {
            const bool data = at == 0;
            const std::filesystem::path& path = data ? dbPath : at == kPartSize ? xPath : yPath;
            std::vector<std::uint64_t> now;
            if (data && !table.dbPart)
                table.dbPart = statusPart(dbPath);
            const std::vector<std::uint64_t>& status =
                data ? *table.dbPart : (now = statusPart(path));
            if (status.empty() || !std::equal(status.begin(), status.end() - 1, kept.begin() + at))
                return false;
            if (const std::uint64_t digest = kept[at + kPartSize - 1]; digest != 0) {
                if (data && !table.dbDigest)
                    table.dbDigest = contentDigest(dbPath);
                if ((data ? *table.dbDigest : contentDigest(path)) != digest)
                    return false;
                table.byContent = true;
            }
        }
        return true;
    }
    // Keeps the stamps of a table's indexes, found agreeing; `onlyByTimes`: only those
    // whose files the times vouch for now (a stamp that needed its content read is then
    // kept as it is).
    void remember(const std::filesystem::path& dbPath,
                  const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& files,
                  bool onlyByTimes = false) {
        // A change still in its journal (a commit that could not be undone) leaves the
        // files to be restored: nothing about them is known then.
        if (Pager::journalPresent(companionPath(dbPath, ".jnl")))
            return;
        load();
        bool changed = false;
        const std::vector<std::uint64_t> dbPart = partToKeep(dbPath, !onlyByTimes);
        for (const auto& [xPath, yPath] : files) {
            const std::string name = nameOf(xPath);
            if (name.empty() || dbPart.empty())
                continue;
            Stamp stamp{yPath, dbPart};
            for (const auto& path : {xPath, yPath}) {
                const std::vector<std::uint64_t> part = partToKeep(path, !onlyByTimes);
                stamp.files.insert(stamp.files.end(), part.begin(), part.end());
            }
            if (stamp.files.size() != kStampSize)
                continue;
            auto& kept = stamps[name];
            if (kept.files != stamp.files || kept.yPath.filename() != stamp.yPath.filename()) {
                kept = std::move(stamp);
                changed = true;
            }
        }
        if (changed)
            save();
    }
};

namespace {

// What shows any change of a data file, by this process or another: its settled stamp
// (identity, size and times) and a checksum of its header (record and block counts).
// Empty when the file cannot be read, or when it changed so lately that a change made
// now could leave both times as they are (they move in clock ticks).
std::vector<std::uint64_t> blockMapStamp(const std::filesystem::path& path) {
    const auto read = headerStamp(path);
    std::vector<std::uint64_t> stamp = read ? settledStamp(read->st) : std::vector<std::uint64_t>{};
    if (!stamp.empty())
        stamp.push_back(read->checksum);
    return stamp;
}

// The file a path names now (device, inode); none when it cannot be looked at. A table
// whose data file the path no longer names had its files put back by another hand (a
// restore from a backup) while it was open.
std::optional<std::pair<std::uint64_t, std::uint64_t>>
identityOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return std::pair{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

} // namespace

// The maps of a table's data file and of its index files, by the file's path.
struct Session::KeptBlockMaps {
    struct Kept {
        std::vector<std::uint64_t> stamp;
        ChainMap map;
    };
    using Files = std::vector<std::pair<std::filesystem::path, Kept>>;
    std::map<std::filesystem::path, Kept> byPath;

    // The map of a file being let go, added to `out` when the file is settled.
    static void keep(Files& out, const std::filesystem::path& file, std::optional<ChainMap> map) {
        try {
            auto stamp = map ? blockMapStamp(file) : std::vector<std::uint64_t>{};
            if (!stamp.empty())
                out.emplace_back(file, Kept{std::move(stamp), std::move(*map)});
        } catch (const std::exception&) { // a cache: the next open walks the chain
        }
    }

    // Every map of a table being let go (before it closes its files).
    static Files of(const SharedTable& table) {
        Files out;
        keep(out, table.file().path(), table.file().blockMap());
        for (const auto& index : table.openedIndexes())
            keep(out, index->xPath(), index->chainMap());
        return out;
    }

    // The map kept for a file just opened, when the file is as it was then.
    std::optional<ChainMap> take(const std::filesystem::path& file) {
        const auto kept = byPath.find(file);
        if (kept == byPath.end())
            return std::nullopt;
        std::optional<ChainMap> map;
        try {
            if (kept->second.stamp == blockMapStamp(file))
                map = std::move(kept->second.map);
        } catch (const std::exception&) {
        }
        byPath.erase(kept);
        return map;
    }
};

Session::Session(std::filesystem::path directory, Durability durability, io::Vfs* vfs)
    : directory_(std::move(directory)), durability_(durability), vfs_(vfs),
      transaction_(std::make_shared<SessionTransactionState>()),
      verified_(std::make_shared<CheckedIndexes>()), blockMaps_(std::make_shared<KeptBlockMaps>()),
      folder_(std::make_shared<FolderNames>(directory_, vfs == nullptr)) {
    verified_->dir = directory_;
    if (vfs_)
        verified_->vfs = vfs_;
}

Session::~Session() = default;

std::filesystem::path Session::tablePath(std::string_view name) const {
    const std::filesystem::path named = withDbExtension(std::string(name));
    return findInFolder(folder_.get(), directory_ / named.parent_path(), named.filename().string());
}

std::shared_ptr<SharedTable> Session::openByName(std::string_view name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second.lock();
}

bool Session::exists(std::string_view name) const {
    if (openByName(name))
        return true;
    std::error_code ec;
    if (std::filesystem::is_regular_file(tablePath(name), ec))
        return true;
    // A listing that another process kept is checked against the folder before a table
    // is taken for missing.
    return folder_->listAgain() && std::filesystem::is_regular_file(tablePath(name), ec);
}

std::shared_ptr<SharedTable> Session::open(std::string_view name) {
    if (auto shared = openByName(name))
        return shared;
    const std::filesystem::path path = tablePath(name);
    if (auto shared = open_[path].lock()) {
        byName_[std::string(name)] = shared;
        return shared;
    }
    auto file = TableFile::open(path, {.writable = true,
                                       .durability = durability_,
                                       .textCodePage = textCodePageOf(path),
                                       .folder = folder_,
                                       .vfs = vfs_});
    if (codePageNotice_ && file->codec().codePage() != file->header().codePage)
        codePageNotice_(file->path(), file->header().codePage);
    if (auto map = vfs_ ? std::nullopt : blockMaps_->take(file->path()))
        file->adoptBlockMap(std::move(*map));
    const std::filesystem::path dbPath = file->path();
    // The indexes found agreeing by their stamps when they are opened (the data file's
    // part taken once for all of them).
    const auto trusting = std::make_shared<CheckedIndexes::Table>();
    auto trusted = [checked = verified_, trusting, dbPath](const std::filesystem::path& xPath) {
        const bool known = checked->trusts(*trusting, dbPath, xPath);
        trusting->known += known ? 1 : 0;
        checked->checks += known ? 0 : 1;
        return known;
    };
    std::function<void(SecondaryIndex&)> opened;
    if (!vfs_)
        opened = [maps = std::weak_ptr<KeptBlockMaps>(blockMaps_)](SecondaryIndex& index) {
            if (const auto keeper = maps.lock())
                if (auto map = keeper->take(index.xPath()))
                    index.offerChainMap(std::move(*map));
        };
    auto* table = new SharedTable(
        std::move(file),
        [this](const std::string& line) {
            log_.push_back(line);
            if (logListener_)
                logListener_(line);
        },
        std::move(trusted), transaction_,
        indexCatalogue_ ? indexCatalogue_(dbPath.stem().string()) : std::vector<IndexDef>{},
        std::move(opened));
    // When the last cursor lets the table go, its indexes agree with it: remember the
    // files as they are then, unless every index was known agreeing when opened and the
    // files have not changed since the table was (their stamps are the ones kept). A table
    // whose indexes were never opened was not changed: nothing to remember.
    std::weak_ptr<CheckedIndexes> memo = verified_;
    std::weak_ptr<KeptBlockMaps> maps = vfs_ ? nullptr : blockMaps_;
    const std::uint64_t openedAt = table->file().pager().changeCount();
    const auto openedAs = identityOf(dbPath);
    std::shared_ptr<SharedTable> shared(table, [memo, maps, dbPath, trusting, openedAt,
                                                openedAs](SharedTable* closing) {
        // Files put in place of the table's while it was open were never looked at:
        // nothing about them is kept.
        if (identityOf(dbPath) != openedAs) {
            delete closing;
            return;
        }
        const auto& indexes = closing->openedIndexes();
        const bool allKnown = trusting->known == indexes.size();
        const bool asOpened = allKnown && closing->file().pager().changeCount() == openedAt;
        std::vector<std::pair<std::filesystem::path, std::filesystem::path>> files;
        for (const auto& index : indexes)
            files.emplace_back(index->xPath(), index->yPath());
        auto kept = maps.expired() ? KeptBlockMaps::Files{} : KeptBlockMaps::of(*closing);
        delete closing;
        if (auto keeper = maps.lock())
            for (auto& [keptPath, map] : kept)
                keeper->byPath[keptPath] = std::move(map);
        // Stamps that needed the files' content read are kept by their times instead
        // once these tell, so that later opens need not read it again.
        const bool byTimesNow = asOpened && trusting->byContent;
        if (auto verified = (asOpened && !byTimesNow) || files.empty() ? nullptr : memo.lock()) {
            try {
                verified->remember(dbPath, files, byTimesNow);
            } catch (const std::exception&) { // a cache: the next open checks again
            }
        }
    });
    open_[path] = shared;
    byName_[std::string(name)] = shared;
    return shared;
}

std::size_t Session::indexesChecked() const {
    return verified_->checks;
}

void Session::modelFileTimes(const FileTimes& model) {
    verified_->model = model;
    verified_->keepsTimes.reset();
}

std::shared_ptr<const TableFile> Session::layout(std::string_view name) {
    if (auto shared = openByName(name))
        return std::shared_ptr<const TableFile>(shared, &shared->file());
    const std::filesystem::path path = tablePath(name);
    if (auto shared = open_[path].lock())
        return std::shared_ptr<const TableFile>(shared, &shared->file());
    return TableFile::open(path, {.writable = false,
                                  .durability = durability_,
                                  .layoutOnly = true,
                                  .mayRecover = true,
                                  .textCodePage = textCodePageOf(path),
                                  .folder = folder_,
                                  .vfs = vfs_});
}

std::function<int(int named)> Session::textCodePageOf(const std::filesystem::path& dbPath) const {
    if (!codePageCatalogue_)
        return nullptr;
    return [catalogue = codePageCatalogue_, table = dbPath.stem().string()](int named) {
        return catalogue(table, named);
    };
}

std::shared_ptr<SharedTable> Session::create(std::string_view name, const TableSchema& schema,
                                             const std::vector<IndexDef>& indexes) {
    const std::filesystem::path path = tablePath(name);
    TableFile::create(path, schema, {.writable = true, .durability = durability_, .vfs = vfs_});
    auto shared = open(name);
    for (const auto& def : indexes)
        shared->addIndex(def);
    return shared;
}

void Session::beginTransaction(TransactionKind kind) {
    SessionTransactionState& state = *transaction_;
    SessionTransactionState::Level& begun = state.levels.emplace_back();
    begun.edit = kind == TransactionKind::Edit;
    const std::size_t level = state.depth() - 1;
    if (level == 0 || !state.endsAlone(level))
        return;
    begun.joined = state.tables.size();
    for (const auto& table : state.tables)
        begun.pending.push_back(table->file().pager().pending());
}

bool Session::inTransaction() const {
    return transaction_->depth() > 0;
}

void Session::commitTransaction() {
    SessionTransactionState& state = *transaction_;
    if (state.depth() == 0)
        return;
    const std::size_t level = state.depth() - 1;
    if (state.levels[level].spoilt) {
        goBackTo(level);
        state.levels.pop_back();
        throw DbError(directory_, "the save was undone: a part of it had failed");
    }
    state.levels.pop_back();
    if (level == 0)
        endTransaction(true); // the outermost transaction writes
}

void Session::rollbackTransaction() noexcept {
    SessionTransactionState& state = *transaction_;
    if (state.depth() == 0)
        return;
    std::size_t level = state.depth() - 1;
    while (!state.endsAlone(level))
        --level;
    if (level + 1 < state.depth())
        state.levels[level].spoilt = true; // it cannot commit a part of the save
    goBackTo(level);
    state.levels.pop_back();
}

// Drops every change made since the transaction of that level began: those of the tables
// joined since go with them; the others go back to their pending changes then.
void Session::goBackTo(std::size_t level) noexcept {
    SessionTransactionState& state = *transaction_;
    if (level == 0) {
        try {
            endTransaction(false);
        } catch (...) { // dropping changes reports nothing
        }
        return;
    }
    const SessionTransactionState::Level& begun = state.levels[level];
    for (std::size_t i = 0; i < state.tables.size(); ++i) {
        try {
            if (i < begun.joined)
                state.tables[i]->restorePending(*begun.pending[i]);
            else
                state.tables[i]->endTransaction(false);
        } catch (const std::exception&) {
            // a pager that could not be restored refuses further use and says so then
        }
    }
    state.tables.resize(std::min(state.tables.size(), begun.joined));
}

// Ends the tables' part in the transaction: committed all together, or every change
// dropped.
void Session::endTransaction(bool commit) {
    SessionTransactionState& state = *transaction_;
    std::vector<std::shared_ptr<SharedTable>> tables = std::move(state.tables);
    state.tables.clear();
    const auto dropAll = [&] {
        for (const auto& table : tables) {
            try {
                table->endTransaction(false);
            } catch (const std::exception&) {
                // a pager that could not be restored refuses further use and says so then
            }
        }
    };
    if (!commit) {
        dropAll();
        return;
    }
    std::vector<GroupMember> members;
    for (const auto& table : tables)
        members.push_back({&table->file().pager(), &table->file().lock()});
    try {
        commitGroup(members, directory_, durability_, vfs_ ? *vfs_ : io::realVfs());
    } catch (...) {
        dropAll();
        throw;
    }
    for (const auto& table : tables)
        table->endTransaction(true);
}

RecoveryReport Session::recoverInterruptedChanges() {
    RecoveryReport report = recoverFolder(directory_, vfs_ ? *vfs_ : io::realVfs());
    for (auto* names : {&report.restored, &report.leftAsFound, &report.unreadable})
        std::sort(names->begin(), names->end());
    return report;
}

} // namespace db
