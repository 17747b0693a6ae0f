/*
 * Keeps the images a game draws in RDRAM, keyed by start address, together with a list of the TMEM
 * ranges loaded from them, so that a texture can be taken from a tile copy. An image is registered
 * by get, a loaded byte range becomes a rectangle of it in makeFramebufferTile, insertRegionsTMEM
 * notes where the load landed, and checkRegionsTMEM later tells whether a texture range is still
 * covered by one such load. Hashes of the images' RDRAM show which ones were changed since. Tile
 * copies and changes are pooled by rounded size and become free again in clearUsedTileCopies,
 * which advances the frame stamp.
 */
#include "orva_framebuffer_manager.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>

namespace Orva {

namespace {

// Word at which the upper TMEM half starts. It is also the distance between the two regions of a
// load that fills both halves.
constexpr uint32_t kUpperHalfWords = 256;

// Rounds up to a multiple of 32: 320 stays 320, 237 becomes 256 and 0 stays 0.
uint32_t roundUp32(uint32_t value) { return (value + 31) & ~31u; }

// Both ranges are half-open, so a region that ends at 64 does not overlap one that starts at 64.
bool overlapsRange(const FramebufferManager::RegionTMEM& region, uint32_t start, uint32_t end) {
    return region.start < end && start < region.end;
}

}  // namespace

// Hashes the struct's bytes as they lie in memory, so each field counts towards the result, the
// dither pattern and line width included.
uint64_t FramebufferTile::hash(const FramebufferTile& tile) { return XXH3_64bits(&tile, sizeof(tile)); }

// The write timestamp stays, so findMostRecentContaining ranks the framebuffer as before.
void Framebuffer::discardLastWrite() {
    lastWriteType = Type::None;
    lastWriteRect.reset();
}

// Counts add up over calls until resetTracking zeroes them.
void Framebuffer::addDitherPatterns(const uint32_t counts[4]) {
    for (uint32_t i = 0; i < 4; i++) ditherPatterns[i] += counts[i];
}

// The strict comparison lets the lowest index win a tie; with no counts at all the answer is
// pattern 0.
uint32_t Framebuffer::bestDitherPattern() const {
    uint32_t best = 0;
    for (uint32_t i = 1; i < 4; i++) {
        if (ditherPatterns[i] > ditherPatterns[best]) best = i;
    }
    return best;
}

// Appends a snapshot to one shared byte buffer. Handles hold an offset rather than a pointer,
// because growing the buffer may move it. The buffer grows to one and a half times the need: 1000
// bytes used plus 200 new ones resize it to 1800.
void FramebufferStorage::store(uint32_t id, uint32_t address, const uint8_t* source, uint32_t size) {
    const uint32_t newUsed = usedBytes + size;
    if (bytes.size() < newUsed) bytes.resize((size_t(newUsed) * 3) / 2, 0);
    // The source may be null when the size is 0, as storeRAM passes it, so the copy must be
    // skipped then.
    if (size > 0) std::memcpy(bytes.data() + usedBytes, source, size);
    handles.push_back({id, address, usedBytes, size});
    usedBytes = newUsed;
}

// Searches from the newest handle back for the state of an address as of an id. With snapshots
// stored under ids 3 and then 7, asking for 5 returns the one of 3; asking for 2 returns null.
const FramebufferStorage::Handle* FramebufferStorage::get(uint32_t id, uint32_t address) const {
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        if (it->address == address && it->id <= id) return &*it;
    }
    return nullptr;
}

// Hands out a free change of the same type and rounded size, or makes one. Requests for 320x237
// and 310x250 both round to 320x256 and can share an entry over time. The entry stays taken until
// release or reset, and created tells the caller which of the two cases it got.
FramebufferChange& FramebufferChangePool::take(FramebufferChange::Type type, uint32_t width, uint32_t height,
                                               bool& created) {
    width = roundUp32(width);
    height = roundUp32(height);
    for (auto& [id, change] : changes) {
        if (!change.used && change.type == type && change.width == width && change.height == height) {
            change.used = true;
            created = false;
            return change;
        }
    }
    const uint64_t id = nextId++;
    FramebufferChange& change = changes[id];
    change.id = id;
    change.type = type;
    change.width = width;
    change.height = height;
    change.used = true;
    created = true;
    return change;
}

FramebufferChange* FramebufferChangePool::get(uint64_t id) {
    auto it = changes.find(id);
    return it != changes.end() ? &it->second : nullptr;
}

// An unknown id is ignored. The entry itself stays in the pool for a later take.
void FramebufferChangePool::release(uint64_t id) {
    if (FramebufferChange* change = get(id)) change->used = false;
}

void FramebufferChangePool::reset() {
    for (auto& [id, change] : changes) change.used = false;
}

// Returns the framebuffer at this address, creating it if there is none, so the result is never
// null. The change flags describe this call only and must be computed before the new layout is
// stored over the old one.
Framebuffer* FramebufferManager::get(uint32_t address, uint8_t siz, uint32_t width, uint32_t height) {
    Framebuffer& framebuffer = framebufferMap[address];
    framebuffer.widthChanged = framebuffer.width != width;
    framebuffer.sizChanged = framebuffer.siz != siz;
    if (!framebuffer.widthChanged && !framebuffer.sizChanged) {
        // Same layout: the image only grows until the tracking is reset.
        framebuffer.maxHeight = std::max(framebuffer.maxHeight, height);
        // A smaller request keeps the larger image: 240 rows followed by a request for 200 still
        // gives 240, and addressEnd below covers them all.
        height = framebuffer.maxHeight;
    } else {
        framebuffer.maxHeight = height;
        framebuffer.readHeight = 0;
    }
    framebuffer.siz = siz;
    framebuffer.width = width;
    framebuffer.height = height;
    framebuffer.addressStart = address;
    framebuffer.addressEnd = address + framebuffer.imageRowBytes(width) * height;
    return &framebuffer;
}

Framebuffer* FramebufferManager::find(uint32_t address) {
    auto it = framebufferMap.find(address);
    return it != framebufferMap.end() ? &it->second : nullptr;
}

// Overlap is enough; the range need not lie wholly inside the framebuffer. When timestamps are
// equal, the one visited later wins.
Framebuffer* FramebufferManager::findMostRecentContaining(uint32_t start, uint32_t end) {
    Framebuffer* found = nullptr;
    for (auto& [address, framebuffer] : framebufferMap) {
        if (!framebuffer.overlaps(start, end)) continue;
        if (found == nullptr || framebuffer.lastWriteTimestamp >= found->lastWriteTimestamp) found = &framebuffer;
    }
    return found;
}

// Marks the other framebuffers that share the range. The one passed in is spared as the source of
// the change; with null, each overlapping one is marked.
void FramebufferManager::changeRAM(const Framebuffer* framebuffer, uint32_t start, uint32_t end) {
    for (auto& [address, other] : framebufferMap) {
        if (&other != framebuffer && other.overlaps(start, end)) other.RAMChanged = true;
    }
}

// A maxHeight of 0 also marks the framebuffer as not in use since the reset: hashTracking passes
// over it until get gives it a height again.
void FramebufferManager::resetTracking() {
    for (auto& [address, framebuffer] : framebufferMap) {
        framebuffer.maxHeight = 0;
        std::fill(std::begin(framebuffer.ditherPatterns), std::end(framebuffer.ditherPatterns), 0u);
    }
}

// Clips a range to the end of RDRAM. With 0x800000 bytes of RDRAM, 0x200 bytes at 0x7FFF00 give
// 0x100, and an address at or past the end gives 0.
uint32_t FramebufferManager::mappedBytes(uint32_t address, uint32_t size) const {
    if (address >= rdramSize) return 0;
    return uint32_t(std::min<size_t>(size, rdramSize - address));
}

uint64_t FramebufferManager::hashImage(const uint8_t* rdram, const Framebuffer& framebuffer) const {
    const uint32_t size = mappedBytes(framebuffer.addressStart, framebuffer.RAMHashSize);
    // With nothing mapped, the hash of empty input is used, which is the same value each time and
    // reads no RDRAM.
    return size > 0 ? XXH3_64bits(rdram + framebuffer.addressStart, size) : XXH3_64bits(nullptr, 0);
}

// Takes the present RDRAM contents as the reference that checkRAM compares with, for framebuffers
// that have both a tracked height and a size to hash.
void FramebufferManager::hashTracking(const uint8_t* rdram) {
    for (auto& [address, framebuffer] : framebufferMap) {
        if (framebuffer.maxHeight != 0 && framebuffer.RAMHashSize != 0)
            framebuffer.RAMHash = hashImage(rdram, framebuffer);
    }
}

// Snapshots the same span that hashImage covers. A framebuffer with nothing to store still gets a
// handle of size 0, so a lookup by its address finds an entry. The id is cut to 32 bits.
void FramebufferManager::storeRAM(FramebufferStorage& storage, const uint8_t* rdram, uint64_t id) {
    for (auto& [address, framebuffer] : framebufferMap) {
        const uint32_t size = mappedBytes(address, framebuffer.RAMHashSize);
        storage.store(uint32_t(id), address, size > 0 ? rdram + address : nullptr, size);
    }
}

// Collects the framebuffers whose RDRAM no longer matches the stored hash. Without updateHash the
// stored value stays, so the next call reports the same ones again. The pointers lead into the map
// and hold until performDiscards erases their entry.
void FramebufferManager::checkRAM(const uint8_t* rdram, std::vector<Framebuffer*>& changed, bool updateHash) {
    changed.clear();
    for (auto& [address, framebuffer] : framebufferMap) {
        const uint64_t hash = hashImage(rdram, framebuffer);
        if (hash == framebuffer.RAMHash) continue;
        changed.push_back(&framebuffer);
        if (updateHash) framebuffer.RAMHash = hash;
    }
}

// Erasing ends the life of the Framebuffer, so pointers obtained from get, find or checkRAM for
// these addresses must not be used afterwards. Addresses that are not in the map do nothing.
void FramebufferManager::performDiscards(const std::vector<uint32_t>& addresses) {
    for (uint32_t address : addresses) framebufferMap.erase(address);
}

// Records a load at the front of the list, so that checkRegionsTMEM meets the newest first. Older
// regions beneath it are not removed here; discardRegionsTMEM does that and has to run before,
// since afterwards it would remove the new region too. Only the tile's address is filled in;
// through the iterators in out, lower half first, the caller can reach the new regions.
void FramebufferManager::insertRegionsTMEM(uint32_t address, uint32_t tmemStart, uint32_t size, uint32_t mask,
                                           bool upperHalf, bool pendingSync, std::vector<RegionIterator>* out) {
    // Cleared before the size test, so an empty load leaves no iterators of an earlier one behind.
    if (out != nullptr) out->clear();
    if (size == 0) return;
    const uint32_t start = tmemStart & mask;
    const auto insert = [&](uint32_t regionStart) {
        RegionTMEM region;
        region.start = regionStart;
        region.end = regionStart + size;
        region.tile.address = address;
        region.pendingSync = pendingSync;
        regions.push_front(region);
        if (out != nullptr) out->push_back(regions.begin());
    };
    insert(start);
    if (upperHalf) insert(start + kUpperHalfWords);
}

// Removes a range of TMEM words from the regions. Those wholly inside are erased, and those partly
// inside are trimmed or split.
void FramebufferManager::discardRegionsTMEM(uint32_t tmemStart, uint32_t size, uint32_t mask) {
    const auto discard = [this](uint32_t a, uint32_t b) {
        for (auto it = regions.begin(); it != regions.end();) {
            RegionTMEM& region = *it;
            if (!overlapsRange(region, a, b)) {
                ++it;
                continue;
            }
            if (region.start >= a && region.end <= b) {
                it = regions.erase(it);
                continue;
            }
            // A hole in the middle leaves two pieces: region 0 to 100 with 40 to 60 discarded
            // becomes 0 to 40 and 60 to 100. The new piece goes to the back and is visited later
            // in this same loop, where it is left alone because it starts at the end of the hole.
            if (region.start < a && region.end > b) {
                RegionTMEM rest;
                rest.start = b;
                rest.end = region.end;
                rest.tileCopyId = region.tileCopyId;
                rest.pendingSync = region.pendingSync;
                regions.push_back(rest);
                region.end = a;
            } else if (region.start < a) {
                region.end = a;
            } else {
                region.start = b;
            }
            // What is left no longer holds the whole tile, so it cannot
            // serve as a copy source; it still reports a pending sync.
            region.tile = FramebufferTile();
            ++it;
        }
    };
    const uint32_t start = tmemStart & mask;
    const uint32_t top = mask + 1;
    // A load past the top wraps to word 0. With mask 511, start 500 and size 20, words 500 to 512
    // and 0 to 8 are discarded. The min stops the wrapped part at start, so an oversized load
    // clears each word once.
    if (start + size > top) {
        discard(start, top);
        discard(0, std::min(start, start + size - top));
    } else {
        discard(start, start + size);
    }
}

// The regions stay as copy sources; only their claim to an outstanding sync is dropped.
void FramebufferManager::synchronizeRegionsTMEM() {
    for (RegionTMEM& region : regions) region.pendingSync = false;
}

// Looks for a region that can supply the texture range and says how its copy must be read.
// Independently it reports whether the range touches a load still awaiting a sync. Without a
// match, the copy fields of the result keep their defaults.
FramebufferManager::CheckRegionsResult FramebufferManager::checkRegionsTMEM(uint32_t tmemStart, uint32_t tmemEnd,
                                                                            uint32_t lineWidth, uint8_t siz,
                                                                            uint8_t fmt, uint16_t, bool checkPending,
                                                                            uint8_t palette) {
    CheckRegionsResult result;
    // The one layout whose texels are split over both TMEM halves, which is why it needs the twin
    // test and its own pending range below.
    const bool rgba32 = siz == 3 && fmt == 0;
    bool matched = false;
    for (const RegionTMEM& region : regions) {
        if (!result.pendingOverlap && region.pendingSync && overlapsRange(region, tmemStart, tmemEnd)) {
            result.pendingOverlap = true;
        }
        if (!region.tile.valid() || region.start > tmemStart || region.end < tmemEnd) continue;

        // The first region that holds the whole range decides, match or not.
        const uint32_t sourceSiz = region.tile.siz;
        const uint32_t sourceFmt = region.tile.fmt;
        const uint32_t sourceLine = region.tile.lineWidth;
        uint32_t width = region.tile.right - region.tile.left;
        uint32_t matchLine = sourceLine;
        bool reinterpret = false;
        bool match = false;
        bool convertSize = false;
        if (sourceSiz == 2 && siz == 2) {
            if (sourceLine == lineWidth) {
                // Depth is stored as 16-bit RGBA: reading one as the other
                // needs no conversion.
                const bool agree = fmt == sourceFmt || (sourceFmt == 5 && fmt == 0) || (sourceFmt == 0 && fmt == 5);
                reinterpret = !agree;
                match = true;
            }
        } else if (sourceSiz == 2) {
            // At a different texel size, an equal line width would mean a different number of
            // bytes per row, so only differing widths go on to the conversion test.
            convertSize = sourceLine != lineWidth;
        } else if (sourceLine == lineWidth) {
            if (siz == sourceSiz) {
                // An 8-bit source is reinterpreted even when the formats agree.
                reinterpret = sourceSiz == 1 || fmt != sourceFmt;
                match = true;
            }
        } else {
            convertSize = true;
        }

        if (convertSize) {
            // Sizes convert only if a row spans the same bytes in both. A 16-bit source with a
            // line of 64 read as 8-bit needs a line of 128, and its width doubles; read as 32-bit
            // it needs a line of 32, and its width halves.
            if (siz < sourceSiz && lineWidth == (sourceLine << (sourceSiz - siz))) {
                width <<= sourceSiz - siz;
                matchLine = lineWidth;
                match = true;
            } else if (siz > sourceSiz && sourceLine == (lineWidth << (siz - sourceSiz))) {
                width >>= siz - sourceSiz;
                matchLine = sourceLine >> (siz - sourceSiz);
                match = true;
            }
            // Set even when neither case fitted, which has no effect: the value is passed on only
            // with a match.
            reinterpret = true;
        }

        if (match && rgba32) {
            // 32-bit texels keep their second half in the upper TMEM half:
            // the same copy must have been loaded there too.
            match = std::any_of(regions.begin(), regions.end(), [&](const RegionTMEM& twin) {
                // For a region at 0 to 64, another region with the same copy id has to span 256 to
                // 320.
                return &twin != &region && twin.tileCopyId == region.tileCopyId &&
                       twin.start <= region.start + kUpperHalfWords && twin.end >= region.end + kUpperHalfWords;
            });
        }

        if (match) {
            result.tileCopyId = region.tileCopyId;
            result.width = width;
            result.height = region.tile.bottom - region.tile.top;
            result.lineWidth = matchLine;
            // These are the size and format of the source copy, not those asked for; the caller
            // needs them to describe a reinterpretation.
            result.siz = uint8_t(sourceSiz);
            result.fmt = uint8_t(sourceFmt);
            result.reinterpret = reinterpret;
            matched = true;
        }
        break;
    }

    // A texture without a match may also depend on data outside its own range, so a pending load
    // there counts too.
    if (!matched && checkPending && !result.pendingOverlap) {
        uint32_t start, end;
        if (rgba32) {
            start = tmemStart + kUpperHalfWords;
            end = tmemEnd + kUpperHalfWords;
        } else if (siz != 0) {
            start = kUpperHalfWords;
            end = 2 * kUpperHalfWords;
        } else {
            // A 4-bit texture uses one palette of 16 words in the upper half: palette 3 lies at
            // words 304 to 320. Other sizes check the whole half, 256 to 512.
            start = (uint32_t(palette) + 16) * 16;
            end = (uint32_t(palette) + 17) * 16;
        }
        result.pendingOverlap = std::any_of(regions.begin(), regions.end(), [&](const RegionTMEM& region) {
            return region.pendingSync && overlapsRange(region, start, end);
        });
    }
    return result;
}

// Turns a byte range of RDRAM into a pixel rectangle of the framebuffer, clipped to it. On failure
// tile is left untouched, as it is written only after the last test.
bool FramebufferManager::makeFramebufferTile(const Framebuffer* framebuffer, uint32_t start, uint32_t end,
                                             uint32_t lineWidth, uint32_t tileHeight, FramebufferTile& tile, bool) {
    if (framebuffer == nullptr) return false;
    const uint32_t rowBytes = framebuffer->imageRowBytes(framebuffer->width);
    // Gives 1, 2 and 4 bytes for siz 1, 2 and 3. For siz 0 it gives 0, which is refused below
    // before it could be a divisor.
    const uint32_t pixelBytes = (1u << framebuffer->siz) >> 1;
    if (rowBytes == 0 || pixelBytes == 0) return false;
    if (start < framebuffer->addressStart) {
        // Skips whole rows, so the column is kept. With rows of 640 bytes, a start 1000 bytes
        // ahead of the image moves on by 1280 and lands at offset 280.
        start += ((framebuffer->addressStart - start + rowBytes - 1) / rowBytes) * rowBytes;
    }
    if (start >= framebuffer->addressEnd || start >= end) return false;
    const uint32_t usableEnd = std::min(end, framebuffer->addressEnd);
    const uint32_t offset = start - framebuffer->addressStart;
    if (offset % pixelBytes != 0) return false;

    // With rows of 640 bytes and 2-byte pixels, offset 1300 is column 10 of row 2.
    const uint32_t left = (offset % rowBytes) / pixelBytes;
    const uint32_t top = offset / rowBytes;
    uint32_t right = lineWidth != 0 ? left + lineWidth : framebuffer->width;
    uint32_t bottom;
    if (tileHeight != 0) {
        bottom = top + tileHeight;
    } else if (usableEnd - start < rowBytes) {
        bottom = top + 1;
    } else {
        // Several rows are only a rectangle when they start at a row start.
        if (offset % rowBytes != 0) return false;
        bottom = top + (usableEnd - start) / rowBytes;
    }
    // Counts a partly covered last row as a full one: 1500 bytes at 640 per row touch 3 rows. It
    // keeps a tall tileHeight from reaching below the loaded data.
    const uint32_t touchedRows = (usableEnd - framebuffer->addressStart + rowBytes - 1) / rowBytes;
    right = std::min(right, framebuffer->width);
    bottom = std::min({bottom, framebuffer->height, touchedRows});
    if (right <= left || bottom <= top) return false;

    tile = FramebufferTile();
    tile.address = framebuffer->addressStart;
    tile.siz = framebuffer->siz;
    tile.fmt = framebuffer->lastWriteFmt;
    tile.left = left;
    tile.top = top;
    tile.right = right;
    tile.bottom = bottom;
    // Keeps the requested line even where right was clipped, because checkRegionsTMEM compares
    // line widths and not the visible width.
    tile.lineWidth = lineWidth != 0 ? lineWidth : right - left;
    tile.ditherPattern = framebuffer->bestDitherPattern();
    return true;
}

// Returns a copy not yet used this frame whose rounded size fits, or a new one, and stamps it as
// used so that it is not handed out twice in a frame.
uint64_t FramebufferManager::findTileCopyId(uint32_t width, uint32_t height) {
    const uint32_t textureWidth = roundUp32(width);
    const uint32_t textureHeight = roundUp32(height);
    auto unused = unusedTileCopies.find(tileCopySizeKey(textureWidth, textureHeight));
    if (unused != unusedTileCopies.end()) {
        UnusedTileCopies& list = unused->second;
        while (list.next < list.ids.size()) {
            // The cursor only moves forward, so an id is tried once per frame however many
            // searches follow. Entries can have gone stale since the list was built, so each is
            // checked against the map again.
            const uint64_t id = list.ids[list.next++];
            tileCopyLookups++;
            auto found = tileCopyMap.find(id);
            if (found == tileCopyMap.end()) continue;
            TileCopy& copy = found->second;
            if (copy.usedTimestamp == usedTimestamp || copy.textureWidth != textureWidth ||
                copy.textureHeight != textureHeight) {
                continue;
            }
            copy.width = width;
            copy.height = height;
            copy.usedTimestamp = usedTimestamp;
            return id;
        }
    }
    // Relies on the map being ordered by id: the last key is the highest. Numbering starts at 1,
    // so 0 is not given out here.
    const uint64_t id = tileCopyMap.empty() ? 1 : tileCopyMap.rbegin()->first + 1;
    TileCopy& copy = tileCopyMap[id];
    copy.id = id;
    // The GPU side allocates the copy at its scaled size; here the native
    // size rounded as it rounds is kept, so that ids of one size are handed
    // out again in later frames instead of growing for ever.
    copy.textureWidth = textureWidth;
    copy.textureHeight = textureHeight;
    copy.width = width;
    copy.height = height;
    copy.usedTimestamp = usedTimestamp;
    return id;
}

// Charges one copy to the frame's budget. A refusal changes nothing, and the count returns to 0 in
// clearUsedTileCopies.
bool FramebufferManager::takeTileCopy() {
    if (tileCopiesThisFrame >= MaxTileCopiesPerFrame) return false;
    tileCopiesThisFrame++;
    return true;
}

// Rebuilds the lists from nothing, which also puts their cursors back to the start.
void FramebufferManager::collectUnusedTileCopies() {
    unusedTileCopies.clear();
    // The map is ordered by id, so each size's list is too.
    for (const auto& [id, copy] : tileCopyMap) {
        if (copy.usedTimestamp == usedTimestamp) continue;
        unusedTileCopies[tileCopySizeKey(copy.textureWidth, copy.textureHeight)].ids.push_back(id);
    }
}

// Begins a new frame for the pools. The stamp has to advance before the lists are collected, or
// the copies of the frame just ended would still count as used and be left out. Old copies are
// erased before that too, so that the lists hold no dead ids.
void FramebufferManager::clearUsedTileCopies() {
    changePool.reset();
    reinterpretedTileCopies.clear();
    usedTimestamp++;
    tileCopiesThisFrame = 0;
    tileCopyCapReported = false;
    // Copies of sizes no longer drawn would otherwise hold their textures
    // until the manager goes.
    std::erase_if(tileCopyMap, [this](const auto& entry) {
        return usedTimestamp - entry.second.usedTimestamp > TileCopyMaxUnusedFrames;
    });
    collectUnusedTileCopies();
}

// Returns the copy with this id and creates it if needed. The reference holds until
// clearUsedTileCopies erases the copy for lack of use.
FramebufferManager::TileCopy& FramebufferManager::tileCopy(uint64_t id) {
    const auto [it, created] = tileCopyMap.try_emplace(id);
    TileCopy& copy = it->second;
    copy.id = id;
    if (created && copy.usedTimestamp != usedTimestamp) {
        // A copy made here is as free as any other of its size, in id order.
        UnusedTileCopies& list = unusedTileCopies[tileCopySizeKey(copy.textureWidth, copy.textureHeight)];
        // Inserts only behind the cursor, where ids are still to be handed out. With ids 2, 5 and
        // 9 and the cursor at 1, id 7 goes between 5 and 9.
        const auto from = list.ids.begin() + std::ptrdiff_t(list.next);
        list.ids.insert(std::lower_bound(from, list.ids.end(), id), id);
    }
    return copy;
}

// Only describes the copy; no region or pooled copy is touched here.
FramebufferOperation FramebufferManager::makeTileCopyTMEM(uint64_t id, const FramebufferTile& tile) {
    FramebufferOperation operation;
    operation.type = FramebufferOperation::Type::TileCopy;
    operation.id = id;
    operation.tile = tile;
    operation.address = tile.address;
    return operation;
}

// Describes reading one tile copy into another under a new size and format. The shift and mask
// pairs are copied by element, so the caller's arrays need not outlive the call.
FramebufferOperation FramebufferManager::makeTileReintepretation(uint64_t srcId, uint8_t srcSiz, uint8_t srcFmt,
                                                                 uint64_t dstId, uint8_t dstSiz, uint8_t dstFmt,
                                                                 bool ulScaleS, bool flag, const uint32_t texelShift[2],
                                                                 const uint32_t texelMask[2], uint64_t tlutHash,
                                                                 uint32_t tlutFormat) {
    FramebufferOperation operation;
    operation.type = FramebufferOperation::Type::Reinterpretation;
    operation.srcTileCopyId = srcId;
    operation.srcSiz = srcSiz;
    operation.srcFmt = srcFmt;
    operation.dstTileCopyId = dstId;
    operation.dstSiz = dstSiz;
    operation.dstFmt = dstFmt;
    operation.ulScaleS = ulScaleS;
    operation.reinterpretFlag = flag;
    operation.texelShift[0] = texelShift[0];
    operation.texelShift[1] = texelShift[1];
    operation.texelMask[0] = texelMask[0];
    operation.texelMask[1] = texelMask[1];
    operation.tlutHash = tlutHash;
    operation.tlutFormat = tlutFormat;
    return operation;
}

}  // namespace Orva
