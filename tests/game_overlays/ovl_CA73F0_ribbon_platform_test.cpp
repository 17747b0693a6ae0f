// The ribbon platforms at their link address and elsewhere: the entry and
// the dispatch by kind, the set-up by kind with the path laid out, the two
// running states, the sound rows, the landings on the band (and the ride
// of the carrying kinds), the band's vertices and its display list, and the
// removal.
#include <cmath>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/ribbon_platform.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::Vtx;
using zadove::test::FakeFunction;
using D = game::RibbonPlatformOverlay;
using W = game::RibbonPlatformWork;

// The suite runs once at kLink and once at another base. Expected addresses inside the overlay are
// written as base plus an offset, so a pointer that was not relocated shows up as a mismatch in
// the second run.
constexpr uint32_t kRom = 0xCA73F0, kLink = 0x80561450;
// These are places in emulated memory. kWork is the address the fake allocator hands out, so a
// test can read the platform's work directly without following the object's pointer.
constexpr uint32_t kObj = 0x80300000, kWork = 0x80310000, kGfx = 0x80302000, kDesc = 0x80302100;
constexpr uint32_t kPlayer = 0x80304000, kPlayerSet = 0x80304400, kPlayerHeader = 0x80304500;
constexpr uint32_t kPlayerScale = 0x80304600, kPlayerWork = 0x80305000, kKindId = 0x80307000;
constexpr uint32_t kImages = 0x80320000, kPalette = 0x80328000, kList = 0x80330000, kContext = 0x80331000;
// No real code sits at these two addresses. The entries from kRoutine on are only compared as
// values, while kLanding gets a fake function in the tests that let a state routine call it.
constexpr uint32_t kRoutine = 0x80702000, kLanding = 0x80702800;

// The triangle command holds each vertex index doubled, one to a byte: tri(1, 3, 2) gives
// 0x020604. The order of the corners counts, since the drawing test compares whole words.
uint32_t tri(uint32_t a, uint32_t b, uint32_t c) { return (2 * a) << 16 | (2 * b) << 8 | 2 * c; }

// Each test starts from a loaded overlay, a platform at (300, 80) and a player falling at 2 a
// frame. The tests call the platform's routines one at a time, so whatever the object core would
// do between frames, such as moving the object by its velocity, has to be written by the test
// itself.
class RibbonPlatformTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // Each table entry gets its own address, 0x10 apart, so the address found in the object
        // later tells which entry was taken. The set-up test expects entry 5, which is sub-state 2
        // counted from entry 3.
        for (uint32_t i = 0; i < 6; i++) word(D::kStateRoutines + 4 * i, kRoutine + 0x10 * i);
        // The table holds three pairs of headings in degrees, and target_index picks one of a
        // pair. The set-up test relies on the first of each pair: 0 for the level kinds, 270 for
        // the down kind and 90 for the up kind; the right kind starts on the second level heading,
        // 180.
        const float angles[6] = {0.0f, 180.0f, 270.0f, 260.0f, 90.0f, 80.0f};
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(base + D::kLevelAngles + 4 * i, angles[i]);
        make<GameObject>(kObj)
            .set(GameObject::id, uint32_t{D::kLeftKind} << 16)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::local_pos, {300.0f, 80.0f, 0.0f})
            .set(GameObject::world_pos, {300.0f, 80.0f, 0.0f});
        put(kDesc, game::ObjKindDesc::images, kImages);
        put(kDesc, game::ObjKindDesc::image_data, kPalette);
        make<GameObject>(kPlayer)
            .set(GameObject::probe_set, kPlayerSet)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::velocity, {0.0f, 2.0f, 0.0f});
        put(kPlayerSet, ObjProbeSet::header, kPlayerHeader);
        put(kPlayerHeader, ProbeHeader::scale, kPlayerScale);
        // Centre and half-height cancel at scale 1, which lets the landing cases give plain
        // heights. Changing either number shifts the limits of the landing window in all of those
        // cases.
        put(kPlayerHeader, ProbeHeader::box_centre[1], int16_t{-8});
        put(kPlayerHeader, ProbeHeader::box_half[1], int16_t{8});
        put(kPlayerScale, game::ProbeScale::y, 1.0f);
        player = &replace<player_find>("player").returns(kPlayer);
        // The fake stores the address in the object as well as returning it, because the routines
        // called later receive only the object and have to find their work through it.
        replace<object_work_alloc>("work memory").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
            game::ret(ctx, kWork);
        });
        // The image is 32 wide for value 0 and 16 high for the other. The texture coordinates of
        // the band and the sizes in the display list below follow from these two numbers.
        replace<object_kind_value>("image size").does([](uint8_t* rdram, zadove_context* ctx) {
            game::ret(ctx, game::arg_u32(rdram, ctx, 1) == 0 ? 32 : 16);
        });
        start = &replace<sound_request_table_start_free>("table sound").returns(4);
        update = &replace<sound_request_table_update>("table sound update");
        stop = &replace<sound_request_table_stop>("table sound stop");
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // The kind code has to be in the object before the call, since the set-up chooses the
    // headings, the landing routine and the texture direction by it. Calling this again lays the
    // path out afresh for another kind.
    void init(uint16_t kind = D::kLeftKind) {
        put(kObj, GameObject::kind_code, kind);
        caller.call(ribbon_platform_init, kObj);
    }
    // A ring entry is an x and a y float, 8 bytes. The ring has 216 entries and the head moves
    // down through it, so a higher index from the head on, wrapping at 216, is an older place.
    uint32_t ring(int32_t i) const { return kWork + W::kRingTable + 8 * static_cast<uint32_t>(i); }
    // The nine points are samples of the ring taken 24 entries apart from the head: point 3 is
    // entry 72 when the head is at 0. The landing routines are tested against these points alone.
    uint32_t point(uint32_t k) const { return kWork + W::kPointTable + 8 * k; }
    void points(std::initializer_list<std::pair<float, float>> ps) {
        uint32_t k = 0;
        for (const auto& [x, y] : ps) {
            mem().write<float>(point(k), x);
            mem().write<float>(point(k) + 4, y);
            k++;
        }
    }
    uint32_t base = 0;
    FakeFunction *player = nullptr, *start = nullptr, *update = nullptr, *stop = nullptr;
};

// The right and up kinds start with the two t coordinates exchanged, 1024 first and 0 second,
// which turns the texture over across the band. The other two have 0 first and 1024 second.
TEST_P(RibbonPlatformTest, SetUpByKind) {
    mem().write<uint16_t>(kKindId, 0x41CA);
    EXPECT_EQ(call_u32(ribbon_platform_entry, kKindId), base + 0x10);
    struct Case {
        uint16_t kind;
        int32_t target;
        uint16_t variant, first_t, second_t;
        uint32_t angles, landing;
        float heading;
    };
    const Case cases[] = {
        {D::kLeftKind, 0, 0, 0, 16 << 6, D::kLevelAngles, 0x17C4, 0.0f},
        {D::kRightKind, 1, 1, 16 << 6, 0, D::kLevelAngles, 0x17C4, 180.0f},
        {D::kUpKind, 0, 1, 16 << 6, 0, D::kUpAngles, 0x1A34, 90.0f},
        {D::kDownKind, 0, 0, 0, 16 << 6, D::kDownAngles, 0x1CB0, 270.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        init(c.kind);
        EXPECT_EQ(get(kWork, W::target_index), c.target);
        EXPECT_EQ(get(kWork, W::variant), c.variant);
        EXPECT_EQ(get(kWork, W::first_t), c.first_t);
        EXPECT_EQ(get(kWork, W::second_t), c.second_t);
        EXPECT_EQ(get(kWork, W::angles), base + c.angles);
        EXPECT_EQ(get(kWork, W::landing_routine), base + c.landing);
        EXPECT_EQ(get(kWork, W::heading), c.heading);
        EXPECT_EQ(get(kWork, W::target_heading), c.heading);
        EXPECT_EQ(get(kWork, W::speed), 0.0f);
        // Sub-state and routine belong together: the set-up has to go through the state table and
        // not only store the number, which is why both are checked.
        EXPECT_EQ(get(kObj, GameObject::sub_state), 2);
        EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine + 0x10 * 5);
        EXPECT_EQ(get(kObj, GameObject::sound_column), D::kNoColumn);
        EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<ribbon_platform_draw>());
        EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<ribbon_platform_remove>());
        // The path straight behind the head.
        const float h = c.heading * static_cast<float>(M_PI) / 180.0f;
        // Entries lie 1 unit apart, and y grows downward, so the sine is added for the path
        // behind. For the up kind at heading 90, entry 100 is at (300, 180), straight below the
        // head.
        EXPECT_NEAR(mem().read<float>(ring(100)), 300.0f - 100.0f * std::cos(h), 0.01f);
        EXPECT_NEAR(mem().read<float>(ring(100) + 4), 80.0f + 100.0f * std::sin(h), 0.01f);
        EXPECT_EQ(mem().read<float>(point(3)), mem().read<float>(ring(72)));
    }
    // Another kind: nothing; no work memory: the platform goes.
    FakeFunction& alloc = replace<object_work_alloc>("no work memory").returns(0);
    // This counter covers both calls that follow. A final count of 1 therefore also shows that the
    // unknown kind did not destroy the object, and its untouched allocator shows that the kind is
    // checked before any work is asked for.
    FakeFunction& destroy = replace<object_destroy>("destroy");
    init(0x41CE);
    EXPECT_EQ(alloc.call_count(), 0u);
    init(D::kDownKind);
    EXPECT_EQ(destroy.call_count(), 1u);
}

// Only a landing that follows a frame without one counts. The first such edge starts the platform
// and later ones switch the target heading, so a player who simply stays on the band does not keep
// turning it.
TEST_P(RibbonPlatformTest, TheShuttleStartsOnTheFirstLandingAndTurnsOnEachLaterOne) {
    init();
    std::vector<uint32_t> landings = {0, 1, 1, 0, 0, 1};
    size_t frame = 0;
    // The fake reads landings and frame by reference, so refilling the vector and resetting the
    // index later in the test changes what it returns without a new fake.
    fake(kLanding, "landing").does([&](uint8_t*, zadove_context* ctx) { game::ret(ctx, landings[frame]); });
    put(kWork, W::landing_routine, kLanding);
    put(kWork, W::head, 0);
    const auto run = [&] {
        caller.call(ribbon_platform_state_shuttle, kObj);
        frame++;
    };
    run();
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), 0.0f) << "still";
    EXPECT_EQ(get(kWork, W::head), 0);
    EXPECT_EQ(start->call_count(), 0u);
    run();
    EXPECT_EQ(get(kWork, W::speed), 1.0f);
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), 1.0f);
    EXPECT_EQ(get(kWork, W::head), 0) << "it moves from the next frame";
    put(kObj, GameObject::local_pos[0], 301.0f);
    run();  // still landed: no edge
    // The head steps down before the new place is stored, and from 0 it wraps to 215. Entry 215
    // then holds the x of 301 that the test put into the object just before.
    EXPECT_EQ(get(kWork, W::head), 215);
    EXPECT_EQ(mem().read<float>(ring(215)), 301.0f);
    ASSERT_EQ(start->call_count(), 1u);
    EXPECT_EQ(start->last_call().arg(0), D::kLevelRows[1]);
    run();
    run();
    EXPECT_EQ(get(kWork, W::target_index), 0);
    run();  // a new landing: the other angle
    EXPECT_EQ(get(kWork, W::target_index), 1);
    EXPECT_EQ(get(kWork, W::target_heading), 180.0f);
    EXPECT_EQ(get(kWork, W::heading), 0.0f) << "it turns from the next frame";
    // 5 degrees a frame, not past the target.
    landings.assign(100, 1);
    frame = 0;
    for (int i = 0; i < 35; i++) run();
    // 35 frames at 5 degrees make 175. The 36th frame reaches 180 and the 37th has to leave it
    // there, which is what the two further runs are for.
    EXPECT_EQ(get(kWork, W::heading), 175.0f);
    run();
    run();
    EXPECT_EQ(get(kWork, W::heading), 180.0f);
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), -1.0f);
    // The sound row follows the way it runs.
    EXPECT_EQ(stop->last_call().arg(0), D::kLevelRows[1]);
    EXPECT_EQ(get(kWork, W::sound_row), static_cast<int32_t>(D::kLevelRows[0]));
}

// The script holds three separate landings, enough to make the shuttle state turn twice. Here the
// target index stays 0 and the heading stays at 90, so the platform keeps rising at 1 a frame,
// which is a negative y velocity.
TEST_P(RibbonPlatformTest, TheRunningStateNeverTurns) {
    init(D::kUpKind);
    std::vector<uint32_t> landings = {1, 0, 1, 0, 1};
    size_t frame = 0;
    fake(kLanding, "landing").does([&](uint8_t*, zadove_context* ctx) { game::ret(ctx, landings[frame]); });
    put(kWork, W::landing_routine, kLanding);
    for (; frame < landings.size(); frame++) caller.call(ribbon_platform_state_run, kObj);
    EXPECT_EQ(get(kWork, W::speed), 1.0f);
    EXPECT_EQ(get(kWork, W::target_index), 0);
    EXPECT_EQ(get(kWork, W::heading), 90.0f);
    EXPECT_NEAR(get(kObj, GameObject::velocity[1]), -1.0f, 1e-6);
    EXPECT_EQ(start->last_call().arg(0), D::kSlopeRows[0]) << "by the y velocity";
}

// At x 200 the band is at 90, point 4, and the window reaches 10 to either side: 80 still lands,
// while 79 and 100.5 do not. Each remaining case keeps a height that would land and breaks one
// other condition.
TEST_P(RibbonPlatformTest, LandingOnTheLevelBand) {
    init();
    // A band sloping down toward +x: from (100, 100) to (300, 80).
    for (uint32_t k = 0; k < 9; k++) {
        mem().write<float>(point(k), 300.0f - 25.0f * static_cast<float>(k));
        mem().write<float>(point(k) + 4, 80.0f + 2.5f * static_cast<float>(k));
    }
    struct Case {
        const char* what;
        float px, py, vy;
        uint32_t parent, contact;
        bool found;
        uint32_t result;
        float y_after;
    };
    // The tested height is world y - 8 + 8 = world y; foot = -4. The band
    // at x 200 is at 90; the player is put at 90 - 10 + 4.
    const Case cases[] = {
        {"in the window", 200.0f, 95.0f, 2.0f, 0, 0, true, 1, 84.0f},
        {"at its top", 200.0f, 80.0f, 2.0f, 0, 0, true, 1, 84.0f},
        {"above it", 200.0f, 79.0f, 2.0f, 0, 0, true, 0, 79.0f},
        {"below it", 200.0f, 100.5f, 2.0f, 0, 0, true, 0, 100.5f},
        {"rising", 200.0f, 95.0f, 0.0f, 0, 0, true, 0, 95.0f},
        {"held", 200.0f, 95.0f, 2.0f, 0x80399000, 0, true, 0, 95.0f},
        {"on a floor", 200.0f, 95.0f, 2.0f, 0, 0x100, true, 0, 95.0f},
        {"off its end", 300.0f, 80.0f, 2.0f, 0, 0, true, 0, 80.0f},
        {"no player", 200.0f, 95.0f, 2.0f, 0, 0, false, 0, 95.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->returns(c.found ? kPlayer : 0u);
        put(kPlayer, GameObject::world_pos[0], c.px);
        put(kPlayer, GameObject::world_pos[1], c.py);
        put(kPlayer, GameObject::local_pos[1], c.py);
        put(kPlayer, GameObject::velocity[1], c.vy);
        put(kPlayer, GameObject::parent, c.parent);
        put(kPlayerSet, ObjProbeSet::contact, c.contact);
        // The bits are cleared for every case, since a landing leaves them set and the next case
        // that must not land would otherwise find them. Position and parent are rewritten for the
        // same reason.
        put(kPlayerWork, game::ObjWork::contact_pending, 0u);
        EXPECT_EQ(call_u32(ribbon_platform_land_level, kObj), c.result);
        EXPECT_NEAR(get(kPlayer, GameObject::local_pos[1]), c.y_after, 1e-4);
        EXPECT_EQ(get(kPlayerWork, game::ObjWork::contact_pending), c.result != 0 ? D::kLandedBits : 0u);
    }
}

// A rider is held by its distance from the platform in x, rider_x, recorded while it stands. On
// the next landing frame the player is put at the platform's new x plus that distance: 103 + 50 =
// 153.
TEST_P(RibbonPlatformTest, TheCarryingKindsTakeAStandingPlayerAlong) {
    init(D::kDownKind);
    points({{100, 80}, {120, 80}, {140, 80}, {160, 80}, {180, 80}, {200, 80}, {220, 80}, {240, 80}, {260, 80}});
    FakeFunction& side = replace<view_right_edge_past>("right edge").returns(0);
    FakeFunction& end = replace<view_bottom_edge_past>("bottom edge").returns(0);
    put(kObj, GameObject::world_pos[0], 100.0f);
    record<GameObject>(kObj).set(GameObject::velocity, {0.0f, 1.0f, 0.0f});
    record<GameObject>(kPlayer)
        .set(GameObject::world_pos, {150.0f, 80.0f, 0.0f})
        .set(GameObject::local_pos, {150.0f, 80.0f, 0.0f});
    EXPECT_EQ(call_u32(ribbon_platform_land_down, kObj), 1u);
    EXPECT_EQ(get(kWork, W::rider_x), 50.0f) << "first landing: where it stands";
    // The landing routine is called on its own here, so the test marks the frame before as landed.
    // Without the mark the call would count as a first landing and only record the distance again.
    put(kWork, W::landed_before, 1);
    // The platform has moved 3 on; the player, standing, goes with it.
    put(kObj, GameObject::world_pos[0], 103.0f);
    EXPECT_EQ(call_u32(ribbon_platform_land_down, kObj), 1u);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 153.0f);
    EXPECT_EQ(side.call_count(), 2u) << "standing, it is tested against the screen's edges";
    EXPECT_EQ(end.call_count(), 2u);
    // Past the screen's edge it is let be; walking, it keeps its own place.
    end.returns(1);
    put(kPlayer, GameObject::local_pos[0], 150.0f);
    EXPECT_EQ(call_u32(ribbon_platform_land_down, kObj), 1u);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 150.0f);
    // Since the player was not moved, its distance is taken anew from where it is: 150 - 103 = 47.
    // A stale 50 would make it jump by 3 once the screen's edge no longer holds it back.
    EXPECT_EQ(get(kWork, W::rider_x), 47.0f);
    end.returns(0);
    put(kPlayer, GameObject::velocity[0], 1.5f);
    EXPECT_EQ(call_u32(ribbon_platform_land_down, kObj), 1u);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 150.0f);
    // The up kind lands only on the -x side of its head.
    init(D::kUpKind);
    points({{300, 80}, {280, 80}, {260, 80}, {240, 80}, {220, 80}, {200, 80}, {180, 80}, {160, 80}, {140, 80}});
    EXPECT_EQ(call_u32(ribbon_platform_land_up, kObj), 1u);
    put(kPlayer, GameObject::world_pos[0], 301.0f);
    EXPECT_EQ(call_u32(ribbon_platform_land_up, kObj), 0u);
    put(kPlayer, GameObject::world_pos[0], 100.0f);
    EXPECT_EQ(call_u32(ribbon_platform_land_up, kObj), 0u) << "past its last point";
}

// Ten sections of two vertices come from the 216 entries. Section 9 at the regular spacing would
// be 9 * 24 = 216 entries back, which wraps onto the head itself, so it takes the entry one short
// of that, the oldest one.
TEST_P(RibbonPlatformTest, TheBandRunsFromTheHeadToTheEntryItTakesNext) {
    init();
    put(kWork, W::head, 10);
    // Every x tells its own index, 1000 plus i, so with the platform at 1000 a vertex's x, which
    // is relative to the platform, reads directly as the ring entry it came from.
    for (int32_t i = 0; i < D::kRing; i++) {
        mem().write<float>(ring(i), 1000.0f + static_cast<float>(i));
        mem().write<float>(ring(i) + 4, 80.0f);
    }
    put(kObj, GameObject::local_pos[0], 1000.0f);
    caller.call(ribbon_platform_build_band, kObj);
    EXPECT_EQ(mem().read<float>(point(0)), 1010.0f);
    EXPECT_EQ(mem().read<float>(point(8)), 1000.0f + static_cast<float>((10 + 192) % 216));
    const uint32_t v = kWork + W::kVertexTable;
    // Section 9 is entry 9, the head's next.
    EXPECT_EQ(get(v + Vtx::kSize * 18, Vtx::x), 9);
    // Heading 0: the head's pair 12 above and below it.
    EXPECT_EQ(get(v, Vtx::x), 10);
    EXPECT_EQ(get(v, Vtx::y), 12);
    EXPECT_EQ(get(v + Vtx::kSize, Vtx::y), -12);
    EXPECT_EQ(get(v + Vtx::kSize * 2, Vtx::s), 32 * 64);
    EXPECT_EQ(get(v + Vtx::kSize * 19, Vtx::s), 32 * 64) << "the last: the texture's width";
    EXPECT_EQ(get(v + Vtx::kSize, Vtx::t), 16 << 6);
    EXPECT_EQ(get(v + Vtx::kSize * 7, Vtx::rgba), 0xFFFFFFFFu);
}

// The head's quad has a texture of its own and the other eight share a second one. That makes two
// loads of seven commands and 2 * 9 triangles, after the palette and a single load of all 20
// vertices.
TEST_P(RibbonPlatformTest, DrawsTheHeadStretchAndTheRepeatedBand) {
    init();
    put(kObj, GameObject::frame_id, uint16_t{1});
    put(kContext, game::GfxBuffer::cursor, kList);
    // With the cached palette cleared the draw has to load its own, which takes the six commands
    // from entry 1 on and shifts the index of everything checked after them.
    put(game::FrameBuild::cached_palette, 0u);
    caller.call(ribbon_platform_draw, kContext, kObj);
    const auto list = display_list(kList, get(kContext, game::GfxBuffer::cursor));
    ASSERT_EQ(list.size(), 1u + 6 + 1 + 2 * 7 + 2 * 9);
    EXPECT_EQ(list[1], std::make_pair(0xFD100000u, kPalette));
    EXPECT_EQ(list[7], std::make_pair(0x0400513Fu, kWork + W::kVertexTable));
    // Frame 1 is one image of 32 * 16 bytes past the start. The repeated band's texture lies 0x400
    // bytes, two images, further on and goes to another place in texture memory, 0x50, so both
    // stay loaded.
    const uint32_t image = kImages + 32 * 16;
    // 32 x 16: 256 halves, four words a row.
    EXPECT_EQ(list[8], std::make_pair(0xFD500000u, image));
    EXPECT_EQ(list[9], std::make_pair(0xF5500000u, 0x07000000u));
    EXPECT_EQ(list[11], std::make_pair(0xF3000000u, 0x070FF200u));
    EXPECT_EQ(list[13], std::make_pair(0xF5480800u, 0u));
    EXPECT_EQ(list[14], std::make_pair(0xF2000000u, 0x0007C03Cu));
    EXPECT_EQ(list[15], std::make_pair(0xBF000000u, tri(0, 1, 2)));
    EXPECT_EQ(list[16].second, tri(1, 3, 2));
    EXPECT_EQ(list[17], std::make_pair(0xFD500000u, image + 0x400));
    EXPECT_EQ(list[18].second, 0x07000050u);
    EXPECT_EQ(list[22], std::make_pair(0xF5480800u, 0x50u));
    EXPECT_EQ(list[24].second, tri(2, 3, 4));
    EXPECT_EQ(list.back().second, tri(17, 19, 18));
}

// The sound is stopped by row and column together, so the column must still be in the object when
// the stop is requested and is only then set to none. The default release must still run after it,
// as this routine takes its place in the object.
TEST_P(RibbonPlatformTest, RemovalStopsTheSound) {
    init();
    put(kObj, GameObject::sound_column, int16_t{4});
    FakeFunction& release = replace<object_release_hook_default>("default release");
    caller.call(ribbon_platform_remove, kObj);
    ASSERT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(stop->last_call().arg(0), D::kLevelRows[0]);
    EXPECT_EQ(stop->last_call().arg(1), 4u);
    EXPECT_EQ(get(kObj, GameObject::sound_column), D::kNoColumn);
    EXPECT_EQ(release.call_count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RibbonPlatformTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
