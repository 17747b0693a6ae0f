// The game's framebuffers in RDRAM as the display-list side tracks them:
// which images the frame drew, which TMEM ranges were loaded from them.
// Holds what the interpreter asks of the tracking; the GPU side (copies,
// reinterpretations, RAM uploads) builds on it.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "orva_math.h"

namespace Orva {

inline uint32_t imageRowBytes(uint32_t width, uint8_t siz) { return (width << siz) >> 1; }

// A pixel rectangle of a framebuffer loaded into TMEM.
struct FramebufferTile {
    uint32_t address = 0;
    uint32_t siz = 0;
    uint32_t fmt = 0;
    uint32_t lineWidth = 0;
    uint32_t left = 0, top = 0, right = 0, bottom = 0;
    uint32_t ulx = 0, uly = 0, lrx = 0, lry = 0;

    static uint64_t hash(const FramebufferTile& tile);
};

struct FramebufferOperation {
    enum class Type : uint32_t { None = 0, WriteChanges = 1, TileCopy = 2, Reinterpretation = 3 };
    Type type = Type::None;
    uint64_t id = 0;
    FramebufferTile tile;
};

struct Framebuffer {
    uint32_t addressStart = 0;
    uint32_t addressEnd = 0;
    uint8_t siz = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t maxHeight = 0;
    uint64_t lastWriteTimestamp = 0;
    uint32_t ditherPatterns[4] = {0, 0, 0, 0};
    std::unordered_map<uint64_t, uint64_t> tileCopiesByHash;
    uint64_t tileCopiesUsedTimestamp = 0;
    uint64_t tileCopiesWriteTimestamp = 0;
    bool usedAsDepth = false;
};

// Snapshots of RDRAM regions taken during the frame.
struct FramebufferStorage {
    void reset() {}
};

struct FramebufferChangePool {
    void reset() {}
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

    uint64_t usedTimestamp = 0;
    uint64_t nextWriteTimestamp = 1;
    std::vector<FramebufferOperation> operations;

    Framebuffer* get(uint32_t address, uint8_t siz, uint32_t width, uint32_t height);
    Framebuffer* find(uint32_t address);
    Framebuffer* findMostRecentContaining(uint32_t start, uint32_t end);
    void storeRAM(FramebufferStorage& storage, const uint8_t* rdram, uint64_t id);
    void checkRAM(const uint8_t* rdram, std::vector<Framebuffer*>& changed, bool updateHash);
    void performDiscards(const std::vector<uint32_t>& addresses);

    void insertRegionsTMEM(uint32_t address, uint32_t tmemStart, uint32_t size, uint32_t mask, bool upperHalf,
                           bool pendingSync, std::vector<RegionIterator>* out);
    void discardRegionsTMEM(uint32_t tmemStart, uint32_t size, uint32_t mask);
    CheckRegionsResult checkRegionsTMEM(uint32_t tmemStart, uint32_t tmemEnd, uint32_t lineWidth, uint8_t siz,
                                        uint8_t fmt, uint16_t unused, bool checkPending, uint8_t palette);
    bool makeFramebufferTile(const Framebuffer* framebuffer, uint32_t start, uint32_t end, uint32_t lineWidth,
                             uint32_t tileHeight, FramebufferTile& tile, bool rgba32);
    uint64_t findTileCopyId(uint32_t width, uint32_t height);
    FramebufferOperation makeTileCopyTMEM(uint64_t id, const FramebufferTile& tile);

    const std::map<uint32_t, Framebuffer>& framebuffers() const { return framebufferMap; }
    const std::list<RegionTMEM>& regionsTMEM() const { return regions; }

private:
    std::map<uint32_t, Framebuffer> framebufferMap;
    std::list<RegionTMEM> regions;
    uint64_t nextTileCopyId = 1;
};

}  // namespace Orva
