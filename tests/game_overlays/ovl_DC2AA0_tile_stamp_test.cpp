// The tile stamp at its link address and elsewhere: its init by kind code,
// the pattern stamped into the tiles it reads back (missing tiles left
// alone, erasing keeping the class bits), the pulse and its wrap, the
// switched kinds following the switch word, and the removal that erases
// while the stage's map is there.
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/tile_stamp.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::TileStampPattern;
using zadove::test::FakeFunction;
using Data = game::TileStampOverlay;
using Work = game::TileStampWork;
using Cell = std::pair<int32_t, int32_t>;

// As with the jet, the overlay is loaded at kLink and at a second address, and its data is reached
// through at().
constexpr uint32_t kRom = 0xDC2AA0, kLink = 0x8069CCF0;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kKindId = 0x80303000;
constexpr uint32_t kList = 0x80305000, kSlots = 0x80305100;

// Runs the stamp against a small tile map kept in the fixture: the read and write fakes work on
// `tiles`, so a test sets the tiles, runs a routine and compares the whole map. init() goes
// through the overlay's entry, and run() follows whatever state routine the object then holds.
class TileStampTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Pattern B: a 3 x 2 region 16 left and 8 up of the object; three
        // entries: (1, 0) index 1, (2, 1) index 5, (0, 1) index 3.
        const uint32_t p = at(Data::kPatternB);
        // With the object at (100, 50) the region's corner is (84, 42), which in tiles of 16 is
        // cell (5, 2).
        put(p, TileStampPattern::width, uint16_t{3});
        put(p, TileStampPattern::height, uint16_t{2});
        put(p, TileStampPattern::x_offset, uint16_t{16});
        put(p, TileStampPattern::y_offset, uint16_t{8});
        // Counts 16-bit halves, two to an entry: three entries.
        put(p, TileStampPattern::halves, uint16_t{6});
        // Each pair is a place and a tile value. The place holds the column, the row and, in its
        // low byte, the index into the region read back, row * 3 + column: 0x2105 is (2, 1) and 1
        // * 3 + 2 = 5.
        const uint16_t entries[] = {0x1001, 0x0111, 0x2105, 0x0222, 0x0103, 0x0333};
        for (uint32_t i = 0; i < 6; i++) mem().write<uint16_t>(p + TileStampPattern::kEntries + 2 * i, entries[i]);
        // Three different amplitudes show which one the init took.
        mem().write<float>(at(Data::kAmplitudeA), 0.25f);
        mem().write<float>(at(Data::kAmplitudeB), 0.5f);
        mem().write<float>(at(Data::kAmplitudeC), 0.75f);
        make_stamp();
        // Arguments are the buffer, the first column and row, then the width and height. A cell
        // without a tile leaves its place in the buffer untouched, so whatever the caller put
        // there beforehand stands for it.
        replace<stage_tiles_read_rect>("read tiles").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t buffer = game::arg_u32(rdram, ctx, 0);
            const auto c0 = static_cast<int32_t>(game::arg_u32(rdram, ctx, 1));
            const auto r0 = static_cast<int32_t>(game::arg_u32(rdram, ctx, 2));
            const auto w = static_cast<int32_t>(game::arg_u32(rdram, ctx, 3));
            const auto h = static_cast<int32_t>(game::arg_u32(rdram, ctx, 4));
            for (int32_t r = 0; r < h; r++)
                for (int32_t c = 0; c < w; c++) {
                    const auto it = tiles.find({c0 + c, r0 + r});
                    // Rows follow one another at the region's width: cell (7, 3) read from (5, 2)
                    // three wide lands at index 5.
                    if (it != tiles.end()) wr<uint16_t>(rdram, buffer + 2 * (r * w + c), it->second);
                }
        });
        // Writing adds a cell that was not there, so a stamp on a missing tile would show up in
        // the map comparison.
        write = &replace<stage_tile_write>("write tile").does([this](uint8_t* rdram, zadove_context* ctx) {
            tiles[{static_cast<int32_t>(game::arg_u32(rdram, ctx, 0)),
                   static_cast<int32_t>(game::arg_u32(rdram, ctx, 1))}] =
                static_cast<uint16_t>(game::arg_u32(rdram, ctx, 2));
        });
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(game::arg_f(ctx, 0) * M_PI / 180.0));
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(game::arg_f(ctx, 0) * M_PI / 180.0));
        });
        // The removal finds the stage's map through the current list's slots.
        put(game::ObjListSet::kAddress, game::ObjListSet::current, kList);
        put(kList, game::ObjList::slots, kSlots);
    }
    uint32_t at(uint32_t offset) const { return base + offset; }
    // Hidden and pose both start at 1, so that the init's changes to them can be seen.
    void make_stamp() {
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::pose, 1)
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::world_pos, {100.0f, 50.0f, 0.0f});
    }
    // The entry reads the kind code from memory and returns the init routine to call, so the
    // choice by kind is tested along with the init itself.
    void init(uint16_t kind) {
        make_stamp();
        mem().write<uint16_t>(kKindId, kind);
        caller.call_addr(static_cast<uint32_t>(call_u32(tile_stamp_entry, kKindId)), kObj);
    }
    // Any value but 0 counts as set; the test below uses 5.
    void set_switch(int32_t v) { put(GameGlobals::kAddress, GameGlobals::timed_countdown, v); }
    // Calls the routine the object holds now, so a change of state takes effect at the next run().
    void run() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    uint32_t work() const { return get(kObj, GameObject::work); }
    uint32_t base = 0;
    // Keyed by column and row; a cell not in it has no tile.
    std::map<Cell, uint16_t> tiles;
    FakeFunction* write = nullptr;
};

TEST_P(TileStampTest, TheKindCodeChoosesThePatternAndHowItStamps) {
    struct Case {
        uint16_t kind;
        uint32_t pattern, amplitude;
        bool switched;
        float x;
    };
    // A code the overlay does not know, 0x1234, gets pattern A unswitched. Pattern A moves the
    // object by 8 on both axes, to (92, 42); B and C leave it at (100, 50).
    const Case cases[] = {
        {0x4591, Data::kPatternA, Data::kAmplitudeA, false, 92.0f},
        {0x1234, Data::kPatternA, Data::kAmplitudeA, false, 92.0f},
        {0x4592, Data::kPatternB, Data::kAmplitudeB, false, 100.0f},
        {0x4593, Data::kPatternC, Data::kAmplitudeC, false, 100.0f},
        {0x466E, Data::kPatternA, Data::kAmplitudeA, true, 92.0f},
        {0x466F, Data::kPatternB, Data::kAmplitudeB, true, 100.0f},
        {0x4670, Data::kPatternC, Data::kAmplitudeC, true, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Cleared for each case, as the init sets it to 1.
        put(game::ObjectRun::change_flag, uint8_t{0});
        init(c.kind);
        ASSERT_NE(work(), 0u);
        EXPECT_EQ(get(work(), Work::pattern), at(c.pattern));
        EXPECT_EQ(get(work(), Work::amplitude), mem().read<float>(at(c.amplitude)));
        EXPECT_EQ(get(work(), Work::angle), 0.0f);
        // The switched kinds wait hidden until the switch is set; the others are shown and stamp
        // at their first run.
        EXPECT_EQ(get(kObj, GameObject::state_routine),
                  c.switched ? game::address_of<tile_stamp_state_wait>() : game::address_of<tile_stamp_state_stamp>());
        EXPECT_EQ(get(kObj, GameObject::hidden), c.switched ? 1 : 0);
        EXPECT_EQ(get(kObj, GameObject::local_pos[0]), c.x);
        // Gives 42 for x 92 and 50 for x 100.
        EXPECT_EQ(get(kObj, GameObject::local_pos[1]), c.x - 50.0f);
        EXPECT_EQ(get(kObj, GameObject::mode), 1);
        EXPECT_EQ(get(kObj, GameObject::pose), 0);
        EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<tile_stamp_remove>());
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(Data::kGraphics));
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
}

TEST_P(TileStampTest, StampsTheTilesItReadsBackAndErasesToTheirClass) {
    init(0x4592);
    // The corner (84, 42): cells from (5, 2). Index 3, cell (5, 3), holds no tile.
    tiles = {{{6, 2}, 0x4801}, {{7, 3}, 0x0802}, {{5, 2}, 0x1234}};
    // Stamping keeps a tile's class bits and replaces the rest: 0x4801 becomes 0x4800 | 0x0111 =
    // 0x4911. Cell (5, 2) lies in the region, but no entry names it, so it keeps 0x1234.
    run();
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<tile_stamp_pulse>());
    EXPECT_EQ(tiles, (std::map<Cell, uint16_t>{{{6, 2}, 0x4911}, {{7, 3}, 0x0A22}, {{5, 2}, 0x1234}}));
    EXPECT_EQ(write->call_count(), 2u) << "the missing tile left alone";
    // A second argument of 0 erases and 1 stamps. Erasing leaves the class bits and does not bring
    // back the old tile: 0x4801 ends as 0x4800.
    caller.call(tile_stamp_apply, kObj, 0u);
    EXPECT_EQ(tiles, (std::map<Cell, uint16_t>{{{6, 2}, 0x4800}, {{7, 3}, 0x0800}, {{5, 2}, 0x1234}}));

    // An entry whose index lies past the region read back is not taken
    // from beyond it.
    mem().write<uint16_t>(at(Data::kPatternB) + TileStampPattern::kEntries, 0x1006);
    const size_t writes = write->call_count();
    caller.call(tile_stamp_apply, kObj, 1u);
    // The region has six cells, so index 6 is skipped, and cell (5, 3) still has no tile; only (7,
    // 3) is written.
    EXPECT_EQ(write->call_count() - writes, 1u);
    EXPECT_EQ(tiles.at({6, 2}), 0x4800);
}

// The scales come from the angle before it steps: at 0 with amplitude 0.5, x is 1.0 and y is 1.5.
TEST_P(TileStampTest, ThePulseStepsTwoDegreesAndWrapsOnlyPast360) {
    init(0x4592);
    struct Case {
        float angle, next;
    };
    // 358 goes to 360 and stays there, while 359 goes to 361 and wraps to 1.
    const Case cases[] = {{0.0f, 2.0f}, {358.0f, 360.0f}, {359.0f, 1.0f}, {90.0f, 92.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        put(work(), Work::angle, c.angle);
        caller.call(tile_stamp_pulse, kObj);
        EXPECT_EQ(get(work(), Work::angle), c.next);
        // Compared with a small tolerance, as the expression may round differently in its last
        // bits.
        EXPECT_FLOAT_EQ(get(kObj, GameObject::local_scale[0]),
                        0.5f * static_cast<float>(std::sin(c.angle * M_PI / 180.0)) + 1.0f);
        EXPECT_FLOAT_EQ(get(kObj, GameObject::local_scale[1]),
                        0.5f * static_cast<float>(std::cos(c.angle * M_PI / 180.0)) + 1.0f);
    }
}

TEST_P(TileStampTest, TheSwitchedKindStampsWhileTheSwitchIsSet) {
    init(0x466F);
    tiles = {{{6, 2}, 0x4801}};
    set_switch(0);
    for (int i = 0; i < 3; i++) run();
    EXPECT_EQ(tiles.at({6, 2}), 0x4801);
    EXPECT_EQ(get(work(), Work::angle), 0.0f) << "no pulse while it waits";
    set_switch(5);
    // The run that sees the switch set stamps, shows the object and changes state, but does not
    // pulse yet.
    run();
    EXPECT_EQ(tiles.at({6, 2}), 0x4911);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<tile_stamp_state_switched>());
    run();
    run();
    // Two runs of two degrees each, none from the stamping run.
    EXPECT_EQ(get(work(), Work::angle), 4.0f);
    set_switch(0);
    // One run with the switch at 0 erases, hides the object and goes back to waiting, ready to
    // stamp again.
    run();
    EXPECT_EQ(tiles.at({6, 2}), 0x4800);
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<tile_stamp_state_wait>());
}

TEST_P(TileStampTest, RemovalErasesOnlyWhileTheMapIsThere) {
    FakeFunction& release = replace<object_release_hook_default>("release");
    init(0x4592);
    for (uint32_t map : {0x80310000u, 0u}) {
        SCOPED_TRACE(map);
        // A map address of 0 stands for a stage whose map is already gone; the tiles must then be
        // left alone.
        mem().write<uint32_t>(kSlots + 4 * game::ObjListSet::kMapSlot, map);
        // Stamped afresh for each pass, since the first one erases it.
        tiles = {{{6, 2}, 0x4911}};
        caller.call(tile_stamp_remove, kObj);
        EXPECT_EQ(tiles.at({6, 2}), map != 0 ? 0x4800 : 0x4911);
        EXPECT_EQ(release.last_call().arg(0), kObj);
    }
}

// Runs each test at both load addresses, which shows that patterns, amplitudes and graphics are
// found relative to the overlay.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TileStampTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
