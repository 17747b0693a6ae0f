/*
 * Runs translated game routines, called by address through a Caller, against emulated memory
 * holding a made-up object, descriptor and map. The fixture fills the tables they read, gets a
 * graphics record from func_8004F3D8 and links it to the object; build() then has func_8004F2B0
 * attach a canvas to that record. From there a test places or steps the view centre, asks for a
 * redraw or a frame, and reads back canvas fields, the tile request and the calls the fakes
 * recorded. The canvas must be built before the view moves, since the view routines take its
 * address.
 */
#include <memory>
#include <vector>

#include "gfx/layer_canvas.h"
#include "game/sections.h"
#include "objects/objects.h"
#include "zadove_test/harness.h"

namespace coll_w7_test {
namespace {

namespace R = game::collision::layer::rec;
namespace Q = game::collision::layer::req;
namespace C = game::collision::layer::canvas;
using zadove::test::FakeFunction;

constexpr uint32_t kObject = 0x80100000;
constexpr uint32_t kDesc = 0x80101000;
constexpr uint32_t kMap = 0x80102000;
constexpr uint32_t kPalette = 0x80103000;

// The real heap, cells, fills and sums; the display-record rebuild, the
// scroll wrap and the tile copier are fakes.
class LayerTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        caller.call(func_80064BAC);
        rebuild = fake(0x80045520);
        // The rebuild's result decides the build's: with 1 func_8004F2B0 also returns 1, which
        // build() expects; a test that wants the failure path changes this to 0.
        rebuild->returns(1);
        wrap = fake(0x800734F0);
        copy = fake(0x8006B7D8);
        // Game data: dead zone, mask thresholds and bits, action tables.
        mem().write<float>(0x800B0984, 1.0f);
        mem().write<float>(0x800B0988, -1.0f);
        mem().write<float>(0x800B098C, -1.0f);
        mem().write<float>(0x800B09A0, 0.0f);
        mem().write<float>(0x800B09A4, 0.0f);
        mem().write<float>(0x800B09A8, 0.0f);
        // One mask bit per direction. A step to larger x alone gives mask 1 and a step to smaller
        // y alone gives 8, as the stepping test shows.
        mem().write_bytes(0x800A1020, {1, 2, 4, 8});
        // Tables work in two stages: a byte at 0x800A1024 gives an action number, and that number
        // indexes the word tables at 0x800A103C, 0x800A1058 and 0x800A1070. Just actions 1 and 2
        // are filled in here, so a test that leads to another action has to add its entries first.
        mem().write<uint32_t>(0x800A103C + 4 * 1, 0x8004F85C);  // whole image: cell of the top-left
        mem().write<uint32_t>(0x800A1070 + 4 * 1, 0x8004FA64);
        mem().write<uint32_t>(0x800A103C + 4 * 2, 0x8004F910);  // row strip: corner 1's row
        mem().write<uint32_t>(0x800A1058 + 4 * 2, 1);
        mem().write<uint32_t>(0x800A1070 + 4 * 2, 0x8004FB98);
        mem().write<uint8_t>(0x800A1024 + 0, 1);        // request 0, still: whole image
        mem().write<uint8_t>(0x800A1024 + 4, 2);        // request 0, moving down: row strip
        // Pixel and tile sizes must agree: 320 x 240 pixels at 16 per tile is 20 x 15 tiles. The
        // view is the same size, so left is the centre minus 160 and top is the centre minus 120.
        mem().write<int16_t>(kMap + 6, 320);
        mem().write<int16_t>(kMap + 8, 240);
        mem().write<int16_t>(kMap + 0xA, 20);
        mem().write<int16_t>(kMap + 0xC, 15);
        mem().write<uint32_t>(kDesc + 0x4C + 0xC, 1);      // map loaded
        mem().write<uint32_t>(kDesc + 0x4C + 0x1C, 0x77);  // passed to the copier
        mem().write<uint32_t>(kDesc + 0x4C + 0x20, kMap);
        mem().write<uint32_t>(kObject + 0x168, kDesc);
        // The record's address is stored in the object at +0x16C because func_8004F2B0 is given
        // the object alone; the descriptor is reached the same way through +0x168.
        gfx = static_cast<uint32_t>(caller.call(func_8004F3D8));
        mem().write<uint32_t>(kObject + 0x16C, gfx);
    }
    FakeFunction* fake(uint32_t addr) {
        // Each fake lives in its own heap allocation, so the raw pointers kept in rebuild, wrap
        // and copy stay valid when the vector grows.
        fakes_.push_back(std::make_unique<FakeFunction>(addr));
        return fakes_.back().get();
    }
    uint32_t build() {
        // The result is 1 even when the map is not loaded and no canvas is made, so a returned
        // address of 0 is possible and has to be checked by a test that depends on it.
        EXPECT_EQ(caller.call(func_8004F2B0, kObject), 1);
        return mem().read<uint32_t>(gfx + R::kCanvas);
    }
    void expect_stop(int line, std::function<void(zadove::test::Caller&)> call) {
        // The expected stop is taken by a Caller of its own, which leaves the fixture's caller
        // free for the calls that follow.
        zadove::test::Caller local;
        local.expect_hungup();
        call(local);
        // Without a recorded stop this leaves the helper before the next line would follow a null
        // pointer; the test itself carries on.
        ASSERT_NE(local.hungup(), nullptr);
        EXPECT_EQ(local.hungup()->line, line);
    }

    std::vector<std::unique_ptr<FakeFunction>> fakes_;
    FakeFunction *rebuild = nullptr, *wrap = nullptr, *copy = nullptr;
    uint32_t gfx = 0;
};

TEST_F(LayerTest, BuildMakesTheCanvasAndImageRecord) {
    // Starts with mixed flag bits to show which ones the build clears: 0xA5 becomes 0x05, so bits
    // 7 and 5 go while bits 2 and 0 stay.
    mem().write<uint8_t>(gfx + R::kFlags, 0xA5);
    mem().write<uint32_t>(kDesc + 0x88, kPalette);
    const uint32_t c = build();
    ASSERT_NE(c, 0u);
    EXPECT_EQ(mem().read<uint8_t>(gfx + R::kFlags), 0x05);
    EXPECT_EQ(mem().read<uint32_t>(gfx + R::kKindDesc), kDesc);
    EXPECT_EQ(mem().read<uint32_t>(gfx + R::kHolder), kDesc + 0x4C);
    EXPECT_EQ(mem().read<uint32_t>(gfx + R::kHolderWord), 0x77u);
    EXPECT_EQ(mem().read<uint32_t>(gfx + R::kDrawRoutine), 0x8005F690u);
    EXPECT_EQ(mem().read<int16_t>(c + C::kW), 320);
    // The image is larger than the view: 336 is 320 plus one 16-pixel tile column, and 258 is 240
    // plus 18 rows.
    EXPECT_EQ(mem().read<int16_t>(c + C::kImgW), 336);
    EXPECT_EQ(mem().read<int16_t>(c + C::kImgH), 258);
    EXPECT_EQ(mem().read<int32_t>(c + C::kImgSize), 336 * 258);
    const uint32_t block = mem().read<uint32_t>(c + C::kBlock);
    // The pixels start at the heap block rounded up to 64 bytes: a block ending in 0x10 gives a
    // start ending in 0x40, and one already on a multiple of 64 is used as it is. The block
    // address itself is kept separately in kBlock.
    EXPECT_EQ(mem().read<uint32_t>(c + C::kPixels), (block + 63) & ~63u);
    // The forced flag makes the first redraw test succeed even if the view has not moved.
    EXPECT_EQ(mem().read<uint8_t>(c + C::kForced), 1);
    EXPECT_EQ(mem().read<uint8_t>(c + C::kMask), 9);
    EXPECT_EQ(mem().read<float>(c + C::kScaleY), 1.0f);
    const uint32_t img = mem().read<uint32_t>(gfx + R::kImage);
    EXPECT_EQ(mem().read<uint32_t>(img), mem().read<uint32_t>(c + C::kPixels));
    EXPECT_EQ(mem().read<uint32_t>(img + 4), kPalette);
    EXPECT_EQ(mem().read<uint8_t>(img + 8), 2);
    EXPECT_EQ(mem().read<uint16_t>(img + 0xA), 336);
    // The image record gets 256 rows, a whole number of tiles (16 * 16), not the 258 that the
    // canvas allocates.
    EXPECT_EQ(mem().read<uint16_t>(img + 0xC), 256);
    EXPECT_EQ(mem().read<uint16_t>(img + 0xE), 0x8000);
    EXPECT_EQ(mem().read<float>(img + 0x2C), 1.0f);
    EXPECT_EQ(mem().read<uint32_t>(img + 0x3C), 0xFFFFFFFFu);
    EXPECT_EQ(wrap->last_call().arg(1), img + 0x10);

    caller.call(func_8004F38C, gfx);  // everything goes back to the heap
}

TEST_F(LayerTest, UnloadedMapOrFailedRebuildMakesNoCanvas) {
    mem().write<uint32_t>(kDesc + 0x4C + 0xC, 0);
    // An unloaded map counts as success for the build, but kCanvas stays 0. A frame on such a
    // record, or on a null record, must then return 0 and not follow the missing pointer.
    EXPECT_EQ(caller.call(func_8004F2B0, kObject), 1);
    EXPECT_EQ(mem().read<uint32_t>(gfx + R::kCanvas), 0u);
    EXPECT_EQ(caller.call(func_800504D0, gfx, 1.0f, 1.0f), 0);
    EXPECT_EQ(caller.call(func_800504D0, 0, 1.0f, 1.0f), 0);
    // Here the map is still unloaded, so the 0 comes from the rebuild alone; the same call
    // returned 1 a moment ago.
    rebuild->returns(0);
    EXPECT_EQ(caller.call(func_8004F2B0, kObject), 0);
}

TEST_F(LayerTest, StepsAreClampedAndTheDeadZoneRecordsNothing) {
    const uint32_t c = build();
    // Left is 200 - 160 = 40 and bottom is 150 + 120 = 270.
    caller.call(func_8004F44C, c, 200.0f, 150.0f);
    EXPECT_EQ(mem().read<int16_t>(c + C::kLeft), 40);
    EXPECT_EQ(mem().read<int16_t>(c + C::kBottom), 270);
    // A step of 20 is cut to 15, so x goes from 200 to 215. Before the new mask 1 is stored, the 9
    // left by the build moves to kPrevMask, and the old left edge 40 to kPrevLeft.
    caller.call(func_8004F5FC, c, 20.0f, 0.0f);
    EXPECT_EQ(mem().read<float>(c + C::kCentreX), 215.0f);
    EXPECT_EQ(mem().read<float>(c + C::kStepX), 15.0f);
    EXPECT_EQ(mem().read<uint8_t>(c + C::kMask), 1);
    EXPECT_EQ(mem().read<uint8_t>(c + C::kPrevMask), 9);
    EXPECT_EQ(mem().read<int16_t>(c + C::kPrevLeft), 40);
    // The axes are handled separately. 0.5 lies inside the dead zone of 1.0, so x stays at 215
    // with step 0 and sets no bit, while -30 is cut to -15 and takes y from 150 to 135.
    caller.call(func_8004F5FC, c, 0.5f, -30.0f);
    EXPECT_EQ(mem().read<float>(c + C::kCentreX), 215.0f);
    EXPECT_EQ(mem().read<float>(c + C::kStepX), 0.0f);
    EXPECT_EQ(mem().read<float>(c + C::kCentreY), 135.0f);
    EXPECT_EQ(mem().read<uint8_t>(c + C::kMask), 8);
}

TEST_F(LayerTest, FirstRedrawTestIsForcedThenOnlyChangesCount) {
    const uint32_t c = build();
    caller.call(func_8004F44C, c, 200.0f, 150.0f);
    // Equal masks and the same centre set twice leave no difference between the previous and the
    // current view, so the first 1 can come only from the forced flag. The test uses that flag up,
    // and the second call returns 0.
    mem().write<uint8_t>(c + C::kPrevMask, mem().read<uint8_t>(c + C::kMask));
    caller.call(func_8004F44C, c, 200.0f, 150.0f);
    EXPECT_EQ(caller.call(func_8004F7C4, gfx), 1);
    EXPECT_EQ(caller.call(func_8004F7C4, gfx), 0);
    // A redraw depends on the tile, not the pixel: 40 / 16 and 45 / 16 both give 2, while 30 / 16
    // gives 1.
    caller.call(func_8004F44C, c, 205.0f, 150.0f);  // left 45: same cell as 40
    EXPECT_EQ(caller.call(func_8004F7C4, gfx), 0);
    caller.call(func_8004F44C, c, 190.0f, 150.0f);  // left 30: a new cell
    EXPECT_EQ(caller.call(func_8004F7C4, gfx), 1);
}

TEST_F(LayerTest, StripBuffersUseTheTenSlotsThenTheHeap) {
    const uint32_t q = gfx + R::kRequests;
    // Starts at slot 8 of ten so that three requests cross the end: the slots served are 8, 9 and
    // then 0. A slot has 104 bytes, exactly 52 two-byte codes.
    mem().write<int32_t>(0x800A108C, 8);
    for (uint32_t k : {8u, 9u, 0u}) {
        EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8004FCB0, q, 52)), 0x800D9AA0 + 104 * k);
        EXPECT_EQ(mem().read<uint32_t>(q + Q::kBufKind), 1u);
    }
    // 300 codes do not fit a 52-code slot, so the buffer comes from the heap and its kind is 2
    // instead of 1. The kind tells func_8004FC60 how to release it.
    const uint32_t block = static_cast<uint32_t>(caller.call(func_8004FCB0, q, 20 * 15));
    EXPECT_EQ(mem().read<uint32_t>(q + Q::kBufKind), 2u);
    EXPECT_NE(block, 0u);
    // func_8004FCB0 only returns the address. It must be stored in kBuf before the release,
    // because func_8004FC60 is given nothing but the request.
    mem().write<uint32_t>(q + Q::kBuf, block);
    caller.call(func_8004FC60, q);
    EXPECT_EQ(mem().read<uint32_t>(q + Q::kBufKind), 0u);
    EXPECT_EQ(mem().read<uint32_t>(q + Q::kBuf), 0u);
    // The freed block is served again.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8004FCB0, q, 20 * 15)), block);
}

TEST_F(LayerTest, FirstFrameRepaintsTheWholeImage) {
    const uint32_t c = build();
    caller.call(func_8004F44C, c, 176.0f, 136.0f);  // left 16, top 16
    // With no step the byte table selects action 1 for request 0, the whole image: 20 x 15 codes
    // from cell (1, 1), since 16 / 16 = 1. Those 300 codes need a heap buffer, hence kind 2 below.
    EXPECT_EQ(caller.call(func_800504D0, gfx, 0.0f, 0.0f), 1);
    const uint32_t q = gfx + R::kRequests;
    EXPECT_EQ(mem().read<uint8_t>(q + Q::kPending), 1);
    EXPECT_EQ(mem().read<int16_t>(q + Q::kCellX), 1);
    EXPECT_EQ(mem().read<int16_t>(q + Q::kCellY), 1);
    EXPECT_EQ(mem().read<int16_t>(q + Q::kCols), 20);
    EXPECT_EQ(mem().read<int16_t>(q + Q::kRows), 15);
    EXPECT_EQ(mem().read<uint32_t>(q + Q::kBufKind), 2u);
    EXPECT_EQ(mem().read<uint32_t>(gfx + R::kDrawRoutine), 0x8005F5D0u);
    EXPECT_EQ(mem().read<uint8_t>(c + C::kChanged), 1);
    EXPECT_EQ(mem().read<uint8_t>(0x800F828A), 1);
    // The copier's arguments are the map holder, target buffer, row stride in codes, holder word,
    // first cell x and y, then columns and rows.
    const auto& f = copy->last_call();
    EXPECT_EQ(f.arg(0), kDesc + 0x4C);
    EXPECT_EQ(f.arg(1), mem().read<uint32_t>(q + Q::kBuf));
    EXPECT_EQ(f.arg(2), 20u);
    EXPECT_EQ(f.arg(3), 0x77u);
    EXPECT_EQ(f.arg(4), 1u);
    EXPECT_EQ(f.arg(5), 1u);
    EXPECT_EQ(f.arg(6), 20u);
    EXPECT_EQ(f.arg(7), 15u);

    // After the paint the draw pass marks it unchanged; a still frame then
    // releases the request buffers and reports nothing.
    caller.call(func_8004F290, gfx);
    EXPECT_EQ(caller.call(func_800504D0, gfx, 0.0f, 0.0f), 0);
    EXPECT_EQ(mem().read<uint32_t>(q + Q::kBufKind), 0u);
}

TEST_F(LayerTest, QueuedRunsAreHandedOverWithImagePositions) {
    const uint32_t c = build();
    caller.call(func_8004F44C, c, 165.0f, 123.0f);  // left 5, top 3
    // Fills the queue to its limit of 20 runs; the next one stops the game and leaves the count at
    // 20. Each run has its own x and data address, so order can be checked after the hand-over.
    for (int i = 0; i < 20; i++) caller.call(func_80050258, gfx, -5 - i, 250, 2, 3, 0x80104000 + 4 * i);
    expect_stop(1220, [&](zadove::test::Caller& local) { local.call(func_80050258, gfx, 0, 0, 1, 1, 0); });
    EXPECT_EQ(mem().read<uint8_t>(gfx + R::kRunCount), 20);
    // Handing over resets the queue count and keeps the number in kRunsHanded; a second call finds
    // nothing queued and returns 0.
    EXPECT_EQ(caller.call(func_800502E8, gfx), 1);
    EXPECT_EQ(mem().read<uint8_t>(gfx + R::kRunCount), 0);
    EXPECT_EQ(mem().read<uint8_t>(gfx + R::kRunsHanded), 20);
    const uint32_t e = gfx + R::kRuns;
    EXPECT_EQ(mem().read<int16_t>(e + 4), -5 - 5);       // remainder keeps the sign
    // y wraps at the map height before the view's top is taken off: 250 - 240 = 10, then 10 - 3 =
    // 7. For x, -5 stays -5 and less the left edge 5 gives -10.
    EXPECT_EQ(mem().read<int16_t>(e + 6), 10 - 3);
    EXPECT_EQ(mem().read<uint32_t>(e + 16 * 19 + 0xC), 0x80104000u + 76);
    EXPECT_EQ(caller.call(func_800502E8, gfx), 0);
}

TEST_F(LayerTest, SingleTileStoresAreChecked) {
    build();
    mem().write_string(0x800B0960, "bg.c");
    // The three stops are distinct checks: column too large, row too large, and a valid cell while
    // the request has no buffer yet.
    expect_stop(1284, [&](zadove::test::Caller& local) { local.call(func_80050404, gfx, 22, 0, 7); });
    expect_stop(1291, [&](zadove::test::Caller& local) { local.call(func_80050404, gfx, 0, 17, 7); });
    expect_stop(1297, [&](zadove::test::Caller& local) { local.call(func_80050404, gfx, 1, 1, 7); });
    const uint32_t q = gfx + R::kRequests;
    // 21 x 2 makes a buffer of 42 codes, so index 41, read below, is the last one that
    // func_80050210 has to fill.
    mem().write<int16_t>(q + Q::kCols, 21);
    mem().write<int16_t>(q + Q::kRows, 2);
    caller.call(func_80050210, gfx, 0x1234);  // fresh buffer of one code
    const uint32_t buf = mem().read<uint32_t>(q + Q::kBuf);
    ASSERT_NE(buf, 0u);
    EXPECT_EQ(mem().read<uint16_t>(buf + 2 * 41), 0x1234);
    EXPECT_EQ(caller.call(func_80050404, gfx, 3, 1, 0xBEEF), 1);
    // Cell (3, 1) is code 3 + 20 * 1 = 23, two bytes each.
    EXPECT_EQ(mem().read<uint16_t>(buf + 2 * 23), 0xBEEF);
    EXPECT_EQ(mem().read<uint8_t>(q + Q::kPending), 1);
    // Within the game's bounds but past this buffer's 42 codes: refused.
    zadove::test::MemoryWatch watch;
    // Writes are tolerated only from 0x80700000 to 0x807FFFFF. A change anywhere else in memory
    // during the refused store fails the test.
    watch.allow(0x80700000, 0x100000);
    EXPECT_EQ(caller.call(func_80050404, gfx, 10, 15, 0xBEEF), 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(LayerTest, CentringSnapsToTilesAroundTheScreenCentre) {
    const uint32_t c = build();
    // x is scaled before it is snapped (100.7 * 2 = 201.4) and half the view is added afterwards.
    // Snapping goes down, not towards zero, so -40 becomes -48 and not -32.
    caller.call(func_80050048, gfx, 100.7f, -40.0f, 0.0f, 2.0f, 1.0f);
    EXPECT_EQ(mem().read<float>(c + C::kScaleX), 2.0f);
    EXPECT_EQ(mem().read<float>(c + C::kCentreX), 192.0f + 160.0f);  // 201.4 -> 192
    EXPECT_EQ(mem().read<float>(c + C::kCentreY), -48.0f + 120.0f);  // -40 >> 4 << 4 = -48
    EXPECT_EQ(mem().read<uint8_t>(gfx + R::kRequests + Q::kPending), 1);

    // A parallax record shifts the view by its offsets scaled with depth.
    constexpr uint32_t kPar = 0x80105000, kView = 0x80106000;
    mem().write<uint32_t>(kDesc + 0x34, kPar);
    mem().write<int16_t>(kPar, 32);
    mem().write<uint8_t>(kPar + 0xC, 3);
    mem().write<uint32_t>(0x800F8294, kView);
    mem().write<float>(kView + 4, 1.0f);
    mem().write<float>(kView + 0x10, 0.0f);
    // The offset 32 is divided by f = 0.5 to give 64. The factor 2 in the expected x is the scale
    // left by the call above, since this routine is not passed one.
    caller.call(func_8004FEC8, gfx, 100.0f, 0.0f, 120.0f);  // f = 120 / 240: ox = 64
    EXPECT_EQ(mem().read<uint8_t>(c + C::kParallax), 3);
    EXPECT_EQ(mem().read<float>(c + C::kCentreX), 64.0f + 160.0f);  // (100 - 64) * 2 = 72 -> 64
}

TEST_F(LayerTest, LoadRegistrySetUp) {
    // Marks the last word of the 1800 bytes in front of the list at 0x800DA5B8, so a clear that
    // ended short would show. The list has room for 150 entries and its storage starts right
    // behind its 0x18-byte header.
    mem().write<uint32_t>(0x800D9EB0 + 1796, 0xFFFFFFFF);
    caller.call(func_800505F0);
    EXPECT_EQ(mem().read<uint32_t>(0x800D9EB0 + 1796), 0u);
    EXPECT_EQ(mem().read<int16_t>(0x800DA5B8 + 8), 150);
    EXPECT_EQ(mem().read<uint32_t>(0x800DA5B8 + 0x10), 0x800DA5D0u);
}

}  // namespace
}  // namespace coll_w7_test
