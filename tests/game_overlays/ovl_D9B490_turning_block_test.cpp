// The turning block and its lever at their link address and elsewhere:
// the entry's kinds, the block's set-up by kind and without work, the
// lever it makes (none without an instance number), who may work the
// lever, and the swing, return and turn that follow.
#include <bit>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/turning_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using Data = game::TurningBlockOverlay;
using Work = game::TurningBlockWork;

// Runs the block's and lever's routines one at a time against records at fixed addresses, with
// work memory, creation, tile writes, sounds and sine and cosine replaced by fakes. Those fakes
// either record their calls or hand back prepared records, so a test reads the outcome from guest
// memory, the `tiles` list and the call logs. A block must be set up before its lever, because
// creation yields the lever record. From then on the lever's touch moves the block's position on,
// and the two state routines, run in turn, carry out the motion.
constexpr uint32_t kRom = 0xD9B490, kLink = 0x80674F50;
// Fixed places in guest memory for the block, its graphics record and its work. The fakes hand out
// these same addresses on every call, so a second set-up reuses the same records.
constexpr uint32_t kBlock = 0x80300000, kBlockGfx = 0x80300400, kWork = 0x80300500;
constexpr uint32_t kLever = 0x80301000, kLeverGfx = 0x80301400, kSet = 0x80301500, kHeader = 0x80301600;
constexpr uint32_t kPartner = 0x80302000;

using Tile = std::tuple<float, float, uint16_t>;

// Worked out in double and narrowed to float at the end. The sine and cosine fakes and the
// expected lever place both go through these helpers, so the comparison does not depend on the
// precision of a game table.
float degrees_sin(float a) { return static_cast<float>(std::sin(a * std::numbers::pi / 180.0)); }
float degrees_cos(float a) { return static_cast<float>(std::cos(a * std::numbers::pi / 180.0)); }

class TurningBlockTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The overlay is loaded first, because the tables below are written into its image at `base`.
    // The failure flags are read when a fake is called, so a test can still set them after this
    // has run.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Position p stops at -90 * p degrees and its threshold lies 5 above that: 0, -90, -180,
        // -270 against 5, -85, -175, -265. The gap lets a turning block be caught near its stop
        // and then set exactly on it.
        for (uint32_t p = 0; p < 4; p++) {
            mem().write<float>(base + Data::kStopAngles + 4 * p, -90.0f * static_cast<float>(p));
            mem().write<float>(base + Data::kThresholds + 4 * p, -90.0f * static_cast<float>(p) + 5.0f);
            for (uint32_t i = 0; i < 5; i++) {
                // A tile value names its own origin: 0x100 or 0x200 for the kind, 0x10 per
                // position, and 0 to 4 for the place in the cross. Tile 2 of position 3 is 0x132
                // for the first kind and 0x232 for the second, so a mixed-up table or index shows
                // in the value.
                mem().write<uint16_t>(base + Data::kTiles + Data::kTileSet * p + 2 * i,
                                      static_cast<uint16_t>(0x100 + 0x10 * p + i));
                mem().write<uint16_t>(base + Data::kTilesSecond + Data::kTileSet * p + 2 * i,
                                      static_cast<uint16_t>(0x200 + 0x10 * p + i));
            }
        }
        mem().write<float>(base + Data::kLeverZ, 3.5f);
        make_block(Data::kBlock);
        // Returns null while `work_fails` is set, otherwise the one work block at `kWork`.
        alloc = &replace<object_work_alloc>("work").does(
            [this](uint8_t*, zadove_context* ctx) { game::ret(ctx, work_fails ? 0u : kWork); });
        // Replaced, so a destroyed block's record stays readable for the checks that follow.
        destroy = &replace<object_destroy>("destroy");
        // Keeps point and tile of every write in call order. The list grows until a test clears
        // it, so a test that sets a block up more than once has to clear it in between or count
        // with that in mind.
        writes = &replace<tile_map_write_point>("tile write").does([this](uint8_t* rdram, zadove_context* ctx) {
            tiles.emplace_back(game::arg_f(ctx, 0), game::arg_f(ctx, 1),
                               static_cast<uint16_t>(game::arg_u32(rdram, ctx, 2)));
        });
        // 0x201 comes back in the low bits of the lever's id, where the tests look for it.
        instance = &replace<kind_free_instance_number>("instance").returns(0x201);
        // Stands in for creation: it wipes the lever record and fills in the graphics, probe set
        // and kind that the lever's set-up and touch rely on. The wipe means that whatever an
        // earlier lever left behind, such as its state or angle, is gone after each successful
        // creation.
        create = &replace<object_create>("create").does([this](uint8_t* rdram, zadove_context* ctx) {
            if (lever_fails) return game::ret(ctx, 0u);
            for (uint32_t i = 0; i < GameObject::kSize; i++) wr<uint8_t>(rdram, kLever + i, 0);
            GameObject::gfx.set(rdram, kLever, kLeverGfx);
            GameObject::probe_set.set(rdram, kLever, kSet);
            GameObject::kind_code.set(rdram, kLever, Data::kLever);
            game::ret(ctx, kLever);
        });
        // The lever's set-up stores its contact routine through this chain, from probe set to
        // header, so both records must exist before it runs.
        make<game::ObjProbeSet>(kSet).set(game::ObjProbeSet::header, kHeader);
        make<game::ProbeHeader>(kHeader);
        registered = &replace<object_category_lists_register>("lists");
        sound = &replace<sound_request_effect>("sound");
        hit = &replace<defeat_hit_away_sound>("hit away");
        replace<angle_sine>("sine").does(
            [](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, degrees_sin(game::arg_f(ctx, 0))); });
        replace<angle_cosine>("cosine").does(
            [](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, degrees_cos(game::arg_f(ctx, 0))); });
        make<GameObject>(kPartner).set(GameObject::kind_code, game::ObjId::kPartnerKind).set(GameObject::mode, 104);
    }
    // Also used inside tests to start over with a block of another kind or after an earlier run
    // has changed its state.
    void make_block(uint16_t kind) {
        make<GameObject>(kBlock)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kBlockGfx)
            .set(GameObject::local_pos, {40.0f, 72.0f, 0.0f});
        // The first word of the work memory starts as all ones rather than zero, so set-up cannot
        // pass by leaning on cleared memory.
        mem().write<uint32_t>(kWork, 0xFFFFFFFF);
    }
    // The block set up, its lever set up as the engine would.
    void set_up() {
        // The order matters: the block's set-up calls creation, which wipes the lever record, so a
        // lever set up before it would lose its state routine again.
        caller.call(turning_block_init, kBlock);
        caller.call(turning_block_lever_init, kLever);
    }
    // The five writes expected for a block at (40, 72), the centre of a 16-unit cell: the centre,
    // then 16 less and 16 more in y, then 16 less and 16 more in x. Tests compare whole lists, so
    // the order of the writes is checked along with their values.
    std::vector<Tile> cross(uint16_t first) const {
        return {{40.0f, 72.0f, first},
                {40.0f, 56.0f, static_cast<uint16_t>(first + 1)},
                {40.0f, 88.0f, static_cast<uint16_t>(first + 2)},
                {24.0f, 72.0f, static_cast<uint16_t>(first + 3)},
                {56.0f, 72.0f, static_cast<uint16_t>(first + 4)}};
    }
    // Calls whatever routine the record holds at that moment, so a change of state made in one
    // call decides which routine the next call runs.
    void run(uint32_t o) { caller.call_addr(get(o, GameObject::state_routine), o); }
    float angle(uint32_t o) const { return get(o, GameObject::local_rot[2]); }

    uint32_t base = 0;
    bool work_fails = false, lever_fails = false;
    std::vector<Tile> tiles;
    FakeFunction *alloc = nullptr, *destroy = nullptr, *writes = nullptr, *instance = nullptr, *create = nullptr,
                 *registered = nullptr, *sound = nullptr, *hit = nullptr;
};

TEST_P(TurningBlockTest, TheEntryServesTheTwoBlocksAndTheLever) {
    const uint32_t id = 0x80305000;
    // 0x4081 and 0x4085 lie just outside the kinds served and must give 0, which pins both ends of
    // the range.
    const std::pair<uint16_t, uint32_t> cases[] = {{0x4081, 0},
                                                   {0x4082, game::address_of<turning_block_init>()},
                                                   {0x4083, game::address_of<turning_block_init>()},
                                                   {0x4084, game::address_of<turning_block_lever_init>()},
                                                   {0x4085, 0}};
    for (const auto& [kind, init] : cases) {
        mem().write<uint16_t>(id, kind);
        EXPECT_EQ(call_u32(turning_block_entry, id), init) << std::hex << kind;
    }
}

TEST_P(TurningBlockTest, ABlockStandsAtPosition3WithItsTilesAndLever) {
    for (const uint16_t kind : {Data::kBlock, Data::kBlockSecond}) {
        SCOPED_TRACE(testing::Message() << std::hex << kind);
        make_block(kind);
        tiles.clear();
        // Cleared for each kind, so the 1 found at the end was set by this set-up and not by the
        // one before.
        put(game::ObjectRun::change_flag, uint8_t{0});
        caller.call(turning_block_init, kBlock);
        EXPECT_EQ(get(kWork, Work::position), 3);
        EXPECT_EQ(angle(kBlock), -270.0f);
        EXPECT_EQ(get(kBlock, GameObject::frame_id), kind == Data::kBlock ? 2 : 1);
        // A standing block needs no work per frame; the lever's touch later replaces this routine.
        EXPECT_EQ(get(kBlock, GameObject::state_routine), game::address_of<removal_routine_empty>());
        EXPECT_EQ(get(kBlock, GameObject::fullness), 255);
        EXPECT_EQ(get(kBlockGfx, ObjGfx::frame_flags), base + Data::kGraphics);
        // Position 3 adds 3 * 0x10 to the kind's first tile: 0x130 for the first kind, 0x230 for
        // the second.
        EXPECT_EQ(tiles, cross(static_cast<uint16_t>((kind == Data::kBlock ? 0x100 : 0x200) + 0x30)));
        // The upper half is the lever's kind, 0x4084; the lower half, 0x2201, is 0x2000 joined
        // with the instance number 0x201.
        EXPECT_EQ(create->last_call().arg(0), 0x40842201u);
        EXPECT_EQ(get(kLever, GameObject::parent), kBlock);
        EXPECT_EQ(get(kLever, GameObject::local_pos[0]), 4.0f);
        EXPECT_EQ(get(kLever, GameObject::local_pos[1]), -6.0f);
        EXPECT_EQ(get(kLever, GameObject::local_pos[2]), 3.5f);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
    // Works on the lever left by the second pass of the loop.
    caller.call(turning_block_lever_init, kLever);
    EXPECT_EQ(get(kLever, GameObject::state_routine), game::address_of<turning_block_lever_state_idle>());
    EXPECT_EQ(get(kLever, GameObject::frame_id), 0);
    EXPECT_EQ(get(kLeverGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), game::address_of<turning_block_lever_touch>());
    EXPECT_EQ(registered->last_call().arg(0), kLever);
}

TEST_P(TurningBlockTest, WithoutWorkTheBlockIsDestroyedAndMakesNoLever) {
    work_fails = true;
    caller.call(turning_block_init, kBlock);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->calls()[0].arg(0), kBlock);
    // With the tile and creation checks below, this shows that set-up stops at the failed
    // allocation before it touches the map or makes anything.
    EXPECT_EQ(get(kBlock, GameObject::work), 0u);
    EXPECT_TRUE(tiles.empty());
    EXPECT_EQ(create->call_count(), 0u);
}

TEST_P(TurningBlockTest, NoLeverWithoutAnInstanceNumberOrARecord) {
    instance->returns(1023);
    caller.call(turning_block_init, kBlock);
    EXPECT_EQ(create->call_count(), 0u) << "an id of instance 1023 is none";
    // Lacking a lever does not undo the block: its cross is still written. The count is taken
    // before the second set-up, which would add five more entries.
    EXPECT_EQ(tiles.size(), 5u);
    instance->returns(0x201);
    lever_fails = true;
    make_block(Data::kBlock);
    caller.call(turning_block_init, kBlock);
    // Here the instance number is good, so creation is tried once and gives null; the block must
    // then count no child.
    EXPECT_EQ(create->call_count(), 1u);
    EXPECT_EQ(get(kBlock, GameObject::child_count), 0);
}

TEST_P(TurningBlockTest, OnlyTheThrownPartnerWorksTheIdleLever) {
    struct Case {
        uint16_t kind;
        uint8_t mode, lever_sub;
        bool works;
    };
    // The modes bracket the accepted pair 103 and 104 from both sides, the kinds bracket 0x4002,
    // and lever sub-states 1 and 2 stand for a lever already in motion.
    const Case cases[] = {{0x4002, 104, 0, true},  {0x4002, 103, 0, true},  {0x4002, 102, 0, false},
                          {0x4002, 105, 0, false}, {0x4001, 104, 0, false}, {0x4003, 104, 0, false},
                          {0x4002, 104, 1, false}, {0x4002, 104, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << std::dec << " mode " << int{c.mode} << " sub "
                                        << int{c.lever_sub});
        make_block(Data::kBlock);
        set_up();
        // Set-up has just written position 3's cross, so the list is emptied to leave nothing but
        // the touch's own writes.
        tiles.clear();
        put(kLever, GameObject::sub_state, c.lever_sub);
        put(kPartner, GameObject::kind_code, c.kind);
        put(kPartner, GameObject::mode, c.mode);
        put(kPartner, GameObject::velocity[1], 1.0f);
        // The fakes count calls over the whole test, so each case compares against the count from
        // just before its touch.
        const size_t sounds = sound->call_count(), hits = hit->call_count();
        caller.call(turning_block_lever_touch, kLever, kPartner);
        // The position wraps after the fourth: 3 + 1 becomes 0, whose tiles start at 0x100.
        EXPECT_EQ(get(kWork, Work::position), c.works ? 0 : 3) << "3 goes on to 0";
        EXPECT_EQ(tiles, c.works ? cross(0x100) : std::vector<Tile>{}) << "the new tiles at once";
        EXPECT_EQ(sound->call_count() - sounds, c.works ? 1u : 0u);
        EXPECT_EQ(hit->call_count() - hits, c.works ? 1u : 0u);
        EXPECT_EQ(get(kPartner, GameObject::velocity[1]), c.works ? -2.0f : 1.0f);
        // Past this point the last calls are inspected, and for a refused touch they would belong
        // to an earlier case or not exist.
        if (!c.works) continue;
        EXPECT_EQ(sound->last_call().arg(0), Data::kLeverSound);
        EXPECT_EQ(hit->last_call().arg(0), kPartner);
        EXPECT_EQ(hit->last_call().arg(1), 0u);
        EXPECT_EQ(get(kLever, GameObject::state_routine), game::address_of<turning_block_lever_state_down>());
        EXPECT_EQ(get(kBlock, GameObject::state_routine), game::address_of<turning_block_state_triggered>());
        EXPECT_EQ(get(kBlock, GameObject::sub_state), Data::kTriggered);
    }
}

// Down in 7 frames (the seventh clamped at -90) while the block gives by
// 1 a frame; back in 9 while the block turns by 15 a frame to the new
// position's stop angle. A touch meanwhile changes nothing.
TEST_P(TurningBlockTest, TheLeverSwingsDownAndBackAndTheBlockTurnsToItsPosition) {
    set_up();
    // Starts from position 0 with a matching angle instead of set-up's 3 and -270, so this swing
    // goes to position 1 without wrapping.
    put(kWork, Work::position, 0);
    put(kBlock, GameObject::local_rot[2], 0.0f);
    caller.call(turning_block_lever_touch, kLever, kPartner);
    ASSERT_EQ(get(kWork, Work::position), 1);
    std::vector<float> lever, block;
    for (int i = 0; i < 16; i++) {
        // The lever runs first in each frame, and the expected numbers depend on it: in the
        // seventh frame it is clamped at -90 and the block already turns by 15 in that same frame,
        // from -6 to -21.
        run(kLever);
        run(kBlock);
        lever.push_back(angle(kLever));
        block.push_back(angle(kBlock));
        // After the fourth frame the lever is at -60, still on its way down, so this second touch
        // must be ignored. If it counted, the position would end at 2.
        if (i == 3) caller.call(turning_block_lever_touch, kLever, kPartner);
    }
    EXPECT_EQ(lever,
              (std::vector<float>{-15, -30, -45, -60, -75, -90, -90, -80, -70, -60, -50, -40, -30, -20, -10, 0}));
    EXPECT_EQ(get(kWork, Work::position), 1) << "one position per swing";
    // Triggered for six frames, then turning: -21, -36, ..., below -85 at -96: the stop angle -90.
    EXPECT_EQ(block, (std::vector<float>{-1, -2, -3, -4, -5, -6, -21, -36, -51, -66, -81, -90, -90, -90, -90, -90}));
    EXPECT_EQ(get(kBlock, GameObject::sub_state), Data::kIdle);
    EXPECT_EQ(get(kBlock, GameObject::state_routine), game::address_of<removal_routine_empty>());
    EXPECT_EQ(get(kLever, GameObject::sub_state), Data::kLeverIdle);
    EXPECT_EQ(get(kLever, GameObject::state_routine), game::address_of<turning_block_lever_state_idle>());
    // Back at angle 0, the lever lies 19 from its pivot (4, -6) along a direction offset by -45
    // degrees: 4 + 13.435 = 17.435 and -6 - 13.435 = -19.435. Set-up had left it on the pivot
    // itself, so the state routines must have placed it.
    EXPECT_FLOAT_EQ(get(kLever, GameObject::local_pos[0]), 4.0f - 19.0f * degrees_sin(-45.0f));
    EXPECT_FLOAT_EQ(get(kLever, GameObject::local_pos[1]), -6.0f - 19.0f * degrees_cos(-45.0f));
}

// Running at a second address shows that the overlay's tables are found from where it is loaded,
// not from a fixed place.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TurningBlockTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
