// The game's framebuffers in RDRAM as the display-list side tracks them:
// which images the frame drew, which TMEM ranges were loaded from them.
// Holds what the interpreter asks of the tracking; the GPU side (copies,
// reinterpretations, RAM uploads) builds on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "orva_math.h"

namespace Orva {

// GPU objects the GPU side hangs on these records. Only that side knows
// them; here they are owned and released with the record.
class NativeTarget;
struct FramebufferChangeImages;
struct TileCopyImages;

inline uint32_t imageRowBytes(uint32_t width, uint8_t siz) { return (width << siz) >> 1; }

// A pixel rectangle of a framebuffer loaded into TMEM. Hashed as raw bytes:
// every field is a full word, so there is no padding to keep zeroed.
struct FramebufferTile {
    uint32_t address = 0;
    uint32_t siz = 0;
    uint32_t fmt = 0;
    uint32_t lineWidth = 0;
    uint32_t left = 0, top = 0, right = 0, bottom = 0;
    uint32_t ulx = 0, uly = 0, lrx = 0, lry = 0;
    uint32_t ditherPattern = 0;

    bool valid() const { return top < bottom && left < right; }
    static uint64_t hash(const FramebufferTile& tile);
};

struct FramebufferOperation {
    enum class Type : uint32_t { None = 0, WriteChanges = 1, TileCopy = 2, Reinterpretation = 3 };
    Type type = Type::None;
    // The change of the pool (write changes) or the tile copy (tile copy).
    uint64_t id = 0;
    FramebufferTile tile;
    // The framebuffer's addressStart.
    uint32_t address = 0;
    // Reinterpretation: the copy `srcTileCopyId` read as dstSiz/dstFmt into
    // the copy `dstTileCopyId`, through the palette `tlutHash` (0 = none).
    uint64_t srcTileCopyId = 0;
    uint64_t dstTileCopyId = 0;
    uint8_t srcSiz = 0, srcFmt = 0, dstSiz = 0, dstFmt = 0;
    bool ulScaleS = false;
    bool reinterpretFlag = false;
    uint32_t texelShift[2] = {0, 0};
    uint32_t texelMask[2] = {0, 0};
    uint64_t tlutHash = 0;
    uint32_t tlutFormat = 0;
};

struct Framebuffer {
    enum class Type : uint8_t { None = 0, Color = 1, Depth = 2 };

    uint32_t addressStart = 0;
    uint32_t addressEnd = 0;
    uint8_t siz = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t maxHeight = 0;
    uint32_t readHeight = 0;
    FixedRect lastWriteRect;
    uint8_t lastWriteFmt = 0;
    Type lastWriteType = Type::None;
    uint64_t lastWriteTimestamp = 0;
    int32_t RAMBytes = 0;
    uint32_t RAMHashSize = 0;
    uint64_t RAMHash = 0;
    uint32_t ditherPatterns[4] = {0, 0, 0, 0};
    std::unordered_map<uint64_t, uint64_t> tileCopiesByHash;
    uint64_t tileCopiesUsedTimestamp = 0;
    uint64_t tileCopiesWriteTimestamp = 0;
    bool widthChanged = false;
    bool sizChanged = false;
    bool RAMChanged = false;
    bool usedAsDepth = false;
    // Set by the present thread on the image it showed last.
    bool shown = false;
    // The image's pixels on the GPU (made by the GPU side on first use) and
    // the word-swapped bytes of its last upload.
    std::shared_ptr<NativeTarget> nativeTarget;
    std::vector<uint8_t> nativeBytes;

    uint32_t imageRowBytes(uint32_t rowWidth) const { return Orva::imageRowBytes(rowWidth, siz); }
    bool contains(uint32_t start, uint32_t end) const { return start >= addressStart && end <= addressEnd; }
    bool overlaps(uint32_t start, uint32_t end) const { return addressStart < end && start < addressEnd; }
    void discardLastWrite();
    bool isLastWriteDifferent(Type type) const { return lastWriteType != Type::None && lastWriteType != type; }
    bool hasChanges() const { return widthChanged || sizChanged || RAMChanged; }
    void clearChanged() { widthChanged = sizChanged = RAMChanged = false; }
    void addDitherPatterns(const uint32_t counts[4]);
    uint32_t bestDitherPattern() const;
};

// Snapshots of RDRAM regions taken during the frame, back to back in one
// buffer that only grows.
struct FramebufferStorage {
    struct Handle {
        uint32_t id = 0;
        uint32_t address = 0;
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    uint32_t usedBytes = 0;
    std::vector<uint8_t> bytes;
    std::vector<Handle> handles;

    void store(uint32_t id, uint32_t address, const uint8_t* source, uint32_t size);
    const Handle* get(uint32_t id, uint32_t address) const;
    const uint8_t* getRDRAM(const Handle& handle) const { return bytes.data() + handle.offset; }
    void reset() {
        usedBytes = 0;
        handles.clear();
    }
};

// Pixels decoded from RDRAM with a mask of those that changed, in GPU
// textures whose size is rounded up to 32 so that one serves nearby sizes.
struct FramebufferChange {
    enum class Type : uint32_t { Color = 0, Depth = 1 };
    uint64_t id = 0;
    Type type = Type::Color;
    uint32_t width = 0, height = 0;
    bool used = false;
    std::shared_ptr<FramebufferChangeImages> images;
};

// Hands changes out and takes them back; nothing is freed before the pool
// is destroyed, so textures are reused frame after frame.
struct FramebufferChangePool {
    uint64_t nextId = 1;
    std::map<uint64_t, FramebufferChange> changes;

    // The first unused change of the type and rounded size, marked used;
    // else a new one without images, which `created` reports.
    FramebufferChange& take(FramebufferChange::Type type, uint32_t width, uint32_t height, bool& created);
    FramebufferChange* get(uint64_t id);
    void release(uint64_t id);
    void reset();
};

class FramebufferManager {
public:
    struct RegionTMEM {
        uint32_t start = 0, end = 0;
        FramebufferTile tile;
        uint64_t tileCopyId = 0;
        bool pendingSync = false;
    };
    using RegionIterator = std::list<RegionTMEM>::iterator;

    // What the TMEM words a tile samples were loaded from.
    struct CheckRegionsResult {
        uint64_t tileCopyId = 0;
        uint32_t width = 0, height = 0, lineWidth = 0;
        uint8_t siz = 0, fmt = 0;
        bool reinterpret = false;
        bool pendingOverlap = false;
    };

    // The display-list side's record of a tile copy: which ids are handed
    // out in this frame and at what size. The textures live on the GPU side.
    // A tile copy. The display-list side hands ids out by native size
    // (textureWidth, textureHeight: the native size rounded up to 32, the
    // unit of findTileCopyId); the GPU side fills the rest, with the
    // rectangle in scaled pixels and the texture in `images`.
    struct TileCopy {
        uint64_t id = 0;
        uint32_t textureWidth = 0, textureHeight = 0;
        uint32_t width = 0, height = 0;
        uint64_t usedTimestamp = 0;
        uint32_t address = 0;
        uint32_t left = 0, top = 0;
        bool ulScaleS = false, ulScaleT = false;
        uint32_t texelShift[2] = {0, 0};
        uint32_t texelMask[2] = {0, 0};
        uint32_t ditherOffset[2] = {0, 0};
        uint32_t ditherPattern = 0;
        float sampleScale = 1.0f;
        // Scaled pixels per native pixel of the copy's texture.
        float resolutionScale[2] = {1.0f, 1.0f};
        bool readColorFromStorage = false, readDepthFromStorage = false;
        bool textureNew = false;
        bool ignore = false;
        std::shared_ptr<TileCopyImages> images;
    };

    // Frames a tile copy may stay unused before it is freed.
    static constexpr uint64_t TileCopyMaxUnusedFrames = 120;
    // New tile copies one frame may make. A real frame makes a few dozen; a
    // list that loads from the colour image in a loop would otherwise make
    // one GPU copy per load. Loads past the cap read RDRAM.
    static constexpr uint32_t MaxTileCopiesPerFrame = 1024;

    uint64_t usedTimestamp = 0;
    uint64_t writeTimestamp = 0;
    // Bytes of console memory behind the rdram pointers handed in: images
    // that reach past it are hashed and stored only as far as it goes.
    size_t rdramSize = 0;
    std::vector<FramebufferOperation> operations;
    // The tile copies reinterpreted in this frame, by the hash of what each
    // was made from: a second tile reading the same gets the same copy.
    std::unordered_map<uint64_t, uint64_t> reinterpretedTileCopies;

    // Registration and lookup.
    Framebuffer* get(uint32_t address, uint8_t siz, uint32_t width, uint32_t height);
    Framebuffer* find(uint32_t address);
    Framebuffer* findMostRecentContaining(uint32_t start, uint32_t end);
    uint64_t nextWriteTimestamp() { return ++writeTimestamp; }
    void changeRAM(const Framebuffer* framebuffer, uint32_t start, uint32_t end);

    // CPU-write tracking.
    void resetTracking();
    void hashTracking(const uint8_t* rdram);
    void storeRAM(FramebufferStorage& storage, const uint8_t* rdram, uint64_t id);
    void checkRAM(const uint8_t* rdram, std::vector<Framebuffer*>& changed, bool updateHash);
    void performDiscards(const std::vector<uint32_t>& addresses);

    // TMEM regions, in 64-bit TMEM words.
    void insertRegionsTMEM(uint32_t address, uint32_t tmemStart, uint32_t size, uint32_t mask, bool upperHalf,
                           bool pendingSync, std::vector<RegionIterator>* out);
    void discardRegionsTMEM(uint32_t tmemStart, uint32_t size, uint32_t mask);
    void synchronizeRegionsTMEM();
    CheckRegionsResult checkRegionsTMEM(uint32_t tmemStart, uint32_t tmemEnd, uint32_t lineWidth, uint8_t siz,
                                        uint8_t fmt, uint16_t unused, bool checkPending, uint8_t palette);

    // Tiles and tile copies.
    bool makeFramebufferTile(const Framebuffer* framebuffer, uint32_t start, uint32_t end, uint32_t lineWidth,
                             uint32_t tileHeight, FramebufferTile& tile, bool rgba32);
    uint64_t findTileCopyId(uint32_t width, uint32_t height);
    // Whether this frame may make one more tile copy; counts it when so.
    bool takeTileCopy();
    uint32_t tileCopiesMade() const { return tileCopiesThisFrame; }
    // True once per frame, for the first copy the cap refuses.
    bool firstRefusedTileCopy() {
        const bool first = !tileCopyCapReported;
        tileCopyCapReported = true;
        return first;
    }
    // Copies findTileCopyId looked at, in all: the work of a lookup.
    uint64_t tileCopiesExamined() const { return tileCopyLookups; }
    uint64_t getUsedTimestamp() const { return usedTimestamp; }
    void clearUsedTileCopies();
    void destroyAllTileCopies() {
        tileCopyMap.clear();
        unusedTileCopies.clear();
    }
    FramebufferOperation makeTileCopyTMEM(uint64_t id, const FramebufferTile& tile);
    FramebufferOperation makeTileReintepretation(uint64_t srcId, uint8_t srcSiz, uint8_t srcFmt, uint64_t dstId,
                                                 uint8_t dstSiz, uint8_t dstFmt, bool ulScaleS, bool flag,
                                                 const uint32_t texelShift[2], const uint32_t texelMask[2],
                                                 uint64_t tlutHash, uint32_t tlutFormat);
    // The copy under the id, created empty on first access: ids issued by
    // the display-list side's manager are looked up on the render side's.
    TileCopy& tileCopy(uint64_t id);
    FramebufferChangePool& framebufferChangePool() { return changePool; }
    std::map<uint32_t, Framebuffer>& framebuffers() { return framebufferMap; }

    const std::map<uint32_t, Framebuffer>& framebuffers() const { return framebufferMap; }
    const std::list<RegionTMEM>& regionsTMEM() const { return regions; }
    const std::map<uint64_t, TileCopy>& tileCopies() const { return tileCopyMap; }

    // The hash of the image's bytes as far as its tracking reaches.
    uint64_t hashImage(const uint8_t* rdram, const Framebuffer& framebuffer) const;

private:
    uint32_t mappedBytes(uint32_t address, uint32_t size) const;

    std::map<uint32_t, Framebuffer> framebufferMap;
    std::list<RegionTMEM> regions;
    // The copies not yet handed out in this frame, lowest id first, by their
    // rounded size: a lookup takes the next one instead of scanning them all.
    struct UnusedTileCopies {
        std::vector<uint64_t> ids;
        size_t next = 0;
    };
    static uint64_t tileCopySizeKey(uint32_t textureWidth, uint32_t textureHeight) {
        return (uint64_t(textureWidth) << 32) | textureHeight;
    }
    void collectUnusedTileCopies();

    std::map<uint64_t, TileCopy> tileCopyMap;
    std::unordered_map<uint64_t, UnusedTileCopies> unusedTileCopies;
    uint32_t tileCopiesThisFrame = 0;
    bool tileCopyCapReported = false;
    uint64_t tileCopyLookups = 0;
    FramebufferChangePool changePool;
};

}  // namespace Orva
