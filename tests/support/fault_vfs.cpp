/*
 * Wraps the real file layer so that each call on a file or the folder first passes through
 * FaultVfs, which counts calls and disk-changing steps and may throw an injected fault, cut the
 * power or end the process. File handles report each write and truncation as an unsynced change of
 * a numbered node, and a file sync makes the file's whole real content that node's durable image.
 * Names map to nodes twice, as the running system sees them and as the disk holds them, with name
 * changes queued until a folder sync. On a cut, powerGoes lands a seeded share of the queued
 * changes on the durable images, and restart rewrites the folder from them.
 */
#include "support/fault_vfs.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using db::io::FileHandle;

namespace testenv {

namespace {

constexpr std::uint64_t kSector = 512;

std::vector<std::uint8_t> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A handle that reports to the layer; node_ is -1 for a folder. Size and reads pass only through
// call, so they can fail or meet a cut power but never count as steps.
class FaultFile final : public FileHandle {
public:
    FaultFile(std::unique_ptr<FileHandle> real, fs::path path, int node, FaultVfs& vfs)
        : real_(std::move(real)), path_(std::move(path)), node_(node), vfs_(vfs) {}

    std::uint64_t size() const override {
        vfs_.call(path_);
        return real_->size();
    }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        vfs_.call(path_);
        return real_->readAt(offset, out);
    }
    // The step comes before the real write, so a cut at this step sees the write as in flight and
    // leaves the real file untouched; the change is queued only once written, and a kill in
    // stepDone leaves the write done.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        vfs_.step(path_, {node_, offset, bytes.data(), bytes.size()});
        real_->writeAt(offset, bytes);
        vfs_.written(node_, offset, bytes);
        vfs_.stepDone();
    }
    void truncate(std::uint64_t size) override {
        vfs_.step(path_);
        real_->truncate(size);
        vfs_.truncated(node_, size);
        vfs_.stepDone();
    }
    void sync() override {
        if (node_ < 0) { // a folder
            vfs_.syncDirectory(path_);
            return;
        }
        vfs_.step(path_); // the layer keeps the disk's content itself: no real flush
        vfs_.synced(node_, readWhole(path_));
        vfs_.stepDone();
    }

private:
    std::unique_ptr<FileHandle> real_;
    fs::path path_;
    int node_;
    FaultVfs& vfs_;
};

} // namespace

// Each regular file already in the folder gets a node whose durable image is its present content.
FaultVfs::FaultVfs(fs::path dir) : dir_(std::move(dir)) {
    for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.is_regular_file())
            nodeOf(entry.path().filename().string());
}

FaultVfs::~FaultVfs() = default;

std::string FaultVfs::nameOf(const fs::path& path) const {
    return path.filename().string();
}

// The file of that name as the system sees it; one this layer has not seen yet (made
// by other means) counts as on the disk.
int FaultVfs::nodeOf(const std::string& name) {
    if (const auto it = names_.find(name); it != names_.end())
        return it->second;
    const int node = nextNode_++;
    names_[name] = node;
    durableNames_[name] = node;
    durable_[node] = readWhole(dir_ / name);
    return node;
}

// Node -1 drops the name from the live map; either way the change joins the ordered queue, of
// which a cut keeps a leading run.
void FaultVfs::changeName(const std::string& name, int node) {
    if (node < 0)
        names_.erase(name);
    else
        names_[name] = node;
    unsyncedNames_.push_back({name, node});
}

// Once the power is cut every call throws PowerCut. The count is at least 1 after incrementing, so
// a failAt_ of 0 never matches; failCall(2) at count 5 sets 7, failing the second call from then.
void FaultVfs::call(const fs::path& path) {
    if (dead_)
        throw PowerCut(path, "the power is off");
    if (++calls_ == failAt_)
        throw db::DbError(path, "injected fault");
}

// Every step is also a call, so it can fail first. cutPowerAt(1, s) at 10 steps cuts the power at
// step 11, after powerGoes has drawn the disk.
void FaultVfs::step(const fs::path& path, const Write& write) {
    call(path);
    if (++steps_ != cutAt_)
        return;
    powerGoes(write);
    dead_ = true;
    throw PowerCut(path, "the power went");
}

// _exit skips unwinding and destructors, so nothing after the step runs.
void FaultVfs::stepDone() {
    if (steps_ == killAt_)
        ::_exit(99);
}

void FaultVfs::synced(int node, std::vector<std::uint8_t> content) {
    durable_[node] = std::move(content);
    unsynced_.erase(node);
}

void FaultVfs::written(int node, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    unsynced_[node].push_back({offset, {bytes.begin(), bytes.end()}, std::nullopt, false});
}

void FaultVfs::truncated(int node, std::uint64_t size) {
    unsynced_[node].push_back({0, {}, size, false});
}

// One unsynced change as the disk keeps it: a truncation whole or not at all, a write's
// sectors each or not (of the write in flight only a run of its bytes: from its start,
// up to its end, or within it).
void FaultVfs::land(std::vector<std::uint8_t>& content, const Change& change,
                    std::mt19937& rng) const {
    if (change.size) {
        if (rng() % 2)
            content.resize(static_cast<std::size_t>(*change.size));
        return;
    }
    const std::uint64_t length = change.bytes.size();
    std::uint64_t from = 0, to = length;
    // Three shapes of torn run. With 10 bytes: shape 0 keeps a prefix [0, k), shape 1 a suffix [k,
    // 10), shape 2 any run [a, b) within.
    if (change.inFlight) {
        const unsigned shape = rng() % 3;
        from = shape == 0 ? 0 : rng() % (length + 1);
        to = shape == 1 ? length : from + rng() % (length - from + 1);
    }
    const std::uint64_t end = change.offset + to;
    for (std::uint64_t at = change.offset + from; at < end;) {
        // Pieces end at the next sector boundary or the run's end; a write at offset 500 of 100
        // bytes splits into 500–512 and 512–600, each kept with even odds, growing the image with
        // zeros when it is too short.
        const std::uint64_t next = std::min(end, (at / kSector + 1) * kSector);
        if (rng() % 2) {
            if (content.size() < next)
                content.resize(static_cast<std::size_t>(next));
            std::copy(change.bytes.begin() + static_cast<std::ptrdiff_t>(at - change.offset),
                      change.bytes.begin() + static_cast<std::ptrdiff_t>(next - change.offset),
                      content.begin() + static_cast<std::ptrdiff_t>(at));
        }
        at = next;
    }
}

// All draws come in turn from one generator seeded with seed_, so the same seed and the same
// queues give the same disk. The in-flight write joins its file's queue last.
void FaultVfs::powerGoes(const Write& inFlight) {
    if (seed_ == 0)
        return; // nothing unsynced reaches the disk
    std::mt19937 rng(seed_);
    if (inFlight.node >= 0 && inFlight.length > 0)
        unsynced_[inFlight.node].push_back({inFlight.offset,
                                            {inFlight.bytes, inFlight.bytes + inFlight.length},
                                            std::nullopt,
                                            true});
    for (auto& [node, changes] : unsynced_)
        for (const Change& change : changes)
            land(durable_[node], change, rng);
    unsynced_.clear();
    // A leading run of 0 up to all queued name changes is kept; with 3 queued, 0, 1, 2 or 3.
    const std::size_t kept = rng() % (unsyncedNames_.size() + 1);
    for (std::size_t i = 0; i < kept; ++i) {
        const NameChange& change = unsyncedNames_[i];
        if (change.node < 0)
            durableNames_.erase(change.name);
        else
            durableNames_[change.name] = change.node;
    }
    unsyncedNames_.clear();
}

// A folder opens as node -1 with no step, and a missing file without O_CREAT gives null with none.
// Creating is a step before the real open, giving a fresh node with an empty durable image and a
// queued name; an existing file opened with O_TRUNC queues a truncation to 0 without a step of its
// own.
std::unique_ptr<FileHandle> FaultVfs::open(const fs::path& path, int flags) {
    call(path);
    if (flags & O_DIRECTORY) {
        auto real = db::io::realVfs().open(path, flags);
        return real ? std::make_unique<FaultFile>(std::move(real), path, -1, *this) : nullptr;
    }
    const std::string name = nameOf(path);
    std::error_code error;
    const bool existed = fs::exists(path, error);
    if (!existed && !(flags & O_CREAT))
        return nullptr;
    const bool creates = !existed;
    if (creates)
        step(path);
    auto real = db::io::realVfs().open(path, flags);
    int node = -1;
    if (creates) {
        node = nextNode_++;
        durable_[node] = {};
        changeName(name, node);
    } else {
        node = nodeOf(name);
        if (flags & O_TRUNC)
            truncated(node, 0);
    }
    if (creates)
        stepDone();
    return std::make_unique<FaultFile>(std::move(real), path, node, *this);
}

bool FaultVfs::remove(const fs::path& path) {
    step(path);
    const bool removed = db::io::realVfs().remove(path);
    // The step counts even when nothing was removed; only a real removal queues the name change.
    if (removed)
        changeName(nameOf(path), -1);
    stepDone();
    return removed;
}

void FaultVfs::rename(const fs::path& from, const fs::path& to) {
    step(from);
    // The node is looked up before the real rename, while the old name still holds it.
    const int node = nodeOf(nameOf(from));
    db::io::realVfs().rename(from, to);
    changeName(nameOf(from), -1);
    changeName(nameOf(to), node);
    stepDone();
}

void FaultVfs::syncDirectory(const fs::path& dir) {
    step(dir);
    durableNames_ = names_;
    unsyncedNames_.clear();
    stepDone();
}

// Removing every live name first makes files whose creation never reached the disk vanish; each
// durable name is then rewritten from its image. The call and step counts keep running and seed_
// stays.
void FaultVfs::restart() {
    for (const auto& [name, node] : names_)
        fs::remove(dir_ / name);
    for (const auto& [name, node] : durableNames_) {
        fs::remove(dir_ / name);
        const auto& content = durable_[node];
        std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
    }
    names_ = durableNames_;
    unsynced_.clear();
    unsyncedNames_.clear();
    dead_ = false;
    cutAt_ = killAt_ = failAt_ = 0;
}

} // namespace testenv
