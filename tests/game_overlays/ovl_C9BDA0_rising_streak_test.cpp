// The rising streak at its link address and elsewhere: its entry's pool and
// service, the spawn service, the init by kind, the frame's history and
// trailing effect, the two contacts, the ceiling handling, the ribbon and
// its display list, and the removal.
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rising_streak.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::Vtx;
using zadove::test::FakeFunction;
using D = game::RisingStreakOverlay;
using W = game::RisingStreakWork;

// kLink is the first load address the suite runs at; the second differs from it. Addresses inside
// the overlay are therefore expected as base plus an offset, and a pointer that did not move with
// the load would fail at one of the two.
constexpr uint32_t kRom = 0xC9BDA0, kLink = 0x80554EF0;
// Fixed scratch addresses, spaced so the records written here do not overlap. When adding one,
// keep it clear of the work block, whose ring, samples and 32 vertices of 16 bytes all start from
// kWork.
constexpr uint32_t kObj = 0x80300000, kWork = 0x80310000, kGfx = 0x80302000, kDesc = 0x80302100;
constexpr uint32_t kSet = 0x80302200, kHeader = 0x80302300, kEntries = 0x80302400;
constexpr uint32_t kPlayer = 0x80304000, kPlayerSet = 0x80304400, kPlayerHeader = 0x80304500;
constexpr uint32_t kPlayerScale = 0x80304600, kPlayerWork = 0x80304800;
// kRegistry holds a pointer to kServiceSlots, an array of words, so service n is read and written
// at kServiceSlots + 4 * n.
constexpr uint32_t kRegistry = 0x8030A000, kServiceSlots = 0x8030A100, kPosition = 0x8030B000;
constexpr uint32_t kVector = 0x8030B010, kImages = 0x80320000, kList = 0x80330000, kContext = 0x80331000;
constexpr uint32_t kRoutine = 0x80702000, kEffect = 0x80702800;

// Runs the overlay's real code against a hand-built object, player and registry, with the routines
// it calls outside replaced by fakes. A test calls init() first where it needs a filled work
// block, then changes single fields and calls one routine directly.
class RisingStreakTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The overlay has to be loaded before anything else, since the state routines, tuning values
    // and vertex template below are written into its own data at base.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // Six different addresses, 0x10 apart, let a test see from the stored routine which table
        // entry was chosen: entry 4 is kRoutine + 0x40, entry 5 is kRoutine + 0x50.
        for (uint32_t i = 0; i < 6; i++) word(D::kStateRoutines + 4 * i, kRoutine + 0x10 * i);
        // The values are picked so that each choice shows in the result. The two steps differ
        // (0.25 and 0.125), and each air limit (1.0) differs from the speed put in its place
        // (1.5), so a test can tell the limit from the replacement.
        const std::pair<uint32_t, float> values[] = {
            {D::kFastStep, 0.25f},    {D::kSlowStep, 0.125f}, {D::kSlopeLow, -10.0f},   {D::kSlopeHigh, 10.0f},
            {D::kContactDepth, 3.0f}, {D::kAirLow, -1.0f},    {D::kAirLowSpeed, -1.5f}, {D::kAirHigh, 1.0f},
            {D::kAirHighSpeed, 1.5f}, {D::kTrailDepth, 5.0f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        // Four unlike words, so a vertex copied from the template can be checked word by word; the
        // last is 0x11223347.
        for (uint32_t i = 0; i < 4; i++) word(D::kVertexTemplate + 4 * i, 0x11223344u + i);
        // The kind sits in the upper half of the id. Scale 1 keeps sizes unscaled, and the
        // position (100, 50) is what the history and the contact tests count from.
        make<GameObject>(kObj)
            .set(GameObject::id, uint32_t{D::kFastKind} << 16)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::local_pos, {100.0f, 50.0f, 7.0f})
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        put(kSet, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::entries, kEntries);
        put(kDesc, game::ObjKindDesc::images, kImages);
        make<GameObject>(kPlayer)
            .set(GameObject::probe_set, kPlayerSet)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::world_pos, {100.0f, 50.0f, 0.0f});
        put(kPlayerSet, ObjProbeSet::header, kPlayerHeader);
        put(kPlayerHeader, ProbeHeader::scale, kPlayerScale);
        // With scale 1 the box's y is 50 - 4 = 46, which is why the contact test puts its ribbon
        // samples at y 46.
        put(kPlayerHeader, ProbeHeader::box_centre[1], int16_t{-4});  // corner at (100, 46)
        put(kPlayerHeader, ProbeHeader::box_half[0], int16_t{5});
        put(kPlayerHeader, ProbeHeader::box_half[1], int16_t{5});
        put(kPlayerScale, game::ProbeScale::x, 1.0f);
        put(kPlayerScale, game::ProbeScale::y, 1.0f);
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kServiceSlots);
        put(kRegistry, game::ObjList::capacity, int16_t{32});
        replace<player_find>("player").returns(kPlayer);
        replace<resource_set_kind_desc>("kind record").returns(kDesc);
        // The fake both stores the block in the object and returns it, so the overlay finds it
        // either way. The block is always kWork, which lets the tests read it without following
        // the object.
        replace<object_work_alloc>("work memory").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
            game::ret(ctx, kWork);
        });
        // Column 3 is what init should keep in sound_column and what removal should hand back to
        // the stop request. The pointer is kept so that tests can look at the row asked for.
        start = &replace<sound_request_table_start_free>("table sound").returns(3);
        replace<sound_request_table_update>("table sound update");
        // A second argument of 0 asks for the width, anything else for the height. The members are
        // read at call time, so a test can change the image size between two inits.
        replace<object_kind_value>("image size").does([this](uint8_t* rdram, zadove_context* ctx) {
            game::ret(ctx, game::arg_u32(rdram, ctx, 1) == 0 ? image_w : image_h);
        });
    }
    // Writes into the overlay's data: the offset is from the load address, not an absolute
    // address.
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // Clears the work pointer before init, so a repeated init in one test starts without a block
    // and what follows depends on what the allocation fake does.
    void init(uint16_t kind = D::kFastKind) {
        put(kObj, GameObject::kind_code, kind);
        put(kObj, GameObject::work, 0u);
        caller.call(rising_streak_init, kObj);
    }
    // An entry holds x, y and the x speed of that moment at +0, +4 and +8. The index is not
    // wrapped here, so callers must keep it within 0 to 59.
    uint32_t ring(int32_t i) const { return kWork + W::kRing + W::kEntrySize * static_cast<uint32_t>(i); }
    // The samples are the points picked from the ring for the ribbon, and they share the ring's
    // entry layout.
    uint32_t sample(uint32_t i) const { return kWork + W::kSampleTable + W::kEntrySize * i; }
    uint32_t base = 0;
    uint32_t image_w = 16, image_h = 8;
    FakeFunction* start = nullptr;
};

// Two calls are needed: the first finds an empty slot and an untouched pool, the second finds both
// already dealt with.
TEST_P(RisingStreakTest, EntrySetsUpThePoolOnceAndOffersItsServiceIntoAnEmptySlot) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    EXPECT_EQ(call_u32(rising_streak_entry, 0u), base + 0x144);
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + D::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + D::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), D::kPoolElements);
    EXPECT_EQ(mem().read<uint32_t>(kServiceSlots + 4 * D::kServiceSlot), game::address_of<rising_streak_spawn>());
    // Any non-zero value serves as another owner of the slot; the second call must neither
    // overwrite it nor set the pool up again, which would lose the elements in use.
    mem().write<uint32_t>(kServiceSlots + 4 * D::kServiceSlot, 0x80123450u);
    EXPECT_EQ(call_u32(rising_streak_entry, 0u), base + 0x144);
    EXPECT_EQ(pool.call_count(), 1u) << "once";
    EXPECT_EQ(mem().read<uint32_t>(kServiceSlots + 4 * D::kServiceSlot), 0x80123450u) << "a filled slot is kept";
}

// Each step of the service can end it early with 0, and the call counts show how far it came.
TEST_P(RisingStreakTest, SpawnServiceMakesAListedStreakOrNothing) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x210);
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kObj);
    FakeFunction& listed = replace<object_pending_add>("list");
    const float position[3] = {1.0f, 2.0f, 3.0f}, vector[3] = {0.5f, 0.75f, 2.0f};
    for (uint32_t i = 0; i < 3; i++) {
        mem().write<float>(kPosition + 4 * i, position[i]);
        mem().write<float>(kVector + 4 * i, vector[i]);
    }
    // Only the low 16 bits of the kind count: 0x123445DD gives 0x45DD. The id expected below is
    // 0x45DD in the upper half and instance 0x210 with 0x2000 added in the lower, 0x45DD2210.
    EXPECT_EQ(call_u32(rising_streak_spawn, kPosition, kVector, 0x123445DDu), kObj);
    ASSERT_EQ(create.call_count(), 1u);
    EXPECT_EQ(create.last_call().arg(0), base + D::kPool);
    EXPECT_EQ(create.last_call().arg(1), 0x45DD2210u);
    // The fifth argument carries the position's z as raw float bits, hence the comparison with the
    // bits of 3.0.
    EXPECT_EQ(create.last_call().arg(4), zadove_float_to_bits(3.0f));
    // The vector becomes the streak's scale, written after the object exists.
    EXPECT_EQ(get(kObj, GameObject::local_scale[1]), 0.75f);
    EXPECT_EQ(listed.call_count(), 1u);
    create.returns(0);
    EXPECT_EQ(call_u32(rising_streak_spawn, kPosition, kVector, 0x41C8u), 0u) << "the pool is full";
    // 1023 is the answer that means no number is free. The create count stays at 2, the successful
    // call and the full pool, and only the first object was listed.
    instance.returns(1023);
    EXPECT_EQ(call_u32(rising_streak_spawn, kPosition, kVector, 0x41C8u), 0u);
    EXPECT_EQ(create.call_count(), 2u) << "no instance number: nothing asked of the pool";
    EXPECT_EQ(listed.call_count(), 1u);
}

// The kind alone decides sub-state, rise speed, easing step and sound row; the other expectations
// are the same for both kinds.
TEST_P(RisingStreakTest, InitByKind) {
    struct Case {
        uint16_t kind;
        uint8_t sub;
        float rise, step;
        uint32_t row;
    };
    const Case cases[] = {{D::kFastKind, 1, 4.0f, 0.25f, 12}, {D::kSlowKind, 2, 2.0f, 0.125f, 59}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        init(c.kind);
        EXPECT_EQ(get(kObj, GameObject::mode), 1);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.sub);
        // The routine is taken from entry 3 + sub_state: the fast kind with 1 gets entry 4, the
        // slow kind with 2 gets entry 5.
        EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine + 0x10 * (3 + c.sub));
        EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), c.rise);
        EXPECT_EQ(get(kObj, GameObject::velocity_step[0]), c.step);
        EXPECT_EQ(get(kWork, W::base_speed), c.rise);
        EXPECT_EQ(get(kWork, W::sound_row), c.row);
        EXPECT_EQ(start->last_call().arg(0), c.row);
        EXPECT_EQ(get(kObj, GameObject::sound_column), 3);
        EXPECT_EQ(get(kObj, GameObject::kind_desc), kDesc);
        EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<rising_streak_remove>());
        EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<rising_streak_draw>());
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kDisplay);
        EXPECT_EQ(get(kHeader, ProbeHeader::primary), game::address_of<rising_streak_probe>());
        // The far end of the 60-entry ring already holds the starting point, so a ribbon built
        // before the streak has moved does not reach back to old contents of the memory.
        EXPECT_EQ(mem().read<float>(ring(59)), 100.0f);
        EXPECT_EQ(mem().read<float>(ring(59) + 4), 50.0f);
        // Vertex 31 is the last of the 32, and +12 is its fourth word, so this one check shows the
        // template copy reached the end of the table.
        EXPECT_EQ(mem().read<uint32_t>(kWork + W::kVertexTable + 16 * 31 + 12), 0x11223347u);
    }
    // Another kind is left without a state; no work, the object goes.
    put(kObj, GameObject::state_routine, 0u);
    // The routine was cleared just before, so a 0 here means init wrote none for a kind it does
    // not know.
    init(0x41C9);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // Replaces the fixture's allocation, which would have set the work pointer; now the object
    // keeps 0 and init must give it up.
    replace<object_work_alloc>("no work memory").returns(0);
    init();
    EXPECT_EQ(destroy.call_count(), 1u);
}

// History grows only with movement, so a streak at rest keeps its ribbon instead of filling the
// ring with one point.
TEST_P(RisingStreakTest, AStillStreakRecordsNoHistoryAMovingOneDoes) {
    init();
    put(kWork, W::newest, 0);
    // Init left a rise speed as target; with it at 0 and the velocity still 0, easing cannot set
    // the streak moving.
    put(kObj, GameObject::target_velocity[1], 0.0f);
    caller.call(rising_streak_state_fast, kObj);
    EXPECT_EQ(get(kWork, W::newest), 0) << "still";
    put(kObj, GameObject::velocity[0], -2.0f);
    put(kObj, GameObject::local_pos[0], 90.0f);
    caller.call(rising_streak_state_fast, kObj);
    // The ring is filled backwards: from 0 the newest index wraps to 59, and older entries follow
    // at rising indices.
    EXPECT_EQ(get(kWork, W::newest), 59);
    EXPECT_EQ(mem().read<float>(ring(59)), 90.0f);
    EXPECT_EQ(mem().read<float>(ring(59) + 8), -2.0f) << "the x speed of the time";
    // The ring holds -2.0 while the velocity is already -1.75, one step of 0.25 toward 0, so the
    // entry must be recorded before the easing.
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), -1.75f) << "eased toward its target";
}

TEST_P(RisingStreakTest, TheSlowKindTrailsItsEffectThroughSlot17) {
    init(D::kSlowKind);
    // 0x40 is 64: 64 % 32 is 0, which lets the effect through, and 64 % 48 is 16, the value
    // expected as its third argument.
    FakeFunction& random = replace<random_next>("random").returns(0x40);
    FakeFunction& effect = fake(kEffect, "effect service");
    caller.call(rising_streak_state_slow, kObj);  // slot 17 empty: skipped
    // Both random draws happen even with the slot empty, so whether the effect service is present
    // does not change the random sequence.
    EXPECT_EQ(random.call_count(), 2u);
    mem().write<uint32_t>(kServiceSlots + 4 * D::kEffectSlot, kEffect);
    caller.call(rising_streak_state_slow, kObj);
    ASSERT_EQ(effect.call_count(), 1u);
    EXPECT_EQ(effect.last_call().arg(1), GameObject::local_scale.at(kObj));
    EXPECT_EQ(effect.last_call().arg(2), 0x40u % 48);
    EXPECT_EQ(effect.last_call().arg(3), uint32_t{D::kSlowEffect});
    // 65 % 32 is 1, so this frame sheds nothing although the slot is now filled.
    random.returns(0x41);
    caller.call(rising_streak_state_slow, kObj);
    EXPECT_EQ(effect.call_count(), 1u) << "one frame in 32";
}

TEST_P(RisingStreakTest, RibbonContactsHurtOrShoveThePlayer) {
    init();
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt");
    // Point 0 on the player is not tested; point 3 is 12 right of the corner.
    for (uint32_t i = 0; i < W::kSamples; i++) {
        // All samples start 400 away in x but level with the player in y, so x alone decides
        // whether one touches.
        mem().write<float>(sample(i), 500.0f);
        mem().write<float>(sample(i) + 4, 46.0f);
    }
    // This sample lies right on the player; no contact follows, because the newest end of the
    // ribbon is left out of the test.
    mem().write<float>(sample(0), 100.0f);
    caller.call(rising_streak_hurt_contact, kObj, kWork, 8u);
    EXPECT_EQ(hurt.call_count(), 0u);
    mem().write<float>(sample(3), 112.0f);
    struct Case {
        int32_t margin;
        bool touched;
    };
    // Sample 3 is 12 away and the box half is 5. Margin 7 reaches 5 + 7 = 12, which is not yet a
    // touch; margin 8 reaches 13 and is. The comparison is strict.
    for (const Case& c : {Case{7, false}, Case{8, true}}) {
        caller.call(rising_streak_hurt_contact, kObj, kWork, static_cast<uint32_t>(c.margin));
        EXPECT_EQ(hurt.call_count(), c.touched ? 1u : 0u) << c.margin;
    }
    EXPECT_EQ(hurt.last_call().arg(0), kPlayer);
    EXPECT_EQ(hurt.last_call().arg(1), kObj);
    // The shove: back the way the player faces, half in the air, none into
    // a wall on that side.
    struct Shove {
        int32_t facing;
        uint32_t contact;
        float step;
    };
    // As the expected steps show, 0x00000F00 marks ground and gives the full 2, without it 1. Bits
    // in 0xF0000000 stop a push toward -x and those in 0x0F000000 one toward +x; a wall on the
    // other side does not matter, as in the fifth row.
    const Shove shoves[] = {{0, 0x00000F00, -2.0f}, {1, 0x00000F00, 2.0f}, {0, 0, -1.0f},
                            {0, 0xF0000F00, 0.0f},  {1, 0xF0000F00, 2.0f}, {1, 0x0F000000, 0.0f}};
    for (const Shove& s : shoves) {
        put(kPlayer, GameObject::pose, s.facing);
        put(kPlayerSet, ObjProbeSet::contact, s.contact);
        // Displacement and rumble are cleared on each pass, so what is read back comes from this
        // shove alone.
        put(kPlayer, GameObject::displacement[0], 0.0f);
        put(game::Rumble::strength[0], uint8_t{0});
        caller.call(rising_streak_shove_contact, kObj, kWork, 8u);
        EXPECT_EQ(get(kPlayer, GameObject::displacement[0]), s.step) << s.facing << " " << s.contact;
        // The rumble is expected in every row, including those where a wall takes the whole step
        // away.
        EXPECT_EQ(get(game::Rumble::strength[0]), 50);
    }
}

TEST_P(RisingStreakTest, CeilingHandling) {
    init();
    FakeFunction& effect = fake(kEffect, "effect service");
    mem().write<uint32_t>(kServiceSlots + 4 * D::kEffectSlot, kEffect);
    replace<probe_set_step>("probe step");
    // The callback fake reads this by reference, so setting it later turns the same probe from air
    // to ceiling without replacing the fake again.
    bool tile = false;
    replace<probe_solid_callback>("probe callback").does([&tile](uint8_t* rdram, zadove_context*) {
        ProbeEntry::valid.set(rdram, kEntries, tile ? 1 : 0);
    });
    FakeFunction& push = replace<probe_solid_callback_push>("push");
    FakeFunction& angle = replace<tile_angle_by_code>("tile angle").returns_f(0.0f);
    FakeFunction& on_screen = replace<object_on_screen_by_size>("on screen").returns(1);
    FakeFunction& sound = replace<sound_request_effect>("sound");
    // Falling back: nothing but the probe step.
    put(kObj, GameObject::velocity[1], -1.0f);
    // 5 is above the air limit of 1, so a limit applied by mistake while falling back would show
    // as 1.5.
    put(kWork, W::run_speed, 5.0f);
    caller.call(rising_streak_probe, kObj);
    EXPECT_EQ(get(kWork, W::run_speed), 5.0f);
    put(kObj, GameObject::velocity[1], 1.0f);
    // In the air: the run speed kept within its bounds.
    struct Air {
        float run, after;
    };
    // Beyond a limit of 1 either way the speed becomes 1.5 with the same sign; 0.5 lies inside and
    // is kept. The target x speed follows the result.
    for (const Air& a : {Air{5.0f, 1.5f}, Air{-5.0f, -1.5f}, Air{0.5f, 0.5f}}) {
        put(kWork, W::run_speed, a.run);
        caller.call(rising_streak_probe, kObj);
        EXPECT_EQ(get(kWork, W::run_speed), a.after) << a.run;
        EXPECT_EQ(get(kObj, GameObject::target_velocity[0]), a.after);
    }
    EXPECT_EQ(push.call_count(), 0u);
    // On the ceiling, first frame: the way downhill, the effect, the target.
    tile = true;
    struct Landing {
        float slope, run, after;
    };
    // Beyond 10 degrees the slope alone sets the direction at the base speed of 4, whatever the
    // run was. On the level, a run of 0 becomes -4 and 20 or -20 falls back to 4 or -4, while 5 is
    // kept although it is above the base speed.
    const Landing landings[] = {
        {-20.0f, -4.0f, 4.0f}, {20.0f, 4.0f, -4.0f}, {0.0f, 0.0f, -4.0f},
        {0.0f, -20.0f, -4.0f}, {0.0f, 20.0f, 4.0f},  {0.0f, 5.0f, 5.0f},
    };
    for (const Landing& l : landings) {
        SCOPED_TRACE(l.slope);
        SCOPED_TRACE(l.run);
        angle.returns_f(l.slope);
        put(kWork, W::run_speed, l.run);
        // valid_before at 0 with a tile now found makes this the first frame of contact; it is set
        // again for every row so that each counts as a landing.
        put(kEntries, ProbeEntry::valid_before, uint8_t{0});
        const size_t effects = effect.call_count();
        caller.call(rising_streak_probe, kObj);
        EXPECT_EQ(get(kWork, W::run_speed), l.after);
        // The cosine from the game's table, good to its resolution.
        EXPECT_NEAR(get(kObj, GameObject::target_velocity[0]),
                    l.after * static_cast<float>(std::cos(std::fabs(l.slope) * M_PI / 180.0)), 1e-3);
        ASSERT_EQ(effect.call_count(), effects + 1);
        EXPECT_EQ(effect.last_call().arg(2), 36u);
        EXPECT_EQ(effect.last_call().arg(3), uint32_t{D::kFastEffect});
    }
    // Going on along it: no new choice, no effect.
    put(kEntries, ProbeEntry::valid_before, uint8_t{1});
    put(kWork, W::run_speed, -4.0f);
    angle.returns_f(20.0f);
    // This count serves twice: it must not move while the streak goes on, and at the end it may be
    // up by one only, from the slow kind's landing on screen.
    const size_t effects = effect.call_count();
    caller.call(rising_streak_probe, kObj);
    EXPECT_EQ(get(kWork, W::run_speed), -4.0f);
    EXPECT_EQ(effect.call_count(), effects);
    // The slow kind's effect is half as large again, with its sound; off
    // screen nothing is shed.
    put(kObj, GameObject::kind_code, D::kSlowKind);
    put(kEntries, ProbeEntry::valid_before, uint8_t{0});
    caller.call(rising_streak_probe, kObj);
    EXPECT_EQ(effect.last_call().arg(2), 4u);
    EXPECT_EQ(effect.last_call().arg(3), uint32_t{D::kSlowEffect});
    EXPECT_EQ(sound.last_call().arg(0), D::kLandingSound);
    on_screen.returns(0);
    // Only the screen answer differs from the call before, so it alone accounts for the effect
    // being held back.
    caller.call(rising_streak_probe, kObj);
    EXPECT_EQ(effect.call_count(), effects + 1);
}

TEST_P(RisingStreakTest, RibbonSamplesEverySixthEntryAndStandsAcrossEqualPoints) {
    init();
    // The samples step 6 entries from the newest and wrap at 60: 50, 56, then 62 - 60 = 2, and so
    // on to 44. Starting at 50 makes the wrap come early.
    put(kWork, W::newest, 50);
    for (int32_t i = 0; i < W::kHistory; i++) {
        mem().write<float>(ring(i), 100.0f);
        mem().write<float>(ring(i) + 4, 50.0f);
        // The third field carries the entry's own index, so each sample tells which ring entry it
        // was copied from.
        mem().write<float>(ring(i) + 8, static_cast<float>(i));
    }
    mem().write<float>(kPosition, 100.0f);
    mem().write<float>(kPosition + 4, 50.0f);
    // The position passed in is the same point as the whole history, and vertices are relative to
    // it, so each pair is centred on 0. Equal points give no direction, and the pair then lies 4
    // to either side in x.
    caller.call(rising_streak_build_ribbon, kWork, 16u, 8u, kPosition);
    const float expected[W::kSamples] = {50, 56, 2, 8, 14, 20, 26, 32, 38, 44};
    for (uint32_t i = 0; i < W::kSamples; i++) EXPECT_EQ(mem().read<float>(sample(i) + 8), expected[i]) << i;
    for (uint32_t v = 0; v < 32; v += 2) {
        const uint32_t left = kWork + W::kVertexTable + Vtx::kSize * v;
        EXPECT_EQ(get(left, Vtx::x), -4) << v;
        EXPECT_EQ(get(left + Vtx::kSize, Vtx::x), 4) << v;
        EXPECT_EQ(get(left, Vtx::y), 0);
        EXPECT_EQ(get(left, Vtx::t), 0);
        // The far edge's texture coordinate comes from the first size: 15 << 6 is 960. The near
        // edge stays at 0.
        EXPECT_EQ(get(left + Vtx::kSize, Vtx::t), (16 - 1) << 6);
    }
    // Along the ribbon the second size counts: 7 * 64 + 1 is 449 at the second pair, and the third
    // pair starts again at 0.
    EXPECT_EQ(get(kWork + W::kVertexTable + Vtx::kSize * 2, Vtx::s), (8 - 1) * 64 + 1);
    EXPECT_EQ(get(kWork + W::kVertexTable + Vtx::kSize * 4, Vtx::s), 0);
    // A run along +x: the pair at the next point, 4 across it.
    for (int32_t i = 0; i < W::kHistory; i++) mem().write<float>(ring(i), 100.0f - static_cast<float>(i));
    put(kWork, W::newest, 0);
    caller.call(rising_streak_build_ribbon, kWork, 16u, 8u, kPosition);
    // Point 0 at x 100, point 1 at 94: the pair stands at 94.
    EXPECT_EQ(get(kWork + W::kVertexTable, Vtx::x), -6);
    // The sign is left open: the test fixes the distance from the run, not which side this vertex
    // takes.
    EXPECT_EQ(std::abs(get(kWork + W::kVertexTable, Vtx::y)), 4);
}

TEST_P(RisingStreakTest, DrawsThreeImagesOfItsFrame) {
    struct Case {
        uint32_t w, h;
        uint32_t load;
    };
    // 16 x 8: 64 halves, two words a row; 4 x 8: under a word a row, 0x800.
    const Case cases[] = {{16, 8, 0x0703F400}, {4, 8, 0x0700F800}};
    // The second case has rows shorter than one 8-byte texture word, where the words per row must
    // be counted as 1 and not 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        image_w = c.w;
        image_h = c.h;
        init();
        put(kObj, GameObject::frame_id, uint16_t{0x0102});  // texture frame 2
        put(kGfx, game::ObjGfx::palette, 0x80340000u);
        // Set unlike the object's palette on each pass, so the palette commands are part of the
        // list both times and the indices below hold.
        put(game::FrameBuild::cached_palette, 0u);
        for (uint32_t i = 0; i < 4; i++) put(kGfx, game::ObjGfx::prim_colour[i], static_cast<uint8_t>(0x10 + i));
        put(kContext, game::GfxBuffer::cursor, kList);
        caller.call(rising_streak_draw, kContext, kObj);
        const auto list = display_list(kList, get(kContext, game::GfxBuffer::cursor));
        // Four mode commands, six for the palette, two for colour and combining, one vertex load,
        // then eight for each of the three images: 37 in all.
        ASSERT_EQ(list.size(), 4u + 6 + 2 + 1 + 3 * 8);
        EXPECT_EQ(list[0], std::make_pair(0xE7000000u, 0u));
        EXPECT_EQ(list[1], std::make_pair(0xBA000018u, 0x0008AC80u));
        EXPECT_EQ(list[3], std::make_pair(0xB900031Du, 0x00505248u));
        EXPECT_EQ(list[4], std::make_pair(0xFD100000u, 0x80340000u));
        EXPECT_EQ(list[10], std::make_pair(0xFA000000u, 0x10111213u));
        EXPECT_EQ(list[11], std::make_pair(0xFC119623u, 0xFF2FFFFFu));
        // The low half packs the vertex load: 32 << 10 is 0x8000, and 32 vertices of 16 bytes less
        // one is 0x1FF.
        EXPECT_EQ(list[12], std::make_pair(0x040081FFu, kWork + W::kVertexTable));
        // Images take one byte a texel and follow one another, so frame 2 begins two images in:
        // 256 bytes for 16 x 8, with the next two at 384 and 512.
        const uint32_t image = kImages + 2 * c.w * c.h;
        for (uint32_t n = 0; n < 3; n++) {
            SCOPED_TRACE(n);
            const size_t at = 13 + 8 * n;
            EXPECT_EQ(list[at], std::make_pair(0xFD500000u, image + n * c.w * c.h));
            EXPECT_EQ(list[at + 1], std::make_pair(0xF5500000u, 0x07000000u));
            // The load counts 16-bit halves less one: 128 bytes give 63, 0x3F, and 32 bytes give
            // 15, 0x0F. The last three digits are 0x800 divided by the words in a row, 0x400 for
            // two and 0x800 for one.
            EXPECT_EQ(list[at + 3], std::make_pair(0xF3000000u, c.load));
            // Words a row are rounded up: (16 + 7) >> 3 is 2 and (4 + 7) >> 3 is 1.
            EXPECT_EQ(list[at + 5], std::make_pair(0xF5480000u | ((c.w + 7) >> 3) << 9, 0u));
            // Tile sizes are in quarter texels, less one texel: 15 * 4 = 60 across and 7 * 4 = 28
            // down for 16 x 8.
            EXPECT_EQ(list[at + 6], std::make_pair(0xF2000000u, ((c.w - 1) * 4) << 12 | (c.h - 1) * 4));
            EXPECT_EQ(list[at + 7], std::make_pair(0x06000000u, base + D::kPartLists[n]));
        }
    }
}

// The row and column passed to the stop request must be those init stored, 59 for this kind and
// the 3 its start request returned; otherwise another sound would be stopped.
TEST_P(RisingStreakTest, RemovalStopsTheSoundThenReleases) {
    init(D::kSlowKind);
    FakeFunction& stop = replace<sound_request_table_stop>("table sound stop");
    FakeFunction& release = replace<object_release_hook_default>("default release");
    caller.call(rising_streak_remove, kObj);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.last_call().arg(0), 59u);
    EXPECT_EQ(stop.last_call().arg(1), 3u);
    // This routine takes the place of the object's removal routine, so it has to pass the object
    // on to the default release itself.
    EXPECT_EQ(release.last_call().arg(0), kObj);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RisingStreakTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
