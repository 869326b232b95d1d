#include "platform/db/block_index.h"

#include "platform/db/data_block.h"
#include "platform/db/file_blocks.h"

#include <algorithm>
#include <cstring>

namespace db {

namespace {

// The index blocks the file holds now, as far as they go (at most `length` bytes).
std::vector<std::uint8_t> blocksOnFile(const Pager& pager, int file, const TableHeader& h,
                                       std::size_t length) {
    const std::uint64_t size = pager.size(file);
    if (size <= h.headerSize)
        return {};
    const auto blockSize = static_cast<std::uint64_t>(h.blockSize());
    std::uint64_t available = (size - h.headerSize) / blockSize * blockSize;
    available = std::min<std::uint64_t>(available, length);
    return pager.read(file, h.headerSize, static_cast<std::size_t>(available), CachePages::Pass);
}

// The index blocks of one file read a few at a time: a level's blocks mostly follow one
// another on the file, and one read of several costs less than a read of each, while the
// window, reused, stays a few pages of memory.
class IndexWindow {
public:
    IndexWindow(const Pager& pager, int index, const TableHeader& ih, std::size_t available)
        : pager_(pager), index_(index), ih_(ih), available_(available),
          blockSize_(static_cast<std::size_t>(ih.blockSize())),
          span_(std::max<std::size_t>(1, kWindowBytes / blockSize_)) {}

    // The entries of index block `number`; none when the number is out of range or the
    // block's count does not fit.
    std::optional<std::span<const std::uint8_t>> entries(std::size_t number) {
        if (number == 0 || number > available_)
            return std::nullopt;
        if (number < first_ || number >= first_ + count_) {
            first_ = number;
            count_ = std::min(span_, available_ - number + 1);
            bytes_.resize(count_ * blockSize_);
            pager_.read(index_,
                        ih_.headerSize + (number - 1) * static_cast<std::uint64_t>(blockSize_),
                        bytes_, CachePages::Pass);
        }
        const std::uint8_t* block = bytes_.data() + (number - first_) * blockSize_;
        const std::size_t count = recordsInBlock(block, ih_.recordSize);
        if (count > static_cast<std::size_t>(ih_.recordsPerBlock()))
            return std::nullopt;
        return std::span<const std::uint8_t>(block + kBlockHeaderSize, count * ih_.recordSize);
    }

private:
    static constexpr std::size_t kWindowBytes = 32 << 10;

    const Pager& pager_;
    int index_;
    const TableHeader& ih_;
    std::size_t available_, blockSize_, span_;
    std::size_t first_ = 0, count_ = 0;
    std::vector<std::uint8_t> bytes_;
};

} // namespace

std::optional<ChainMap> readIndexedChain(const Pager& pager, int index, const TableHeader& ih,
                                         const TableHeader& h, std::uint64_t size,
                                         std::size_t keySize) {
    if (ih.recordSize != keySize + 6 || ih.indexLevels == 0 || h.numRecords == 0 ||
        h.recordsPerBlock() < 1)
        return std::nullopt;
    const std::uint64_t indexSize = pager.size(index);
    const auto blockSize = static_cast<std::uint64_t>(ih.blockSize());
    const std::size_t available = static_cast<std::size_t>(std::min<std::uint64_t>(
        ih.fileBlocks, indexSize > ih.headerSize ? (indexSize - ih.headerSize) / blockSize : 0));
    // Down from the root, level by level: every index block reached once, read through a
    // window of a few blocks (the blocks of a large table's index together are some
    // hundred KiB of memory touched for the first time, where a window is a few pages).
    IndexWindow window(pager, index, ih, available);
    std::vector<bool> reached(available + 1, false);
    std::vector<std::uint16_t> level{ih.indexRoot};
    ChainMap map;
    map.blocks.reserve(h.fileBlocks); // no more leaves than the indexed file has blocks
    map.firstKeys.reserve(std::size_t{h.fileBlocks} * keySize);
    const std::size_t entrySize = ih.recordSize;
    for (std::uint8_t depth = 1; depth <= ih.indexLevels; ++depth) {
        const bool leaves = depth == ih.indexLevels;
        std::vector<std::uint16_t> below;
        for (const std::uint16_t number : level) {
            const auto entries = window.entries(number);
            if (!entries || reached[number])
                return std::nullopt;
            reached[number] = true;
            const std::size_t count = entries->size() / entrySize;
            const std::uint8_t* entry = entries->data();
            if (!leaves) {
                for (std::size_t i = 0; i < count; ++i, entry += entrySize)
                    below.push_back(readShortField(entry + keySize));
                continue;
            }
            if (map.blocks.size() + count > h.fileBlocks)
                return std::nullopt; // more leaves than blocks
            const std::size_t at = map.firstKeys.size();
            map.firstKeys.resize(at + count * keySize);
            std::uint8_t* key = map.firstKeys.data() + at;
            for (std::size_t i = 0; i < count; ++i, entry += entrySize, key += keySize) {
                map.blocks.push_back(
                    {readShortField(entry + keySize), readShortField(entry + keySize + 2)});
                std::memcpy(key, entry, keySize);
            }
        }
        level = std::move(below);
    }
    // The leaves against the indexed file: blocks it holds, each once, with a count that
    // fits and counts that add up to its header's.
    const auto dataBlockSize = static_cast<std::uint64_t>(h.blockSize());
    const auto perBlock = static_cast<std::uint32_t>(std::max(h.recordsPerBlock(), 0));
    const std::uint64_t recordBytes = h.recordSize;
    std::vector<bool> named(static_cast<std::size_t>(h.fileBlocks) + 1, false);
    std::uint64_t records = 0;
    for (const ChainBlock& b : map.blocks) {
        const std::uint64_t end = h.headerSize + (b.number - 1ull) * dataBlockSize +
                                  kBlockHeaderSize + b.records * recordBytes;
        if (b.number == 0 || b.number > h.fileBlocks || named[b.number] || b.records == 0 ||
            b.records > perBlock || end > size)
            return std::nullopt;
        named[b.number] = true;
        records += b.records;
    }
    if (map.blocks.empty() || records != h.numRecords ||
        map.blocks.front().number != h.firstBlock || map.blocks.back().number != h.lastBlock)
        return std::nullopt;
    return map;
}

// The image still describes the chain's blocks and the header its layout.
bool BlockIndex::fits(const TableHeader& h, const BlockChain& chain) const {
    return image_ && image_->leafCount() == chain.blocks().size() &&
           image_->keySize == static_cast<int>(chain.keySize()) &&
           image_->blockSize == h.blockSize() && h.fileBlocks == image_->blockCount &&
           h.indexRoot == image_->root && h.indexLevels == image_->levels &&
           h.numRecords == image_->entries;
}

void BlockIndex::update(Pager& pager, int file, TableHeader& h, BlockChain& chain,
                        std::uint16_t updateCount) {
    const BlockChain::Changes changes = chain.takeChanges();
    if (!changes.reshaped && fits(h, chain)) {
        std::vector<LeafChange> leaves;
        leaves.reserve(changes.touched.size());
        for (const std::size_t i : changes.touched)
            leaves.push_back(
                {i, {chain.firstKey(i), chain.blocks()[i].number, chain.blocks()[i].records}});
        const auto blockSize = static_cast<std::size_t>(h.blockSize());
        for (const std::uint16_t block : updatePrimaryIndex(*image_, leaves))
            pager.write(file, h.headerSize + (block - 1u) * static_cast<std::uint64_t>(blockSize),
                        std::span(image_->blocks).subspan((block - 1u) * blockSize, blockSize));
        h.updateCount = updateCount;
        return;
    }
    PrimaryIndexImage image =
        buildPrimaryIndex(chain.indexEntries(), static_cast<int>(chain.keySize()), h.blockSize());
    const std::vector<std::uint8_t> onFile =
        image_ ? std::move(image_->blocks) : blocksOnFile(pager, file, h, image.blocks.size());
    image_.reset();
    writeIndexImage(pager, file, h, image, onFile, updateCount);
    image_ = std::move(image);
}

} // namespace db
