// The bar platforms at their link address and elsewhere: their strip mesh
// and display lists, the looping sound, carrying the player and the tilting
// bar's swing.
#include <bit>
#include <cmath>
#include <tuple>

#include "game/records/bar_platform.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using namespace game;
using Bar = BarPlatformOverlay;
using zadove::test::FakeFunction;

// Runs the bar platform overlay's routines on hand-written records, with the services around them
// replaced by fakes. Setup loads the overlay at the address under test, points its tables at
// shared records and lays out one bar, one player and one stage. The tests then call routines
// directly and read the outcome from work memory, the records or the fakes' call counts. Where the
// mesh, the lists or the swing matter, an init routine must run first, because it sets the bar's
// work pointer and the buffer selector; the sound routines need only the bar record.
constexpr uint32_t kRom = 0xC178E0;
constexpr uint32_t kLink = 0x804B7E20;
constexpr uint32_t kBar = 0x80300000, kGfx = 0x80300400, kDesc = 0x80300500, kWork = 0x80310000;
constexpr uint32_t kPlayer = 0x80320000, kPlayerWork = 0x80320400, kStage = 0x80321000;
constexpr uint32_t kMotions = 0x80322000, kEntries = 0x80323000, kFrames = 0x80323100;
constexpr uint32_t kImages = 0x80400000, kPalette = 0x80410000, kArgs = 0x80324000;
constexpr uint32_t kFreeRoutine = 0x807E0000, kCarryRoutine = 0x807E0100;

// The parameter is the load address. The overlay's data lies at that address plus an offset, so
// tests write its tables and constants through base and not at fixed addresses.
class BarPlatformTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // The kind value fake reads these when it is called, so a test can change the tile size before
    // an init, or even between two calls of a swing routine.
    uint32_t tile_w = 20, tile_h = 30;
    FakeFunction* alloc = nullptr;
    FakeFunction* player = nullptr;
    FakeFunction* query = nullptr;
    FakeFunction* start = nullptr;
    FakeFunction* restart = nullptr;
    FakeFunction* pan = nullptr;
    FakeFunction* stop = nullptr;
    FakeFunction* removal = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (const auto* k : {&Bar::kShort, &Bar::kLong, &Bar::kTilt}) {
            // Both motion slots and both pose slots point at one record each, so entering
            // sub-state 0 or 1 finds the same data and the tests can look at the state change
            // alone.
            wr<uint32_t>(rdram(), base + k->motions, kMotions);
            wr<uint32_t>(rdram(), base + k->motions + 4, kMotions);
            wr<uint32_t>(rdram(), base + k->poses, kEntries);
            wr<uint32_t>(rdram(), base + k->poses + 4, kEntries);
            // Words 8 and 12 of the state table are the routines for sub-states 0 and 1 of mode 1.
            // These two addresses serve as markers to compare with; the carry test overwrites word
            // 12 because it really runs that state.
            wr<uint32_t>(rdram(), base + k->states + 8, kFreeRoutine);
            wr<uint32_t>(rdram(), base + k->states + 12, kCarryRoutine);
        }
        // Offset 12 of the entry is its list of frame codes. The first code, 0x0105, becomes the
        // bar's frame_id on init, and its high byte lets the list test show that only the low byte
        // picks a texture.
        wr<uint32_t>(rdram(), kEntries + 12, kFrames);
        wr<uint16_t>(rdram(), kFrames, 0x0105);
        // The stage is reached through two pointers: the global gives the descriptor set, and the
        // set's current field gives the stage.
        wr<uint32_t>(rdram(), StageDescSet::current.at(GameGlobals::stage_descs.at(GameGlobals::kAddress)), kStage);
        wr<float>(rdram(), StageDesc::step_factor_x.at(kStage), 1.5f);
        // Hidden and pose start non-zero so that the init test can tell a field that was cleared
        // from one that was never written.
        make<GameObject>(kBar)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::hidden, 1)
            .set(GameObject::pose, 3)
            .set(GameObject::screen_x, 77);
        record<ObjGfx>(kGfx);
        wr<uint32_t>(rdram(), ObjKindDesc::images.at(kDesc), kImages);
        wr<uint32_t>(rdram(), ObjKindDesc::image_data.at(kDesc), kPalette);
        make<GameObject>(kPlayer).set(GameObject::work, kPlayerWork);
        alloc = &replace<object_work_alloc>("work memory").returns(kWork);
        // The second argument picks the dimension: 0 asks for the tile width, anything else gets
        // the height.
        replace<object_kind_value>("kind value").does([this](uint8_t* rdram, zadove_context* ctx) {
            game::ret(ctx, game::arg_u32(rdram, ctx, 1) == 0 ? tile_w : tile_h);
        });
        player = &replace<player_find>("player").returns(kPlayer);
        replace<sound_args_pan_x>("sound args").returns(kArgs);
        // By default the sound counts as still playing and a new one is given column 4. Tests
        // switch the first answer to 0 to make the loop look ended.
        query = &replace<sound_request_table_busy>("sound state").returns(1);
        start = &replace<sound_request_table_start_free>("sound start").returns(4);
        restart = &replace<sound_request_table_start>("sound restart");
        pan = &replace<sound_request_table_update>("sound pan");
        stop = &replace<sound_request_table_stop>("sound stop");
        removal = &replace<object_release_hook_default>("default removal");
        replace<carrier_riders_place_on_surface>("place standing");
        replace<carrier_riders_place_note_angle>("place standing across");
        // Takes its angle in degrees, so the swing test's expected values convert to radians in
        // the same way.
        replace<angle_sine>("sine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::sin(game::arg_f(ctx, 0) * 3.14159265f / 180.0f); });
    }

    zadove::test::Record<GameObject> bar() { return record<GameObject>(kBar); }
    // A vertex takes 16 bytes, with x in the first halfword and y in the second. Each tile has
    // four vertices of its own, so tile q starts at vertex 4 * q.
    int16_t vx(const BarPlatformKind& k, uint32_t n) { return rd<int16_t>(rdram(), kWork + k.vertices + 16 * n); }
    int16_t vy(const BarPlatformKind& k, uint32_t n) { return rd<int16_t>(rdram(), kWork + k.vertices + 16 * n + 2); }
    // A command is two 32-bit words. The two buffers lie one list_stride apart from the start of
    // work memory, so buffer 0 begins at kWork itself.
    uint32_t cmd(const BarPlatformKind& k, uint32_t buffer, uint32_t i, uint32_t word) {
        return rd<uint32_t>(rdram(), kWork + k.list_stride * buffer + 8 * i + 4 * word);
    }
    // Textures lie one after another at one byte per pixel: a 20 x 30 tile takes 600 bytes, so
    // texture 2 starts 1200 bytes into the images.
    uint32_t texture(uint32_t i) { return kImages + i * (tile_w & 0xFF) * (tile_h & 0xFF); }
};

// The overlay's first address is its entry routine. It reads the kind code through its pointer
// argument and returns the address of that kind's init, or 0 for a code it does not handle, here
// 0x411F.
TEST_P(BarPlatformTest, EntryNamesTheInitOfEachKind) {
    const std::tuple<uint16_t, uint32_t> cases[] = {{0x411C, address_of<bar_platform_short_init>()},
                                                    {0x411D, address_of<bar_platform_long_init>()},
                                                    {0x411E, address_of<bar_platform_tilt_init>()},
                                                    {0x411F, 0u}};
    for (const auto& [code, init] : cases) {
        wr<uint16_t>(rdram(), kArgs, code);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kArgs)), init) << code;
    }
    // Ties the named routine to the load address: it must lie 0xD34 bytes into the overlay
    // wherever that was loaded.
    EXPECT_EQ(address_of<bar_platform_short_init>(), base + 0xD34);
}

TEST_P(BarPlatformTest, InitBuildsTheStripAndEmptyListsAndEntersTheFreeState) {
    caller.call(bar_platform_short_init, kBar);
    EXPECT_EQ(alloc->last_call().arg(1), 0x478u);
    EXPECT_EQ(bar().get(GameObject::work), kWork);
    EXPECT_EQ(bar().get(GameObject::mode), 1);
    EXPECT_EQ(bar().get(GameObject::sub_state), 0);
    EXPECT_EQ(bar().get(GameObject::state_routine), kFreeRoutine);
    EXPECT_EQ(bar().get(GameObject::pose), 0);
    EXPECT_EQ(bar().get(GameObject::hidden), 0);
    EXPECT_EQ(bar().get(GameObject::removal_routine), address_of<bar_platform_removal>());
    // Column 10 means that no sound is held. Init starts none; the first bar_platform_keep_sound
    // call does that.
    EXPECT_EQ(bar().get(GameObject::sound_column), 10);
    EXPECT_EQ(bar().get(GameObject::frame_id), 0x0105);
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::draw_b), address_of<bar_platform_short_draw>());
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + Bar::kShort.mirror);
    EXPECT_EQ(start->call_count(), 0u);
    // Both lists open with the end command, so a draw that comes before the first build runs an
    // empty list.
    EXPECT_EQ(cmd(Bar::kShort, 0, 0, 0), 0xB8000000u);
    EXPECT_EQ(cmd(Bar::kShort, 1, 0, 0), 0xB8000000u);
    // A build flips the selector before it writes, so starting at 1 sends the first list to buffer
    // 0.
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork + Bar::kShort.selector), 1u);
    // Tile size 20: -80..80, an edge every 20; the height is the width too.
    for (uint32_t q = 0; q < 8; q++) {
        // Eight tiles of 20 make 160, centred on 0. Tile 3, for example, runs from -80 + 60 = -20
        // to 0; its first two vertices are on the left edge and its last two on the right.
        const auto left = static_cast<int16_t>(-80 + 20 * static_cast<int>(q));
        EXPECT_EQ(std::tuple(vx(Bar::kShort, 4 * q), vx(Bar::kShort, 4 * q + 1), vx(Bar::kShort, 4 * q + 2),
                             vx(Bar::kShort, 4 * q + 3)),
                  std::tuple(left, left, static_cast<int16_t>(left + 20), static_cast<int16_t>(left + 20)));
    }
    // The half height is 10, from the width of 20. The tile height of 30 would have given 15.
    EXPECT_EQ(std::tuple(vy(Bar::kShort, 0), vy(Bar::kShort, 1)), std::tuple(int16_t{-10}, int16_t{10}));
    EXPECT_EQ(rd<uint16_t>(rdram(), kWork + Bar::kShort.vertices + 16 * 3 + 8), 1472);
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork + Bar::kShort.vertices + 16 * 3 + 12), 0x000088FFu);
}

// When the allocation returns 0, init destroys the bar and goes no further. The destroy is a fake,
// so the record can still be read: its removal routine was never set.
TEST_P(BarPlatformTest, WithoutWorkMemoryTheBarIsDestroyed) {
    alloc->returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(bar_platform_tilt_init, kBar);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(bar().get(GameObject::work), 0u);
    EXPECT_EQ(bar().get(GameObject::removal_routine), 0u);
}

// The first tile, the tiles between and the last tile each use their own texture. The long bar's
// 56 vertices exceed the 32 that one vertex command loads, so the list loads twice and the tile
// indices start again at 0.
TEST_P(BarPlatformTest, ListsAlternateBuffersWithTheThreeTexturesOfTheFrameCode) {
    // An odd width shows the rounding: 14 x 21 = 294 gives ends at -147 and 147, while the half
    // height 21 / 2 drops to 10.
    tile_w = 21;
    caller.call(bar_platform_long_init, kBar);  // long bar, 14 tiles
    EXPECT_EQ(std::tuple(vx(Bar::kLong, 0), vx(Bar::kLong, 55), vy(Bar::kLong, 0)),
              std::tuple(int16_t{-147}, int16_t{147}, int16_t{-10}));
    caller.call(bar_platform_long_build_list, kBar);
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork + Bar::kLong.selector), 0u);
    EXPECT_EQ(std::tuple(cmd(Bar::kLong, 0, 0, 0), cmd(Bar::kLong, 0, 0, 1)),
              std::tuple(0x040081FFu, kWork + Bar::kLong.vertices));
    // The end and middle textures come from the low byte of the frame code: 0x05 for the middle,
    // 0x10 more for the first tile and 0x20 more for the last.
    EXPECT_EQ(cmd(Bar::kLong, 0, 1, 1), texture(0x15));
    // Triangle commands hold vertex slots doubled, so 0, 2, 4 and 2, 6, 4 mean slots 0, 1, 2 and
    // 1, 3, 2: the two halves of one tile.
    EXPECT_EQ(std::tuple(cmd(Bar::kLong, 0, 8, 0), cmd(Bar::kLong, 0, 8, 1)), std::tuple(0xB1000204u, 0x00020604u));
    EXPECT_EQ(cmd(Bar::kLong, 0, 9, 1), texture(0x05));
    // Tiles 1..7 (commands 16..22), the second vertex load, tiles 8..12.
    EXPECT_EQ(cmd(Bar::kLong, 0, 22, 0), 0xB1383A3Cu);
    EXPECT_EQ(std::tuple(cmd(Bar::kLong, 0, 23, 0), cmd(Bar::kLong, 0, 23, 1)),
              std::tuple(0x040081FFu, kWork + Bar::kLong.vertices + 32 * 16));
    EXPECT_EQ(cmd(Bar::kLong, 0, 24, 0), 0xB1000204u);  // tile 8 from slot 0
    EXPECT_EQ(cmd(Bar::kLong, 0, 29, 1), texture(0x25));
    // Tile 13 is the sixth after the second load, so it starts at slot 4 * (13 - 8) = 20, which is
    // written doubled as 0x28.
    EXPECT_EQ(cmd(Bar::kLong, 0, 36, 0), 0xB1282A2Cu);  // tile 13 at slot 20
    EXPECT_EQ(cmd(Bar::kLong, 0, 37, 0), 0xB8000000u);
    // The texture number wraps within a byte: 0xF0 + 0x10 gives 0x00 for the first tile and 0xF0 +
    // 0x20 gives 0x10 for the last.
    bar().set(GameObject::frame_id, 0x00F0);
    caller.call(bar_platform_long_build_list, kBar);
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork + Bar::kLong.selector), 1u);
    EXPECT_EQ(std::tuple(cmd(Bar::kLong, 1, 1, 1), cmd(Bar::kLong, 1, 9, 1), cmd(Bar::kLong, 1, 29, 1)),
              std::tuple(texture(0x00), texture(0xF0), texture(0x10)));
}

// The draw routine appends to the list whose write pointer is at offset 8 of the context. The
// fakes append nothing, so the commands counted here are its own.
TEST_P(BarPlatformTest, DrawCallsTheFinishedListTintedWhenTheStageAsks) {
    caller.call(bar_platform_short_init, kBar);
    caller.call(bar_platform_short_build_list, kBar);  // into buffer 0
    replace<render_state_entry_second_half>("render state");
    FakeFunction& palette = replace<palette_load_for_ci>("palette");
    FakeFunction& meshes = replace<screen_overlay_query>("screen flag").returns(1);
    constexpr uint32_t kContext = 0x80330000, kList = 0x80331000;
    for (const uint32_t flags : {0u, 0x08000000u}) {
        wr<uint32_t>(rdram(), StageDesc::flags.at(kStage), flags);
        // The draw moves this pointer on, so it is set back before each pass.
        wr<uint32_t>(rdram(), kContext + 8, kList);
        caller.call(bar_platform_short_draw, kContext, kBar);
        // With the stage flag set, two commands, the second holding the tint colour, come before
        // the call of the bar's list; without it the call stands alone.
        const uint32_t n = flags != 0 ? 3 : 1;
        EXPECT_EQ(rd<uint32_t>(rdram(), kContext + 8), kList + 8 * n);
        EXPECT_EQ(
            std::tuple(rd<uint32_t>(rdram(), kList + 8 * (n - 1)), rd<uint32_t>(rdram(), kList + 8 * (n - 1) + 4)),
            std::tuple(0x06000000u, kWork));
        if (flags != 0) {
            EXPECT_EQ(rd<uint32_t>(rdram(), kList + 12), 0x7A847AFFu);
        }
    }
    EXPECT_EQ(palette.last_call().arg(3), kPalette);
    EXPECT_EQ(meshes.call_count(), 2u);
}

// One column number on the bar links these routines. Keeping the sound starts it if no column is
// held, pans it while it plays and restarts it in the same column once it has ended.
TEST_P(BarPlatformTest, LoopingSoundStartsRestartsPansAndStopsKeepingItsColumn) {
    bar().set(GameObject::sound_column, int16_t{10});
    caller.call(bar_platform_restart_sound, kBar);  // none yet: nothing to restart
    EXPECT_EQ(query->call_count(), 0u);
    caller.call(bar_platform_keep_sound, kBar);
    ASSERT_EQ(start->call_count(), 1u);
    EXPECT_EQ(std::tuple(start->last_call().arg(0), start->last_call().arg(1)), std::tuple(13u, kArgs));
    EXPECT_EQ(bar().get(GameObject::sound_column), 4);
    caller.call(bar_platform_keep_sound, kBar);
    EXPECT_EQ(pan->last_call().arg(1), 4u);
    query->returns(0);  // ended: restarted in its column
    caller.call(bar_platform_keep_sound, kBar);
    EXPECT_EQ(std::tuple(restart->call_count(), restart->last_call().arg(1)), std::tuple(1u, 4u));
    caller.call(bar_platform_removal, kBar);  // ended: nothing to stop
    EXPECT_EQ(stop->call_count(), 0u);
    query->returns(1);
    // Removal stops the sound only if it still plays, yet goes on to the default removal both
    // times. It leaves the column number as it was.
    caller.call(bar_platform_removal, kBar);
    EXPECT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(removal->call_count(), 2u);
    EXPECT_EQ(bar().get(GameObject::sound_column), 4);
}

// Standing on the bar means that the player's parent is the bar. The carry state writes the
// player's extra velocity, with the sign reversed for the long bar.
TEST_P(BarPlatformTest, CarriesThePlayerStandingOnItTheLongBarTheOtherWay) {
    for (const bool long_bar : {false, true}) {
        caller.call(long_bar ? bar_platform_long_init : bar_platform_short_init, kBar);
        // The table must hold the real carry routine before the free state runs, because the
        // change of sub-state copies its address into state_routine.
        wr<uint32_t>(
            rdram(), base + (long_bar ? Bar::kLong : Bar::kShort).states + 12,
            long_bar ? address_of<bar_platform_long_state_carry>() : address_of<bar_platform_short_state_carry>());
        bar().set(GameObject::base_scale, {2.0f, 0.0f, 0.0f});
        record<ObjWork>(kPlayerWork).set(ObjWork::extra_velocity, {0.0f, 0.0f});
        record<GameObject>(kPlayer).set(GameObject::parent, kBar);
        caller.call(long_bar ? bar_platform_long_state_free : bar_platform_short_state_free,
                    kBar);  // lands: carrying, nothing written yet
        EXPECT_EQ(bar().get(GameObject::sub_state), 1);
        EXPECT_EQ(record<ObjWork>(kPlayerWork).get(ObjWork::extra_velocity[0]), 0.0f);
        caller.call_addr(bar().get(GameObject::state_routine), kBar);
        EXPECT_FLOAT_EQ(record<ObjWork>(kPlayerWork).get(ObjWork::extra_velocity[0]),
                        (long_bar ? -1.0f : 1.0f) * 48.0f / 48.0f);
        // The bar has to stay in the carry state through this call, since the next call through
        // state_routine is the one that should notice the player has left.
        player->returns(0);  // no player: nothing changes
        caller.call_addr(bar().get(GameObject::state_routine), kBar);
        player->returns(kPlayer);
        record<GameObject>(kPlayer).set(GameObject::parent, 0u);
        caller.call_addr(bar().get(GameObject::state_routine), kBar);
        EXPECT_EQ(bar().get(GameObject::sub_state), 0);
        EXPECT_EQ(bar().get(GameObject::state_routine), kFreeRoutine);
    }
}

// Work memory holds the angle at 0xB68 and the speed at 0xB6C. Each swing first adds the speed to
// the angle, then works out the next speed from the new angle.
TEST_P(BarPlatformTest, TiltingBarSwingsFreeAndIsPushedByThePlayer) {
    caller.call(bar_platform_tilt_init, kBar);
    EXPECT_EQ(rd<float>(rdram(), kWork + 0xB68), 0.0f);
    wr<float>(rdram(), base + Bar::kDamping, 0.99f);
    wr<float>(rdram(), base + Bar::kFreeOvershoot, 0.5f);
    wr<float>(rdram(), base + Bar::kGravity, -0.25f);
    wr<float>(rdram(), base + Bar::kHalfUpper, 70.0f);
    wr<float>(rdram(), base + Bar::kHalfLower, 10.0f);
    wr<float>(rdram(), base + Bar::kCarryOvershoot, 0.25f);
    wr<float>(rdram(), base + Bar::kPush, 3.0f);
    auto set = [&](float a, float s) {
        wr<float>(rdram(), kWork + 0xB68, a);
        wr<float>(rdram(), kWork + 0xB6C, s);
    };
    auto angle = [&] { return rd<float>(rdram(), kWork + 0xB68); };
    auto speed = [&] { return rd<float>(rdram(), kWork + 0xB6C); };
    set(39.0f, 2.0f);  // past the limit, still outward: slowed
    caller.call(bar_platform_tilt_swing_free, kBar);
    // The angle becomes (39 + 2) x 0.99 = 40.59, which is past the limit, so the speed is only
    // multiplied by the overshoot factor: 2 x 0.5 = 1, with no gravity in that frame.
    EXPECT_FLOAT_EQ(angle(), 41.0f * 0.99f);
    EXPECT_FLOAT_EQ(bar().get(GameObject::local_rot[2]), 41.0f * 0.99f);
    EXPECT_FLOAT_EQ(speed(), 1.0f);
    set(30.0f, 0.0f);  // within: gravity pulls back
    caller.call(bar_platform_tilt_swing_free, kBar);
    // Gravity uses the damped angle of 29.7 degrees and not the 30 it began with. The speeds
    // differ by about 0.001, which the tolerance of 0.0001 can tell apart.
    EXPECT_NEAR(speed(), -0.25f * std::sin(29.7f * 3.14159265f / 180.0f), 1e-4);
    // Pushed: no damping; half-length 80 lies above the upper bound.
    record<GameObject>(kPlayer).set(GameObject::parent, kBar).set(GameObject::local_pos, {40.0f, 0.0f, 0.0f});
    set(10.0f, 1.0f);
    caller.call(bar_platform_tilt_swing_pushed, kBar);
    EXPECT_FLOAT_EQ(angle(), 11.0f);
    // The push grows with the player's distance from the centre: at 40 of a half-length of 80 it
    // adds 3 x 0.5 = 1.5, which makes 2.5.
    EXPECT_FLOAT_EQ(speed(), 1.0f + 3.0f * 40.0f / 80.0f);
    set(39.5f, 1.0f);
    caller.call(bar_platform_tilt_swing_pushed, kBar);
    // At 40.5 the bar is past the limit, so the carry factor cuts the speed to 0.25 and the
    // player's push is left out.
    EXPECT_FLOAT_EQ(speed(), 0.25f);
    // The new width takes effect without another init, so the swing asks for the tile size on each
    // call. A half-length of 20 lies between the bounds 10 and 70.
    tile_w = 5;  // half-length 20 between the bounds: only the angle moves
    set(0.0f, 1.0f);
    caller.call(bar_platform_tilt_swing_pushed, kBar);
    EXPECT_EQ(std::tuple(angle(), speed()), std::tuple(1.0f, 1.0f));
}

// The second address differs from the link address, so a routine or table reference that was not
// relocated on loading would miss its target.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, BarPlatformTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
