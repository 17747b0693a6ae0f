/*
 * Tests the framebuffer manager on its own, over a megabyte of plain bytes. The cases follow a
 * framebuffer through tracking by address, the notice taken of changed memory, its tiles in TMEM
 * regions, and the pools that hand out tile copies and changes again from frame to frame. State
 * carries over within a test but not between tests, as the fixture builds a new manager for each.
 * Framebuffer ranges are in bytes and TMEM regions in 8-byte words; a row of 320 pixels at size 2
 * is 640 bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orva_framebuffer_manager.h"

namespace {

using Orva::Framebuffer;
using Orva::FramebufferManager;
using Orva::FramebufferStorage;
using Orva::FramebufferTile;

class FramebufferManagerTest : public ::testing::Test {
protected:
    FramebufferManagerTest() : rdram(1u << 20, 0) { manager.rdramSize = rdram.size(); }

    // A region holding a framebuffer tile, as the RDP's load check leaves it.
    void addRegion(uint32_t start, uint32_t size, uint32_t siz, uint32_t fmt, uint32_t lineWidth, uint32_t width,
                   uint32_t height, uint64_t copyId, bool upperHalf = false) {
        // The regions are made first and their tiles filled in through the iterators handed back.
        // With upperHalf there are two regions, and both get the same tile and copy id.
        std::vector<FramebufferManager::RegionIterator> regions;
        manager.insertRegionsTMEM(0x1000, start, size, 511, upperHalf, false, &regions);
        for (auto region : regions) {
            region->tile.siz = siz;
            region->tile.fmt = fmt;
            region->tile.lineWidth = lineWidth;
            region->tile.right = width;
            region->tile.bottom = height;
            region->tileCopyId = copyId;
        }
    }

    std::vector<uint8_t> rdram;
    FramebufferManager manager;
};

// While width and size stay, the height of an address only grows: 120 after 240 leaves 240. A new
// width starts a new layout, so the height drops to 120 and readHeight to 0.
TEST_F(FramebufferManagerTest, GetKeepsTheTallestHeightWhileTheLayoutStays) {
    Framebuffer* fb = manager.get(0x1000, 2, 320, 240);
    EXPECT_TRUE(fb->widthChanged);
    EXPECT_TRUE(fb->sizChanged);
    fb->readHeight = 100;
    fb = manager.get(0x1000, 2, 320, 120);
    EXPECT_FALSE(fb->widthChanged);
    EXPECT_EQ(fb->height, 240u);
    EXPECT_EQ(fb->addressEnd, 0x1000u + 640 * 240);
    EXPECT_EQ(fb->readHeight, 100u);
    fb = manager.get(0x1000, 2, 640, 120);
    EXPECT_TRUE(fb->widthChanged);
    EXPECT_EQ(fb->height, 120u);
    EXPECT_EQ(fb->readHeight, 0u);
    EXPECT_EQ(manager.find(0x1000), fb);
    // Lookup goes by start address: 0x1002 lies inside the image and is still not found.
    EXPECT_EQ(manager.find(0x1002), nullptr);
    // After a tracking reset the height starts over.
    manager.resetTracking();
    EXPECT_EQ(manager.get(0x1000, 2, 640, 60)->height, 60u);
}

// a covers 0x1000 to 0x26800 and b 0x2000 to 0x27800. Timestamps count from 1, so a's 2 beats b's
// 1 where both contain the range, although b was made later.
TEST_F(FramebufferManagerTest, MostRecentContainingPrefersTheLaterWrite) {
    Framebuffer* a = manager.get(0x1000, 2, 320, 240);
    Framebuffer* b = manager.get(0x2000, 2, 320, 240);
    b->lastWriteTimestamp = manager.nextWriteTimestamp();
    a->lastWriteTimestamp = manager.nextWriteTimestamp();
    EXPECT_EQ(b->lastWriteTimestamp, 1u);
    EXPECT_EQ(manager.findMostRecentContaining(0x2000, 0x2004), a);
    EXPECT_EQ(manager.findMostRecentContaining(0x1000, 0x1004), a);
    // Ranges that only touch do not overlap.
    EXPECT_EQ(manager.findMostRecentContaining(0x0F00, 0x1000), nullptr);
    EXPECT_EQ(manager.findMostRecentContaining(b->addressEnd, b->addressEnd + 4), nullptr);
}

// a ends at 0x26800, which is past b's start and short of c's. The framebuffer passed as the
// writer is left unmarked, though the range is its own.
TEST_F(FramebufferManagerTest, ChangeRAMMarksTheOthersItOverlaps) {
    Framebuffer* a = manager.get(0x1000, 2, 320, 240);
    Framebuffer* b = manager.get(0x2000, 2, 320, 240);
    Framebuffer* c = manager.get(0x80000, 2, 320, 240);
    a->clearChanged();
    b->clearChanged();
    c->clearChanged();
    manager.changeRAM(a, a->addressStart, a->addressEnd);
    EXPECT_FALSE(a->RAMChanged);
    EXPECT_TRUE(b->RAMChanged);
    EXPECT_FALSE(c->RAMChanged);
}

TEST_F(FramebufferManagerTest, CheckRAMListsWhatTheCPUChanged) {
    Framebuffer* fb = manager.get(0x1000, 2, 320, 240);
    fb->RAMHashSize = 640 * 240;
    manager.hashTracking(rdram.data());
    std::vector<Framebuffer*> changed;
    manager.checkRAM(rdram.data(), changed, true);
    EXPECT_TRUE(changed.empty());
    rdram[0x1000 + 5000] = 1;
    // With true as the last argument the new hash replaces the old one, so a change is listed
    // once. The list also starts afresh in each call: the entry found here is gone after the next.
    manager.checkRAM(rdram.data(), changed, true);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], fb);
    manager.checkRAM(rdram.data(), changed, true);
    EXPECT_TRUE(changed.empty());
    // A byte behind the hashed size is not the image's.
    rdram[0x1000 + 640 * 240] = 1;
    manager.checkRAM(rdram.data(), changed, false);
    EXPECT_TRUE(changed.empty());
}

TEST_F(FramebufferManagerTest, ImagesPastTheMappedMemoryAreHashedAsFarAsItGoes) {
    // Of its 153600 bytes 16 lie in the mapped megabyte, and of the second image's none do.
    // Hashing has to stop at rdramSize, or it would read past the vector.
    Framebuffer* fb = manager.get(uint32_t(rdram.size()) - 16, 2, 320, 240);
    fb->RAMHashSize = 640 * 240;
    Framebuffer* outside = manager.get(0xF00000, 2, 320, 240);
    outside->RAMHashSize = 640 * 240;
    manager.hashTracking(rdram.data());
    std::vector<Framebuffer*> changed;
    rdram[rdram.size() - 1] = 7;
    manager.checkRAM(rdram.data(), changed, true);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], fb);
    FramebufferStorage storage;
    manager.storeRAM(storage, rdram.data(), 3);
    ASSERT_EQ(storage.handles.size(), 2u);
    // The copy holds the 16 bytes that exist, the changed one last. The image wholly outside still
    // gets an entry, with size 0.
    EXPECT_EQ(storage.get(3, fb->addressStart)->size, 16u);
    EXPECT_EQ(storage.getRDRAM(*storage.get(3, fb->addressStart))[15], 7);
    EXPECT_EQ(storage.get(3, 0xF00000)->size, 0u);
}

TEST_F(FramebufferManagerTest, PerformDiscardsSkipsUntrackedAddresses) {
    manager.get(0x1000, 2, 320, 240);
    // 0x5000 lies inside the image at 0x1000, but discards go by start address, so nothing
    // happens. Below, the repeated address is already gone at its second turn and must be passed
    // over.
    manager.performDiscards({0x5000});
    EXPECT_EQ(manager.framebuffers().size(), 1u);
    manager.performDiscards({0x1000, 0x1000});
    EXPECT_TRUE(manager.framebuffers().empty());
}

TEST_F(FramebufferManagerTest, StorageFindsTheLatestCopyNotAfterTheId) {
    FramebufferStorage storage;
    std::vector<uint8_t> bytes(1000, 0xAA);
    storage.store(3, 0x1000, bytes.data(), 1000);
    // The buffer grows to one and a half times what is needed: 1000 bytes give 1500, and the 2000
    // of both copies give 3000.
    EXPECT_EQ(storage.bytes.size(), 1500u);
    bytes.assign(1000, 0xBB);
    storage.store(5, 0x1000, bytes.data(), 1000);
    // Id 4 falls between the copies 3 and 5 and gets 3's. It reads 0xAA although the source was
    // refilled, so a store keeps its own bytes.
    ASSERT_NE(storage.get(4, 0x1000), nullptr);
    EXPECT_EQ(storage.getRDRAM(*storage.get(4, 0x1000))[0], 0xAA);
    EXPECT_EQ(storage.getRDRAM(*storage.get(9, 0x1000))[0], 0xBB);
    EXPECT_EQ(storage.get(2, 0x1000), nullptr);
    EXPECT_EQ(storage.get(9, 0x2000), nullptr);
    storage.reset();
    EXPECT_EQ(storage.get(9, 0x1000), nullptr);
    // A reset forgets the copies but keeps the buffer's size.
    EXPECT_EQ(storage.bytes.size(), 3000u);
}

TEST_F(FramebufferManagerTest, BestDitherPatternTakesTheLowestOfATie) {
    Framebuffer fb;
    EXPECT_EQ(fb.bestDitherPattern(), 0u);
    const uint32_t counts[4] = {5, 9, 9, 1};
    // Patterns 1 and 2 tie at 9, and the lower index is taken; with nothing counted the answer is
    // 0.
    fb.addDitherPatterns(counts);
    EXPECT_EQ(fb.bestDitherPattern(), 1u);
}

TEST_F(FramebufferManagerTest, InsertAndDiscardRegionsWrapAtTheMask) {
    manager.insertRegionsTMEM(0x1000, 500, 20, 511, false, false, nullptr);
    ASSERT_EQ(manager.regionsTMEM().size(), 1u);
    EXPECT_EQ(manager.regionsTMEM().front().start, 500u);
    EXPECT_EQ(manager.regionsTMEM().front().end, 520u);
    manager.insertRegionsTMEM(0x1000, 0, 8, 511, false, false, nullptr);
    // [500, 20) with mask 511 is [500, 512) and [0, 8).
    manager.discardRegionsTMEM(500, 20, 511);
    // The first region was stored unwrapped as [500, 520). Its words from 512 on stay, since the
    // wrapped piece of the discard is matched as [0, 8), which removes the second region.
    ASSERT_EQ(manager.regionsTMEM().size(), 1u);
    EXPECT_EQ(manager.regionsTMEM().front().start, 512u);
    EXPECT_EQ(manager.regionsTMEM().front().end, 520u);
    // A size of 0 adds no region, even with the upper half asked for.
    manager.insertRegionsTMEM(0x1000, 0, 0, 511, true, false, nullptr);
    EXPECT_EQ(manager.regionsTMEM().size(), 1u);
}

TEST_F(FramebufferManagerTest, DiscardingTheMiddleSplitsARegionAndInvalidatesBothHalves) {
    addRegion(0, 40, 2, 0, 32, 32, 8, 6);
    manager.discardRegionsTMEM(10, 10, 511);
    ASSERT_EQ(manager.regionsTMEM().size(), 2u);
    const auto& first = manager.regionsTMEM().front();
    const auto& second = manager.regionsTMEM().back();
    EXPECT_EQ(first.start, 0u);
    EXPECT_EQ(first.end, 10u);
    EXPECT_EQ(second.start, 20u);
    EXPECT_EQ(second.end, 40u);
    for (const auto& region : manager.regionsTMEM()) {
        // Neither half holds the whole tile any longer, so the tile turns invalid while the copy
        // id stays; the id alone does not tell whether the tile can be used.
        EXPECT_EQ(region.tileCopyId, 6u);
        EXPECT_FALSE(region.tile.valid());
    }
}

TEST_F(FramebufferManagerTest, UpperHalfRegionsComeInCreationOrderWithTheAddress) {
    std::vector<FramebufferManager::RegionIterator> regions;
    // The second region starts 256 words on, half of TMEM: 0x30 + 0x100 = 0x130. Both begin as
    // pending until synchronizeRegionsTMEM clears the mark.
    manager.insertRegionsTMEM(0x1234, 0x30, 8, 255, true, true, &regions);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0]->start, 0x30u);
    EXPECT_EQ(regions[1]->start, 0x130u);
    EXPECT_EQ(regions[1]->tile.address, 0x1234u);
    EXPECT_TRUE(regions[1]->pendingSync);
    manager.synchronizeRegionsTMEM();
    EXPECT_FALSE(regions[0]->pendingSync);
}

// Sizes 0 to 3 stand for 4, 8, 16 and 32 bits, so the line width has to scale with the texel: 320
// texels of 16 bits are 640 of 8 bits or 160 of 32, and 600 does not match. The result's width
// scales alike, while its size and format stay the source's.
TEST_F(FramebufferManagerTest, CheckRegionsMatchesTheSizesAndFormatsItCanConvert) {
    const struct {
        const char* name;
        uint32_t sourceSiz, sourceFmt, sourceLine;
        uint8_t siz, fmt;
        uint32_t lineWidth;
        bool match, reinterpret;
        uint32_t width;
    } cases[] = {
        {"16-bit depth read as RGBA", 2, 5, 320, 2, 0, 320, true, false, 320},
        {"16-bit RGBA read as IA", 2, 0, 320, 2, 3, 320, true, true, 320},
        {"16-bit with another line width", 2, 0, 320, 2, 0, 160, false, false, 0},
        {"16-bit read as 8-bit, twice as wide", 2, 0, 320, 1, 4, 640, true, true, 640},
        {"16-bit read as 8-bit, same line width", 2, 0, 320, 1, 4, 320, false, false, 0},
        {"16-bit read as 32-bit, half as wide", 2, 0, 320, 3, 2, 160, true, true, 160},
        {"16-bit read as 8-bit, a wrong line width", 2, 0, 320, 1, 4, 600, false, false, 0},
        {"8-bit read as 8-bit", 1, 4, 320, 1, 4, 320, true, true, 320},
        {"32-bit read as 32-bit IA", 3, 0, 320, 3, 3, 320, true, true, 320},
        {"32-bit read as 16-bit", 3, 0, 320, 2, 0, 320, false, false, 0},
    };
    for (const auto& c : cases) {
        FramebufferManager m;
        std::vector<FramebufferManager::RegionIterator> regions;
        m.insertRegionsTMEM(0x1000, 0, 64, 511, false, false, &regions);
        regions[0]->tile.siz = c.sourceSiz;
        regions[0]->tile.fmt = c.sourceFmt;
        regions[0]->tile.lineWidth = c.sourceLine;
        regions[0]->tile.right = 320;
        regions[0]->tile.bottom = 4;
        regions[0]->tileCopyId = 9;
        const auto result = m.checkRegionsTMEM(8, 32, c.lineWidth, c.siz, c.fmt, 0, false, 0);
        // 0 stands for no match, as copy ids are handed out from 1; the other fields are then not
        // looked at.
        EXPECT_EQ(result.tileCopyId, c.match ? 9u : 0u) << c.name;
        if (!c.match) continue;
        EXPECT_EQ(result.reinterpret, c.reinterpret) << c.name;
        EXPECT_EQ(result.width, c.width) << c.name;
        EXPECT_EQ(result.height, 4u) << c.name;
        EXPECT_EQ(result.siz, c.sourceSiz) << c.name;
        EXPECT_EQ(result.fmt, c.sourceFmt) << c.name;
    }
}

TEST_F(FramebufferManagerTest, CheckRegionsNeedsTheWholeRangeAndTheUpperHalfFor32Bits) {
    addRegion(0, 16, 3, 0, 32, 32, 4, 5);
    // The region ends at word 16, so a range up to 32 is not covered. The 32-bit read after it
    // fits the range but lacks the upper half.
    EXPECT_EQ(manager.checkRegionsTMEM(0, 32, 32, 2, 0, 0, false, 0).tileCopyId, 0u);
    EXPECT_EQ(manager.checkRegionsTMEM(0, 16, 32, 3, 0, 0, false, 0).tileCopyId, 0u);
    FramebufferManager twin;
    std::vector<FramebufferManager::RegionIterator> regions;
    // Makes [0, 16) and [256, 272). 32-bit texels are split over both halves of TMEM, and here
    // both carry copy id 5.
    twin.insertRegionsTMEM(0x1000, 0, 16, 255, true, false, &regions);
    for (auto region : regions) {
        region->tile.siz = 3;
        region->tile.lineWidth = 32;
        region->tile.right = 32;
        region->tile.bottom = 4;
        region->tileCopyId = 5;
    }
    EXPECT_EQ(twin.checkRegionsTMEM(0, 16, 32, 3, 0, 0, false, 0).tileCopyId, 5u);
}

TEST_F(FramebufferManagerTest, CheckRegionsReportsPendingOverlaps) {
    manager.insertRegionsTMEM(0x1000, 0, 16, 511, false, true, nullptr);
    EXPECT_TRUE(manager.checkRegionsTMEM(8, 24, 32, 2, 0, 0, false, 0).pendingOverlap);
    EXPECT_FALSE(manager.checkRegionsTMEM(16, 24, 32, 2, 0, 0, false, 0).pendingOverlap);
    // With checkPending the palette of a 4-bit tile counts too: palette 2
    // lies at words (2 + 16) × 16.
    FramebufferManager palette;
    palette.insertRegionsTMEM(0x1000, 18 * 16, 16, 511, false, true, nullptr);
    EXPECT_FALSE(palette.checkRegionsTMEM(0, 16, 32, 0, 2, 0, false, 2).pendingOverlap);
    // Palette 2 starts at word 288, where the pending region does; palette 3 starts at 304, where
    // it ends. An 8-bit tile may use all entries from word 256 on, so it overlaps even with
    // palette 0.
    EXPECT_TRUE(palette.checkRegionsTMEM(0, 16, 32, 0, 2, 0, true, 2).pendingOverlap);
    EXPECT_FALSE(palette.checkRegionsTMEM(0, 16, 32, 0, 2, 0, true, 3).pendingOverlap);
    EXPECT_TRUE(palette.checkRegionsTMEM(0, 16, 32, 1, 2, 0, true, 0).pendingOverlap);
}

// An offset of 10 * 640 + 20 bytes is row 10, column 10, so a width of 32 and a height of 8 end at
// 42 and 18. The right edge is clamped to the image, 300 + 40 to 320, and the bottom to the rows
// touched: one row and 2 bytes make 2.
TEST_F(FramebufferManagerTest, MakeFramebufferTileMapsARangeToPixels) {
    Framebuffer* fb = manager.get(0x10000, 2, 320, 240);
    fb->lastWriteFmt = 0;
    const uint32_t row = 640;
    const struct {
        const char* name;
        // Zero line width and height leave the extent to the range: whole rows if it starts at a
        // row's edge, the rest of the row if it stays inside one. From inside a row into later
        // rows there is no single rectangle, and the call fails.
        uint32_t start, end, lineWidth, height;
        bool ok;
        uint32_t left, top, right, bottom;
    } cases[] = {
        {"a block of rows", 0x10000 + 2 * row, 0x10000 + 6 * row, 0, 0, true, 0, 2, 320, 6},
        {"a sub-rectangle by line width and height", 0x10000 + 10 * row + 20, 0x10000 + 20 * row, 32, 8, true, 10, 10,
         42, 18},
        {"inside one row", 0x10000 + 100, 0x10000 + 140, 0, 0, true, 50, 0, 320, 1},
        {"before the image, moved down by rows", 0x10000 - row + 40, 0x10000 + row, 16, 1, true, 20, 0, 36, 1},
        {"rows from inside a row", 0x10000 + 100, 0x10000 + 3 * row, 0, 0, false, 0, 0, 0, 0},
        {"misaligned to a pixel", 0x10000 + 101, 0x10000 + 141, 0, 0, false, 0, 0, 0, 0},
        {"past the image", 0x10000 + 240 * row, 0x10000 + 241 * row, 0, 0, false, 0, 0, 0, 0},
        {"clamped to the width", 0x10000 + 600, 0x10000 + 700, 40, 1, true, 300, 0, 320, 1},
        {"clamped to the rows it touches", 0x10000, 0x10000 + row + 2, 320, 10, true, 0, 0, 320, 2},
    };
    // The start 600 bytes before the image is moved down one row, to byte 40, which gives a left
    // edge of 20 and a top of 0.
    for (const auto& c : cases) {
        FramebufferTile tile;
        EXPECT_EQ(manager.makeFramebufferTile(fb, c.start, c.end, c.lineWidth, c.height, tile, false), c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(tile.left, c.left) << c.name;
        EXPECT_EQ(tile.top, c.top) << c.name;
        EXPECT_EQ(tile.right, c.right) << c.name;
        EXPECT_EQ(tile.bottom, c.bottom) << c.name;
        EXPECT_EQ(tile.address, 0x10000u) << c.name;
        EXPECT_EQ(tile.siz, 2u) << c.name;
    }
}

TEST_F(FramebufferManagerTest, TileCopyIdsAreReusedFromFrameToFrameBySize) {
    const uint64_t first = manager.findTileCopyId(100, 50);
    EXPECT_EQ(first, 1u);
    // Handed out in this frame: a second copy.
    EXPECT_EQ(manager.findTileCopyId(100, 50), 2u);
    manager.clearUsedTileCopies();
    // A copy of 128 by 64 serves 100 by 50 and 120 by 40.
    EXPECT_EQ(manager.findTileCopyId(120, 40), 1u);
    EXPECT_EQ(manager.findTileCopyId(100, 50), 2u);
    EXPECT_EQ(manager.findTileCopyId(100, 50), 3u);
    EXPECT_EQ(manager.findTileCopyId(200, 50), 4u);
    // The entry keeps the width last asked for, 120, and not the rounded 128 or the first 100.
    EXPECT_EQ(manager.tileCopies().at(1).width, 120u);
    EXPECT_EQ(manager.tileCopies().at(1).usedTimestamp, manager.getUsedTimestamp());
}

// A lookup takes the next unused copy of its size, whatever the number of
// copies: 4,000 copies of one size and 4,000 of another are handed out again
// in the next frame for one copy looked at each, lowest id first.
TEST_F(FramebufferManagerTest, TileCopyLookupLooksAtOneCopyWhateverTheirNumber) {
    constexpr uint64_t kCopies = 4000;
    for (uint64_t i = 0; i < kCopies; i++) {
        ASSERT_EQ(manager.findTileCopyId(64, 64), 2 * i + 1);
        ASSERT_EQ(manager.findTileCopyId(200, 100), 2 * i + 2);
    }
    manager.clearUsedTileCopies();
    const uint64_t before = manager.tileCopiesExamined();
    // 199 by 97 is served by the copies made for 200 by 100, which have the even ids, and 60 by 40
    // by those of 64 by 64, with the odd ones.
    for (uint64_t i = 0; i < kCopies; i++) ASSERT_EQ(manager.findTileCopyId(199, 97), 2 * i + 2);
    for (uint64_t i = 0; i < kCopies; i++) ASSERT_EQ(manager.findTileCopyId(60, 40), 2 * i + 1);
    EXPECT_EQ(manager.tileCopiesExamined() - before, 2 * kCopies);
    // All are in use now: a new one is made without looking at any.
    EXPECT_EQ(manager.findTileCopyId(64, 64), 2 * kCopies + 1);
    EXPECT_EQ(manager.tileCopiesExamined() - before, 2 * kCopies);
}

TEST_F(FramebufferManagerTest, TileCopyOperationAndTileHash) {
    FramebufferTile tile;
    tile.address = 0x1000;
    tile.right = 8;
    tile.bottom = 8;
    const Orva::FramebufferOperation operation = manager.makeTileCopyTMEM(3, tile);
    EXPECT_EQ(operation.type, Orva::FramebufferOperation::Type::TileCopy);
    EXPECT_EQ(operation.id, 3u);
    EXPECT_EQ(operation.address, 0x1000u);
    EXPECT_EQ(operation.tile.right, 8u);
    FramebufferTile other = tile;
    EXPECT_EQ(FramebufferTile::hash(tile), FramebufferTile::hash(other));
    // The dither pattern is part of the hash, so tiles that differ in it alone are told apart.
    other.ditherPattern = 1;
    EXPECT_NE(FramebufferTile::hash(tile), FramebufferTile::hash(other));
}

TEST_F(FramebufferManagerTest, ChangePoolHandsOutRoundedSizesAndReusesAfterReset) {
    Orva::FramebufferChangePool& pool = manager.framebufferChangePool();
    using Type = Orva::FramebufferChange::Type;
    bool created = false;
    Orva::FramebufferChange& first = pool.take(Type::Color, 320, 240, created);
    EXPECT_TRUE(created);
    EXPECT_EQ(first.id, 1u);
    EXPECT_EQ(first.width, 320u);
    // Sizes round up to multiples of 64: 240 becomes 256, while 320 is 5 * 64 and stays. 300 by
    // 250 below rounds to the same size.
    EXPECT_EQ(first.height, 256u);
    // In use: the same size makes a second change; another type another.
    EXPECT_EQ(pool.take(Type::Color, 300, 250, created).id, 2u);
    EXPECT_TRUE(created);
    EXPECT_EQ(pool.take(Type::Depth, 320, 240, created).id, 3u);
    EXPECT_EQ(pool.take(Type::Color, 0, 0, created).width, 0u);
    // A new frame opens the pool again, lowest id first.
    manager.clearUsedTileCopies();
    EXPECT_EQ(pool.take(Type::Color, 320, 256, created).id, 1u);
    EXPECT_FALSE(created);
    // Gives change 1 back within the frame; 99 is unknown and passed over. 310 by 230 then takes 1
    // and not 2, which is free as well.
    pool.release(1);
    pool.release(99);
    EXPECT_EQ(pool.take(Type::Color, 310, 230, created).id, 1u);
    EXPECT_EQ(pool.get(5), nullptr);
}

TEST_F(FramebufferManagerTest, TileCopiesUnusedForLongAreFreed) {
    const uint64_t kept = manager.findTileCopyId(64, 64);
    const uint64_t dropped = manager.findTileCopyId(200, 100);
    // The first copy is used in each frame and the second is not. After the loop the second has
    // reached the limit and is still there; one more frame frees it.
    for (uint64_t frame = 0; frame < FramebufferManager::TileCopyMaxUnusedFrames; frame++) {
        manager.clearUsedTileCopies();
        EXPECT_EQ(manager.findTileCopyId(64, 64), kept);
    }
    EXPECT_EQ(manager.tileCopies().count(dropped), 1u);
    manager.clearUsedTileCopies();
    EXPECT_EQ(manager.tileCopies().count(dropped), 0u);
    EXPECT_EQ(manager.tileCopies().count(kept), 1u);
}

TEST_F(FramebufferManagerTest, ReinterpretationOperationCarriesItsFields) {
    const uint32_t shift[2] = {1, 2}, mask[2] = {3, 4};
    // The ids, sizes and format checked below differ within their source and target pairs, so a
    // swap of the two sides would show.
    const Orva::FramebufferOperation operation =
        manager.makeTileReintepretation(4, 2, 0, 5, 1, 4, true, true, shift, mask, 0xABCD, 1);
    EXPECT_EQ(operation.type, Orva::FramebufferOperation::Type::Reinterpretation);
    EXPECT_EQ(operation.srcTileCopyId, 4u);
    EXPECT_EQ(operation.dstTileCopyId, 5u);
    EXPECT_EQ(operation.srcSiz, 2u);
    EXPECT_EQ(operation.dstSiz, 1u);
    EXPECT_EQ(operation.dstFmt, 4u);
    EXPECT_TRUE(operation.ulScaleS);
    EXPECT_EQ(operation.texelShift[1], 2u);
    EXPECT_EQ(operation.texelMask[0], 3u);
    EXPECT_EQ(operation.tlutHash, 0xABCDu);
    EXPECT_EQ(operation.tlutFormat, 1u);
    // An id issued elsewhere is found here, made on first access.
    EXPECT_EQ(manager.tileCopy(9).id, 9u);
    EXPECT_EQ(manager.tileCopies().count(9), 1u);
}

}  // namespace
