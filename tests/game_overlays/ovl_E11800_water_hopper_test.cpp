// The hopping water creature at its link address and elsewhere: set-up by
// kind, probes and their routines, contacts, the random helpers, drawing,
// and its states from the wind-up through the water and the hops to the
// squash and the flip.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/water_hopper.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::WaterHopperOverlay;
using W = game::WaterHopperWork;

// These addresses lie in the emulated RAM and are spaced so that no record runs into the next. The
// faked service routines sit 0x100 apart from kRoutines, so the highest slot used, 28, lands at
// 0x807E1C00, just below the 0x807E2000 that the probe driver test takes for its own fake.
constexpr uint32_t kRom = 0xE11800, kLink = 0x80703470, G = GameGlobals::kAddress;
constexpr uint32_t kObj = 0x80300000, kWork = 0x80310000, kProbes = 0x80300800, kHeader = 0x80300900;
constexpr uint32_t kEntries = 0x80300A00, kGfx = 0x80300C00, kDesc = 0x80300D00, kPlayer = 0x80301000;
constexpr uint32_t kOther = 0x80301400, kReg = 0x80302000, kSlots = 0x80302100, kRoutines = 0x807E0000;

// Runs each test once per load address. The routines under test are called directly on one
// hand-built object at kObj, so a test sets the state fields, calls the routine for that state
// itself and reads the records back. Nothing dispatches through the state table here.
class WaterHopperTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // These point at fakes registered in SetUp for the services reached through the registry. They
    // stay null if the overlay fails to load, but googletest skips the test body after a fatal
    // failure in SetUp.
    FakeFunction *smoke = nullptr, *puff = nullptr, *debris = nullptr, *alert = nullptr, *splash = nullptr,
                 *bubbles = nullptr;

    // Loads the overlay first, because the table writes further down go into its image and would
    // be lost if the load came after them. Then it links object, work, probe set, graphics and
    // kind description by hand, as the routines follow these pointers from the object.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kObj)
            .set(GameObject::kind_code, D::kPlain)
            .set(GameObject::work, kWork)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        // The routines reach a probe through three links: the object's probe set, that set's
        // header, and the header's entries. The count of 6 is a bound the routines check, and some
        // tests change it or pass an index beyond it.
        put(kProbes, game::ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::count, 6u);
        put(kHeader, ProbeHeader::entries, kEntries);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x4100});
        put(G, GameGlobals::service_registry, kReg);
        put(kReg, game::ObjList::slots, kSlots);
        // Installs one service: the slot word gets the address of a routine, and a fake answers at
        // that same address. Slot 19, for instance, holds kRoutines + 0x1300. The overlay finds
        // services only by slot number, so these numbers must match the ones it uses.
        const auto slot = [&](uint32_t n, const char* name) {
            wr<uint32_t>(rdram(), kSlots + 4 * n, kRoutines + 0x100 * n);
            return &fake(kRoutines + 0x100 * n, name);
        };
        smoke = slot(4, "smoke"), puff = slot(6, "puff"), debris = slot(10, "debris"), alert = slot(16, "alert");
        splash = slot(19, "splash"), bubbles = slot(28, "bubbles");
        // Fills two rows of the state table, for modes 0 and 1, with a different value in each
        // word. A state routine read back from the object then tells exactly which cell it came
        // from.
        for (uint32_t i = 0; i < 2 * D::kStateRow / 4; i++)
            wr<uint32_t>(rdram(), base + D::kStateTable + 4 * i, 0x80900000u + i);
        replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan");
        replace<probe_set_step>("probe step");
    }

    auto obj() { return record<GameObject>(kObj); }
    uint32_t entry(uint32_t i) { return kEntries + ProbeEntry::kSize * i; }
    // Writes mode and sub-state straight into the object and leaves state_routine alone. This is
    // enough because the tests call the state's routine themselves.
    void state(uint8_t sub) { obj().set(GameObject::mode, 1).set(GameObject::sub_state, sub); }
    uint8_t sub_state() { return obj().get(GameObject::sub_state); }
    // Writes a float into the overlay's own data. The offset is taken from the current load
    // address, so a test that used the link address instead would miss the table on the second
    // run.
    void f32(uint32_t offset, float v) { wr<float>(rdram(), base + offset, v); }
    // Each pass is one frame of the given routine only. Motion, probes and the frame counter do
    // not advance by themselves, so a test that depends on them has to write them between calls.
    void run(zadove_func_ptr routine, int frames = 1) {
        for (int i = 0; i < frames; i++) caller.call(routine, kObj);
    }
};

// The overlay's entry lies at its first byte and answers a pointer to a kind code with the address
// of the initialiser. For the state table a row is twelve words, so mode 1 with sub-state 11 must
// read word 12 * 1 + 11 = 23.
TEST_P(WaterHopperTest, EntryGivesTheInitialiserAndStatesComeFromTheTable) {
    wr<uint16_t>(rdram(), 0x80303000, 0x4612);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80303000u)), game::address_of<water_hopper_init>());
    for (const auto& [mode, sub] : {std::pair{0u, 0u}, std::pair{1u, 11u}, std::pair{1u, 0u}}) {
        caller.call(water_hopper_set_state, kObj, mode, sub);
        EXPECT_EQ(obj().get(GameObject::mode), mode);
        EXPECT_EQ(obj().get(GameObject::sub_state), sub);
        EXPECT_EQ(obj().get(GameObject::state_routine), 0x80900000u + 12 * mode + sub);
    }
}

// Each row initialises the same object again with another kind code. The creature's kinds go to
// mode 1, while the unknown 0x4610 keeps its scale and stays in mode 0, though its home position
// is still recorded.
TEST_P(WaterHopperTest, InitialiserSetsUpEachKindOrDestroysWithoutWork) {
    f32(D::kCallerScale, 0.75f);
    f32(D::kStartStepX, 0.25f);
    f32(D::kStartStepY, 0.5f);
    // The index is a byte offset, so the word at offset 380 holds 0xC0DE0000 + 380. Checking that
    // word later proves that the template was copied into the work up to there.
    for (uint32_t i = 0; i < D::kDrawBlockBytes; i += 4)
        wr<uint32_t>(rdram(), base + D::kDrawTemplate + i, 0xC0DE0000u + i);
    // The object starts each row at scale 2. Two kinds keep it, kCaller takes the value from the
    // overlay's table, and kLarge and kSmall end at 1.5 and 0.5. Only kCaller begins in the
    // waiting fall and not alerted, which is why the idle state must later wake it.
    const struct {
        uint16_t kind;
        float scale;
        uint8_t mode, sub;
        uint32_t alerted;
    } rows[] = {{D::kHopper, 2.0f, 1, D::kFall, 1},      {D::kPlain, 2.0f, 1, D::kFall, 1},
                {D::kCaller, 0.75f, 1, D::kFallWait, 0}, {D::kLarge, 1.5f, 1, D::kFall, 1},
                {D::kSmall, 0.5f, 1, D::kFall, 1},       {0x4610, 2.0f, 0, 0, 0}};
    for (const auto& row : rows) {
        // Sets every bit of the first 0x48 bytes of the work before each row. A field expected to
        // be zero, such as on_ground or landing_lock, then passes only if the initialiser writes
        // it, not because the memory was clear already.
        for (uint32_t i = 0; i < 0x48; i += 4) wr<uint32_t>(rdram(), kWork + i, 0xFFFFFFFFu);
        obj().set(GameObject::kind_code, row.kind).set(GameObject::mode, 0).set(GameObject::sub_state, 0);
        obj().set(GameObject::local_scale, {2.0f, 2.0f, 2.0f}).set(GameObject::local_pos, {33.0f, 4.0f, 0.0f});
        caller.call(water_hopper_init, kObj);
        EXPECT_EQ(obj().get(GameObject::local_scale, 1), row.scale) << row.kind;
        EXPECT_EQ(get(kWork, W::base_scale), row.scale) << row.kind;
        EXPECT_EQ(obj().get(GameObject::mode), row.mode) << row.kind;
        EXPECT_EQ(obj().get(GameObject::sub_state), row.sub) << row.kind;
        EXPECT_EQ(get(kWork, W::alerted), row.alerted) << row.kind;
        EXPECT_EQ(get(kWork, W::home_x), 33.0f);
        EXPECT_EQ(get(kWork, W::on_ground), 0u);
        EXPECT_EQ(get(kWork, W::landing_lock), 0u);
    }
    // These fields are not reset between rows, so the checks hold for the table as a whole and do
    // not show which kind wrote them. Addresses inside the overlay are compared relative to base,
    // as they move with the load address.
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<water_hopper_draw>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<water_hopper_contact>());
    EXPECT_EQ(obj().get(GameObject::fullness), 255);
    EXPECT_EQ(obj().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(obj().get(GameObject::target_velocity, 1), 5.0f);
    EXPECT_EQ(obj().get(GameObject::velocity_step, 0), 0.25f);
    EXPECT_EQ(obj().get(GameObject::velocity_step, 1), 0.5f);
    EXPECT_EQ(rd<uint32_t>(rdram(), kWork + W::kDrawBlock + 380), 0xC0DE0000u + 380);

    // With no work on the object the initialiser has to allocate one. When that returns 0 it must
    // destroy the object exactly once and not go on to write through the null pointer.
    obj().set(GameObject::work, 0u);
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(water_hopper_init, kObj);
    EXPECT_EQ(alloc.last_call().arg(1), D::kWorkSize);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kObj);
}

// All table entries name the same fake, which records the probe index it gets as its second
// argument. Of the seven codes only those of probes 5 and 0 lead to a call, and the order 5 then 0
// shows that the driver counts downwards.
TEST_P(WaterHopperTest, ProbeDriverRunsTheRoutinesOfProbesOnPlainTilesLastFirst) {
    put(kHeader, ProbeHeader::count, 7u);
    const uint16_t codes[7] = {0x0201, 0xFFFF, 0x3801, 0x4001, 0x1003, 0x0101, 0x0000};
    for (uint32_t i = 0; i < 7; i++) put(entry(i), ProbeEntry::code, codes[i]);
    for (uint32_t i = 0; i < 7; i++) wr<uint32_t>(rdram(), base + D::kProbeRoutines + 4 * i, 0x807E2000u);
    std::vector<uint32_t> probes;
    fake(0x807E2000, "probe routine").does([&](uint8_t*, zadove_context* c) {
        probes.push_back(static_cast<uint32_t>(c->r5));
    });
    // The contact bits start set so that the driver's clearing shows. They have to be cleared on
    // each pass before the probe routines run, because the wall routines add the bits of this
    // frame's contacts.
    put(kProbes, game::ObjProbeSet::contact, 0xFFFFu);
    put(kWork, W::wall_lock, 2u);
    run(water_hopper_probe_driver);
    EXPECT_EQ(probes, (std::vector<uint32_t>{5, 0}));
    EXPECT_EQ(get(kWork, W::water), 1u) << "probe 4 stands in water";
    EXPECT_EQ(get(kProbes, game::ObjProbeSet::contact), 0u);
    EXPECT_EQ(get(kWork, W::wall_lock), 1u);
    // The lock goes from 1 to 0 on the first of these frames and must stay at 0 on the second. A
    // plain decrement would wrap the unsigned value round to 0xFFFFFFFF and keep the creature from
    // turning for a very long time.
    run(water_hopper_probe_driver, 2);
    EXPECT_EQ(get(kWork, W::wall_lock), 0u);

    // With fewer than five probes there is no water probe to read.
    put(kHeader, ProbeHeader::count, 4u);
    // Entry 4 still holds the code that counted as water above, but the header now declares only
    // four probes, with indices 0 to 3. The water flag must therefore come out as 0 because of the
    // count, not because of the code.
    put(entry(4), ProbeEntry::code, uint16_t{0x1003});
    run(water_hopper_probe_driver);
    EXPECT_EQ(get(kWork, W::water), 0u);
}

// Both wall routines block the side the creature faces: facing 1 gives contact bits 0x0F and
// facing 0 gives 0xF0. The turning wall also reverses speed and target speed, unless the lock is
// running. In water neither routine does anything. A flipped creature bounces back but keeps its
// facing.
TEST_P(WaterHopperTest, WallsStopItAndTheTurningWallTurnsItOutsideTheLock) {
    FakeFunction& always = replace<probe_callback_always>("always");
    FakeFunction& push = replace<probe_callback_push_always>("push");
    const struct {
        zadove_func_ptr routine;
        int32_t facing;
        uint32_t water, lock;
        uint8_t sub;
        uint32_t blocked;
        int32_t facing_after;
        float speed_after;
    } rows[] = {
        {water_hopper_wall_turn, 1, 0, 0, D::kHop, 0x0F, 0, -3.0f},
        {water_hopper_wall_turn, 0, 0, 0, D::kHop, 0xF0, 1, -3.0f},
        {water_hopper_wall_turn, 1, 0, 7, D::kHop, 0x0F, 1, 3.0f},
        {water_hopper_wall_turn, 1, 0, 0, D::kFlipped, 0x0F, 1, -3.0f},
        {water_hopper_wall_turn, 1, 1, 0, D::kHop, 0, 1, 3.0f},
        {water_hopper_wall_stop, 0, 0, 0, D::kHop, 0xF0, 0, 3.0f},
        {water_hopper_wall_stop, 0, 1, 0, D::kHop, 0, 0, 3.0f},
    };
    for (const auto& row : rows) {
        obj().set(GameObject::pose, row.facing).set(GameObject::sub_state, row.sub);
        obj().set(GameObject::velocity, {3.0f}).set(GameObject::target_velocity, {2.0f});
        put(kWork, W::water, row.water);
        put(kWork, W::wall_lock, row.lock);
        put(kProbes, game::ObjProbeSet::contact, 0u);
        // A fake counts calls over the whole test, so each row compares the count before and after
        // its own call.
        const size_t calls = always.call_count();
        caller.call(row.routine, kObj, 3u);
        EXPECT_EQ(get(kProbes, game::ObjProbeSet::contact), row.blocked) << row.facing << row.lock << row.sub;
        EXPECT_EQ(obj().get(GameObject::pose), row.facing_after) << row.facing << row.lock << row.sub;
        EXPECT_EQ(obj().get(GameObject::velocity, 0), row.speed_after) << row.facing << row.lock << row.sub;
        EXPECT_EQ(obj().get(GameObject::target_velocity, 0), row.speed_after > 0 ? 2.0f : -2.0f);
        EXPECT_EQ(always.call_count() - calls, row.blocked != 0 ? 1u : 0u);
        // In water no callback runs, so last_call would still describe an earlier row.
        if (row.blocked == 0) continue;
        EXPECT_EQ(always.last_call().arg(1), 3u);
        // The push routines follow the facing from before the call. In the first row the creature
        // has already been turned from 1 to 0 when this is checked, yet it must have been pushed
        // to the left, away from the wall it was facing.
        EXPECT_EQ(always.last_call().arg(2), row.facing == 1 ? game::address_of<probe_entry_push_left_biased>()
                                                             : game::address_of<probe_entry_push_right_biased>());
        EXPECT_EQ(push.last_call().arg(2), row.facing == 1 ? game::address_of<probe_cancel_right_push>()
                                                           : game::address_of<probe_cancel_left_push>());
    }
    EXPECT_EQ(get(kWork, W::wall_lock), 0u) << "the stopping wall sets no lock";
}

// The floor routine looks at water first. Entering it from the air starts the paddling with one
// splash, and in_water stops a second splash while the creature stays in it. Out of water the
// probe entry's valid flag decides whether there is a floor to land on.
TEST_P(WaterHopperTest, FloorLandsItOrTakesItIntoTheWater) {
    FakeFunction& solid = replace<probe_solid_callback>("solid");
    FakeFunction& push = replace<probe_solid_callback_push>("push");
    const struct {
        uint8_t sub;
        uint32_t water, in_water, valid, lock;
        uint8_t sub_after;
        uint32_t on_ground, in_water_after, splashes;
    } rows[] = {
        {D::kAirborne, 1, 0, 0, 0, D::kPaddling, 0, 1, 1},  // splashes into the water
        {D::kFallWait, 1, 0, 0, 0, D::kFallWait, 0, 0, 0},  // the waiting kind's fall floats instead
        {D::kAirborne, 1, 1, 0, 0, D::kAirborne, 0, 1, 0},  // already in it
        {D::kAirborne, 0, 1, 1, 0, D::kHop, 1, 0, 0},       // lands and hops
        {D::kAirborne, 0, 1, 1, 5, D::kHop, 0, 0, 0},       // just leapt: kept moving
        {D::kFall, 0, 0, 0, 0, D::kFall, 0, 0, 0},          // no push-out
        {D::kSquashed, 1, 0, 1, 0, D::kSquashed, 1, 0, 0},  // squashed in water: the floor holds it
    };
    for (const auto& row : rows) {
        state(row.sub);
        // The starting speeds differ from all expected results, so a routine that forgets to write
        // them fails. The height of 40 is what must come back as the water line, since the line is
        // taken from where the creature is when it enters.
        obj().set(GameObject::velocity, {0.0f, 3.0f}).set(GameObject::local_pos, {0.0f, 40.0f, 0.0f});
        obj().set(GameObject::target_velocity, {0.0f, 9.0f});
        put(kWork, W::water, row.water);
        put(kWork, W::in_water, row.in_water);
        put(kWork, W::landing_lock, row.lock);
        put(kWork, W::on_ground, 0u);
        // The flag is set on entry 2 because the routine is called with probe 2. It reads only the
        // entry of the probe it was given.
        put(entry(2), ProbeEntry::valid, static_cast<uint8_t>(row.valid));
        const size_t splashes = splash->call_count();
        caller.call(water_hopper_floor, kObj, 2u);
        EXPECT_EQ(sub_state(), row.sub_after) << int{row.sub} << " " << row.water << row.valid << row.lock;
        EXPECT_EQ(get(kWork, W::on_ground), row.on_ground) << int{row.sub} << " " << row.water << row.lock;
        EXPECT_EQ(get(kWork, W::in_water), row.in_water_after) << int{row.sub} << " " << row.water;
        EXPECT_EQ(splash->call_count() - splashes, row.splashes);
        if (row.splashes != 0) {
            EXPECT_EQ(get(kWork, W::water_line), 40.0f);
            EXPECT_EQ(obj().get(GameObject::target_velocity, 1), -4.0f);
            EXPECT_EQ(get(kWork, W::picture), D::kSplashPicture);
        }
        // Landing stops the fall at once. While the landing lock runs, as in the row with lock 5,
        // the creature changes to the hop but is not put on the ground, so a leap just begun is
        // not cancelled by the floor it starts from.
        if (row.on_ground != 0) {
            EXPECT_EQ(obj().get(GameObject::velocity, 1), 0.0f);
        }
    }
    EXPECT_EQ(solid.last_call().arg(2), game::address_of<probe_entry_push_layered_biased>());
    EXPECT_EQ(zadove_bits_to_float(solid.last_call().arg(3)), 2.0f);
    EXPECT_EQ(push.last_call().arg(2), game::address_of<removal_routine_empty>());
    // A probe past the header's count has no push-out.
    state(D::kAirborne);
    put(kWork, W::water, 0u);
    // The entry is marked valid, but index 7 is outside the header's six probes. The creature
    // staying airborne shows that the count is checked before the flag is believed.
    put(entry(7), ProbeEntry::valid, uint8_t{1});
    caller.call(water_hopper_floor, kObj, 7u);
    EXPECT_EQ(sub_state(), D::kAirborne);
}

// The reaction depends on who touches it, on which side and in which kind. The player on side 3
// squashes the smaller kinds, and a player in kFlippingMode on side 1 flips the large one. Another
// object gets an ordinary contact request. A creature already squashed or flipped is not squashed
// or flipped again.
TEST_P(WaterHopperTest, ContactSquashesFromAboveFlipsTheLargeOneOrHitsOthers) {
    constexpr uint32_t kOffset = 0x80303000, kHalf = 0x80303100;
    FakeFunction& side = replace<box_nearest_side>("side");
    FakeFunction& knock = replace<shared_state_request_knock_vertical>("knock");
    FakeFunction& hit = replace<shared_state_request_contact>("hit");
    FakeFunction& leave = replace<object_leave_contact_lists>("leave");
    // The two speeds are chosen by facing. The rows set facing 1, so the flipped creature must
    // take the second one, 7.
    wr<float>(rdram(), base + D::kKnockSpeedX, -7.0f);
    wr<float>(rdram(), base + D::kKnockSpeedX + 4, 7.0f);
    const struct {
        uint16_t kind;
        uint8_t sub;
        uint32_t other, side;
        uint8_t other_mode;
        uint8_t sub_after;
        uint32_t knocks, hits, puffs;
    } rows[] = {
        {D::kPlain, D::kHop, kPlayer, 3, 0, D::kSquashed, 1, 0, 0},
        {D::kSmall, D::kIdle, kPlayer, 3, 0, D::kSquashed, 1, 0, 0},
        {D::kPlain, D::kHop, kPlayer, 1, 0, D::kHop, 0, 0, 0},
        {D::kCaller, D::kSquashed, kPlayer, 3, 0, D::kSquashed, 0, 0, 0},
        {D::kPlain, D::kHop, kOther, 3, 0, D::kHop, 0, 1, 0},
        {D::kLarge, D::kHop, kPlayer, 3, 0, D::kHop, 0, 0, 0},
        {D::kLarge, D::kHop, kPlayer, 1, D::kFlippingMode, D::kFlipped, 0, 0, 1},
        {D::kLarge, D::kFlipped, kPlayer, 1, D::kFlippingMode, D::kFlipped, 0, 0, 0},
        {0x4610, D::kHop, kPlayer, 3, 0, D::kHop, 0, 0, 0},
    };
    for (const auto& row : rows) {
        state(row.sub);
        obj().set(GameObject::kind_code, row.kind).set(GameObject::pose, 1);
        obj().set(GameObject::velocity, {1.0f, 1.0f}).set(GameObject::target_velocity, {1.0f, 3.0f});
        record<GameObject>(row.other).set(GameObject::mode, row.other_mode);
        // Set to 1 before each row so that the clearing can be seen. Together with leaving the
        // contact lists, it keeps a creature that is already beaten from being touched again in
        // the following frames.
        put(kHeader, ProbeHeader::want_list1, int16_t{1});
        side.returns(row.side);
        const size_t knocks = knock.call_count(), hits = hit.call_count(), puffs = puff->call_count();
        caller.call(water_hopper_contact, kObj, row.other, kOffset, kHalf);
        EXPECT_EQ(side.last_call().arg(0), kOffset);
        EXPECT_EQ(sub_state(), row.sub_after) << row.kind << " " << row.side;
        EXPECT_EQ(knock.call_count() - knocks, row.knocks) << row.kind << " " << row.side;
        EXPECT_EQ(hit.call_count() - hits, row.hits) << row.kind;
        EXPECT_EQ(puff->call_count() - puffs, row.puffs) << row.kind;
        // Rows that leave the state unchanged have nothing more to check, and the last recorded
        // calls may belong to an earlier row.
        if (row.sub_after == row.sub) continue;
        EXPECT_EQ(leave.last_call().arg(0), kObj);
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
        if (row.knocks != 0) {
            EXPECT_EQ(knock.last_call().arg(0), kPlayer);
            EXPECT_EQ(zadove_bits_to_float(knock.last_call().arg(1)), -2.5f);
            // This is the countdown the squashed state works through: it flattens for 29 frames
            // and is released on the 30th.
            EXPECT_EQ(get(kWork, W::squash), 30u);
            EXPECT_EQ(obj().get(GameObject::velocity, 0), 0.0f);
            EXPECT_EQ(obj().get(GameObject::target_velocity, 1), 1.0f);
        } else {
            EXPECT_EQ(puff->last_call().arg(0), GameObject::local_pos.at(kPlayer));
            EXPECT_EQ(puff->last_call().arg(1), base + D::kFlipPuffScale);
            EXPECT_EQ(puff->last_call().arg(2), uint32_t{D::kPuffKind});
            EXPECT_EQ(obj().get(GameObject::velocity, 1), -2.0f);
            EXPECT_EQ(obj().get(GameObject::target_velocity, 0), 7.0f);
            // The lock lets the upward speed of -2 carry the creature off the ground. Without it
            // the floor routine would count the next floor contact as a landing and set the
            // vertical speed back to 0.
            EXPECT_EQ(get(kWork, W::landing_lock), 10u);
        }
    }
    EXPECT_EQ(hit.last_call().arg(0), kOther);
    EXPECT_EQ(hit.last_call().arg(1), kObj);
    EXPECT_EQ(hit.last_call().arg(2), kOffset);
}

// Whole numbers include both ends of the range: low + draw % (high - low + 1). With 0 to 7 and a
// draw of 13 this is 13 % 8 = 5, and with -2 to 2 and a draw of 7 it is -2 + 7 % 5 = 0. Equal ends
// give that value, and reversed ends give 0.
TEST_P(WaterHopperTest, RandomNumbersStayInTheirRange) {
    FakeFunction& next = replace<random_next>("next");
    const struct {
        int32_t low, high;
        uint32_t r;
        int32_t out;
    } ints[] = {{0, 7, 13, 5}, {3, 3, 99, 3}, {5, 2, 99, 0}, {-2, 2, 7, 0}};
    for (const auto& row : ints) {
        next.returns(row.r);
        EXPECT_EQ(static_cast<int32_t>(caller.call(water_hopper_random_int, row.low, row.high)), row.out) << row.low;
    }
    EXPECT_EQ(next.call_count(), 2u) << "no draw for a range of one or none";
    // The float helper takes a centre and a spread, not two ends. A spread of zero or less returns
    // the centre unchanged, and 4 with a spread of 2 stays between 2 and 6.
    for (const float spread : {0.0f, -1.0f}) EXPECT_EQ(caller.call_f(water_hopper_random_float, 4.0f, spread), 4.0f);
    for (int i = 0; i < 20; i++) {
        const float r = caller.call_f(water_hopper_random_float, 4.0f, 2.0f);
        EXPECT_GE(r, 2.0f);
        EXPECT_LE(r, 6.0f);
    }
}

// Each part becomes four vertices around its own centre. With half sizes of 6 and 3 about (10,
// 20), the first corner is (4, 17). Turned by 90 degrees, the offset (-6, -3) becomes (3, -6), so
// the same corner moves to (13, 14).
TEST_P(WaterHopperTest, DrawingTurnsEachPartAboutItsPlaceAndLoadsItsTexture) {
    constexpr uint32_t kRecord = 0x80304000, kList = 0x80305000, kImages = 0x80400000, kPalette = 0x80410000;
    put(kDesc, game::ObjKindDesc::images, kImages);
    put(kDesc, game::ObjKindDesc::image_data, kPalette);
    // The first size asked for is 16 and the other 8, so one texture takes 16 * 8 = 128 bytes.
    // That is the step between images expected below.
    FakeFunction& value =
        replace<object_kind_value>("value").does([](uint8_t*, zadove_context* c) { c->r2 = c->r5 == 0 ? 16 : 8; });
    FakeFunction& palette = replace<palette_load_for_ci>("palette");
    replace<render_state_entry_second_half>("render state");
    // Picture 3: part 0 at (10, 20), 1 x 0.5 (12 x 6), square; part 1 the same turned 90 degrees.
    put(kWork, W::picture, 3u);
    const uint32_t picture = base + D::kPictureRecords + D::kPictureRecordBytes * 3;
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t part = picture + D::kPartBytes * i;
        make<game::WaterHopperPart>(part)
            .set(game::WaterHopperPart::x, 10)
            .set(game::WaterHopperPart::y, 20)
            .set(game::WaterHopperPart::width, 1.0f)
            .set(game::WaterHopperPart::height, 0.5f)
            .set(game::WaterHopperPart::angle, i == 0 ? 0.0f : 90.0f);
    }
    // Only the first two parts get a texture number, 2 and 3. A part whose number is -1 must add
    // neither a texture nor vertices to the display list.
    for (uint32_t i = 0; i < 6; i++) put(kWork, W::picture_params[i], static_cast<int16_t>(i < 2 ? i + 2 : -1));
    // Exact values of 0 and 1 keep the corners on whole numbers, so the comparison does not depend
    // on how a tiny cosine error would be cut off when stored as a 16-bit coordinate.
    replace<angle_sine>("sine").does([](uint8_t*, zadove_context* c) { c->f0.fl = c->f12.fl == 90.0f ? 1.0f : 0.0f; });
    replace<angle_cosine>("cosine").does(
        [](uint8_t*, zadove_context* c) { c->f0.fl = c->f12.fl == 90.0f ? 0.0f : 1.0f; });
    // The draw routine writes at the address kept in this field and moves it forward. The commands
    // to read afterwards are therefore those from kList up to the new cursor.
    const uint32_t holder = game::GfxBuffer::cursor.at(kRecord);
    wr<uint32_t>(rdram(), holder, kList);
    caller.call(water_hopper_draw, kRecord, kObj);
    EXPECT_EQ(value.call_count(), 2u);
    EXPECT_EQ(palette.last_call().arg(3), kPalette);
    const int16_t square[4][2] = {{4, 17}, {16, 17}, {16, 23}, {4, 23}};
    const int16_t turned[4][2] = {{13, 14}, {13, 26}, {7, 26}, {7, 14}};
    for (uint32_t k = 0; k < 4; k++) {
        const uint32_t v0 = kWork + W::kDrawBlock + game::Vtx::kSize * k, v1 = v0 + D::kPartVertexBytes;
        EXPECT_EQ(get(v0, game::Vtx::x), square[k][0]) << k;
        EXPECT_EQ(get(v0, game::Vtx::y), square[k][1]) << k;
        EXPECT_EQ(get(v1, game::Vtx::x), turned[k][0]) << k;
        EXPECT_EQ(get(v1, game::Vtx::y), turned[k][1]) << k;
    }
    const auto list = display_list(kList, rd<uint32_t>(rdram(), holder));
    std::vector<uint32_t> images, vertices;
    // The top byte of the first word is the command and the second word carries its address.
    // Collecting these addresses in order shows that textures and vertices are paired part by
    // part.
    for (const auto& c : list) {
        if (c.first >> 24 == 0xFD) images.push_back(c.second);
        if (c.first >> 24 == 0x04) vertices.push_back(c.second);
    }
    EXPECT_EQ(images, (std::vector<uint32_t>{kImages + 2 * 128, kImages + 3 * 128}))
        << "parts without a texture skipped";
    EXPECT_EQ(vertices, (std::vector<uint32_t>{kWork + W::kDrawBlock, kWork + W::kDrawBlock + 64}));
    EXPECT_EQ(list.back().first >> 24, 0xB1u);
}

// Every word holds its own index, so row 7 must yield 42 to 47. Row 19 is the last one, and
// picture 20 must fall back to row 0 and not read past the table.
TEST_P(WaterHopperTest, PictureParametersComeFromTheirRowOrRowZero) {
    for (uint32_t i = 0; i < 6 * 20; i++)
        wr<int32_t>(rdram(), base + D::kPictureTable + 4 * i, static_cast<int32_t>(i));
    for (const auto& [picture, row] : {std::pair{19u, 19}, std::pair{20u, 0}, std::pair{7u, 7}}) {
        put(kWork, W::picture, picture);
        run(water_hopper_copy_picture);
        for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(get(kWork, W::picture_params[i]), 6 * row + i) << picture;
    }
}

// An unalerted creature wakes only when the player is close: 50 away is near enough, 150 is not.
// Once alerted the distance no longer matters, but the cool-down must have run out. Far from home
// it leaps only if it faces back that way, as the last two rows show.
TEST_P(WaterHopperTest, IdleWakesForThePlayerWindsUpAndLeaps) {
    replace<player_find>("player").returns(kPlayer);
    replace<probe_solid_callback>("solid");
    for (uint32_t i = 0; i < 14; i++) {
        wr<uint32_t>(rdram(), base + D::kWindUpPictures + 4 * i, 100 + i);
        wr<uint32_t>(rdram(), base + D::kWindUpFrames + 4 * i, 2);
    }
    f32(D::kLeapSpeedX, -5.0f);
    f32(D::kLeapSpeedX + 4, 5.0f);
    const struct {
        uint16_t kind;
        float player_x, x, home;
        int32_t facing;
        uint32_t alerted, cool;
        uint8_t sub;
    } rows[] = {
        {D::kCaller, 150.0f, 100.0f, 100.0f, 0, 0, 0, D::kWindUp},  // near: wakes
        {D::kCaller, 250.0f, 100.0f, 100.0f, 0, 0, 0, D::kIdle},    // too far
        {D::kPlain, 400.0f, 100.0f, 100.0f, 0, 1, 0, D::kWindUp},   // alerted, cooled down
        {D::kPlain, 400.0f, 100.0f, 100.0f, 0, 1, 2, D::kIdle},     // still cooling down
        {D::kCaller, 500.0f, 400.0f, 100.0f, 1, 1, 0, D::kIdle},    // far from home, turned away by the player
        {D::kCaller, 50.0f, 400.0f, 100.0f, 0, 1, 0, D::kWindUp},   // far from home, facing it
    };
    for (const auto& row : rows) {
        state(D::kIdle);
        obj().set(GameObject::kind_code, row.kind).set(GameObject::pose, row.facing);
        obj().set(GameObject::world_pos, {row.x, 0.0f, 0.0f}).set(GameObject::local_pos, {row.x, 0.0f, 0.0f});
        record<GameObject>(kPlayer).set(GameObject::world_pos, {row.player_x, 0.0f, 0.0f});
        put(kWork, W::home_x, row.home);
        put(kWork, W::alerted, row.alerted);
        put(kWork, W::leap_cool_down, row.cool);
        const size_t alerts = alert->call_count();
        run(water_hopper_idle);
        EXPECT_EQ(sub_state(), row.sub) << row.kind << " " << row.player_x << " " << row.x;
        // The alert effect belongs to the moment of waking. A creature that was alerted before
        // winds up without it.
        EXPECT_EQ(alert->call_count() - alerts, row.sub == D::kWindUp && row.alerted == 0 ? 1u : 0u);
    }
    EXPECT_EQ(alert->last_call().arg(0), kObj);
    EXPECT_EQ(alert->last_call().arg(1), 12u);
    EXPECT_EQ(zadove_bits_to_float(alert->last_call().arg(2)), -3.0f);
    EXPECT_EQ(zadove_bits_to_float(alert->last_call().arg(3)), -26.0f);

    // The wind-up plays its fourteen steps, then the leap.
    state(D::kWindUp);
    obj().set(GameObject::pose, 1);
    put(kWork, W::countdown, 0u);
    put(kWork, W::step, 0u);
    int frames = 0;
    while (sub_state() == D::kWindUp && frames < 100) run(water_hopper_wind_up), frames++;
    // Fourteen steps of two frames each take 28 calls, and one more finds the sequence finished
    // and starts the leap. The picture stays at that of the last step, 100 + 13 = 113.
    EXPECT_EQ(frames, 14 * 2 + 1);
    EXPECT_EQ(sub_state(), D::kAirborne);
    EXPECT_EQ(get(kWork, W::picture), 113u);
    EXPECT_EQ(obj().get(GameObject::target_velocity, 1), 4.0f);
    EXPECT_EQ(obj().get(GameObject::velocity, 0), 5.0f);
}

// Follows one creature through the states in order, once for each of three kinds: it enters the
// water, sinks, paddles and ends idle. Height grows downwards, so 120 is below the water line at
// 100 and a negative speed moves it up.
TEST_P(WaterHopperTest, IntoTheWaterItSinksBubblesPaddlesUpAndFloats) {
    replace<probe_solid_callback>("solid");
    put(entry(4), ProbeEntry::code, uint16_t{0x1003});  // the water probe in water
    // A draw of 3 picks the fourth bubble word, at byte offset 12. Only that word is filled, so
    // any other choice would fail the check on the bubble call.
    FakeFunction& next = replace<random_next>("next").returns(3);
    wr<uint32_t>(rdram(), base + D::kBubbleWords + 12, 0xB0B0u);
    f32(D::kBubbleDepth, 2.0f);
    f32(D::kWaterStepY, 0.125f);
    f32(D::kPaddleSpeedX, -6.0f);
    f32(D::kPaddleSpeedX + 4, 6.0f);
    for (uint32_t i = 0; i < 4; i++) wr<uint32_t>(rdram(), base + D::kPaddleFrames + 4 * i, 1);
    for (const uint16_t kind : {D::kPlain, D::kSmall, D::kCaller}) {
        state(D::kAirborne);
        obj().set(GameObject::kind_code, kind).set(GameObject::pose, 1);
        obj().set(GameObject::velocity, {3.0f, 2.0f}).set(GameObject::local_pos, {0.0f, 100.0f, 0.0f});
        put(kWork, W::water, 1u);
        run(water_hopper_airborne);
        ASSERT_EQ(sub_state(), D::kSinking) << kind;
        // The small kind keeps half of its falling speed when it enters the water, while the other
        // two keep all of it.
        EXPECT_EQ(obj().get(GameObject::velocity, 1), kind == D::kSmall ? 1.0f : 2.0f);
        EXPECT_EQ(obj().get(GameObject::velocity_step, 1), 0.125f);
        EXPECT_EQ(get(kWork, W::countdown), 40u);

        // Bubbles on every fourth frame of the game's counter.
        const size_t before = bubbles->call_count();
        // The sinking state reads the game's frame counter but does not advance it, so the loop
        // has to write it. Over frames 0 to 39 the bubbles fall on 0, 4 and so on up to 36, ten in
        // all.
        for (int32_t frame = 0; frame < 40 && sub_state() == D::kSinking; frame++) {
            put(G, GameGlobals::frame_counter, frame);
            run(water_hopper_sinking);
        }
        EXPECT_EQ(sub_state(), D::kPaddling);
        EXPECT_EQ(bubbles->call_count() - before, 10u);
        EXPECT_EQ(bubbles->last_call().arg(4), 0xB0B0u);
        EXPECT_EQ(bubbles->last_call().arg(5), kObj);

        // Paddling: the stroke on the third step, then floating at the line.
        put(kWork, W::water_line, 100.0f);
        obj().set(GameObject::local_pos, {0.0f, 120.0f, 0.0f});
        put(kWork, W::step, 0u);
        put(kWork, W::countdown, 0u);
        // Each paddle step lasts one frame here, so two calls only pass the first two steps. The
        // speed must still be zero then, and the third call gives the stroke.
        run(water_hopper_paddling, 2);
        EXPECT_EQ(obj().get(GameObject::velocity, 0), 0.0f);
        run(water_hopper_paddling);
        const float k = kind == D::kSmall ? 0.5f : 1.0f;
        EXPECT_EQ(obj().get(GameObject::velocity, 0), 6.0f * k) << kind;
        EXPECT_EQ(obj().get(GameObject::velocity, 1), -3.0f * k) << kind;
        // Five units below the line is close enough for the other kinds to float, but the small
        // one has to go on paddling until it is at or above the line, which the position of 99
        // gives it.
        obj().set(GameObject::local_pos, {0.0f, 105.0f, 0.0f});
        run(water_hopper_paddling);
        EXPECT_EQ(sub_state(), kind == D::kSmall ? D::kPaddling : D::kIdle) << "the small one floats at the line";
        obj().set(GameObject::local_pos, {0.0f, 99.0f, 0.0f});
        run(water_hopper_paddling);
        EXPECT_EQ(sub_state(), D::kIdle);
        // The cool-down is what the idle state waits for before the next leap, so kCaller rests
        // ten times as long after a swim as the others.
        EXPECT_EQ(get(kWork, W::leap_cool_down), kind == D::kCaller ? 100u : 10u);
    }
    EXPECT_GT(next.call_count(), 0u);
}

// A hop takes 22 frames, and the cool-down adds 9 before the next one begins. After 22 + 9 + 21 =
// 52 frames the second hop lacks its last frame, so one hop is counted. The 53rd call completes
// it, resets the count and chooses between the big jump and another hop.
TEST_P(WaterHopperTest, TwoHopsEndInTheBigJumpForTheHopperAndTheLargeOne) {
    replace<player_find>("player").returns(kPlayer);
    replace<probe_solid_callback>("solid");
    f32(D::kJumpSpeedX + 4, 9.0f);
    FakeFunction& sound = replace<sound_request_effect>("sound");
    for (const uint16_t kind : {D::kHopper, D::kPlain, D::kLarge, D::kSmall}) {
        state(D::kHop);
        obj().set(GameObject::kind_code, kind).set(GameObject::pose, 1);
        // All counters are cleared for each kind, because the frame sums below only hold if the
        // hop starts at its first step.
        for (const auto field : {W::hops, W::hop_cool_down, W::step, W::leap_done}) put(kWork, field, 0u);
        const size_t sounds = sound.call_count();
        // Two hops of 22 frames with the cool-down between; its last frame
        // starts the next hop.
        run(water_hopper_hop, 22 + 9 + 21);
        EXPECT_EQ(sub_state(), D::kHop);
        EXPECT_EQ(get(kWork, W::hops), 1u);
        run(water_hopper_hop);
        const bool jumps = kind == D::kHopper || kind == D::kLarge;
        EXPECT_EQ(sub_state(), jumps ? D::kBigJump : D::kHop) << kind;
        EXPECT_EQ(sound.call_count() - sounds, 2u) << "a spring sound a hop";
        EXPECT_EQ(get(kWork, W::hops), 0u);
        if (!jumps) continue;
        int frames = 0;
        while (sub_state() == D::kBigJump && frames < 100) run(water_hopper_big_jump), frames++;
        EXPECT_EQ(frames, 22);
        EXPECT_EQ(sub_state(), D::kHop);
        EXPECT_EQ(obj().get(GameObject::velocity, 0), 0.0f);
    }
    // The leap of a hop and of the big jump.
    state(D::kBigJump);
    // Starts right at the step where the big jump leaves the ground. leap_done has to be clear, as
    // it marks that the leap was already given and must not be repeated while the step lasts.
    put(kWork, W::step, 10u);
    put(kWork, W::leap_done, 0u);
    run(water_hopper_big_jump);
    EXPECT_EQ(obj().get(GameObject::velocity, 1), -8.0f);
    EXPECT_EQ(get(kWork, W::leap_done), 1u);
    EXPECT_EQ(get(kWork, W::on_ground), 0u);
    // Without a player a hop does not go on.
    replace<player_find>("player").returns(0);
    // The hop looks for the player on every frame, and its step stays at 3 when none is found. The
    // creature waits where it is and does not fall back to another state.
    state(D::kHop);
    put(kWork, W::step, 3u);
    run(water_hopper_hop);
    EXPECT_EQ(get(kWork, W::step), 3u);
}

// The creature widens by 0.5 and flattens by 0.25 a frame, but only up to a limit: from scale 1 it
// holds at 2 wide and 0.5 high. Without a limit 29 frames would give a width of 15.5 and a
// negative height.
TEST_P(WaterHopperTest, SquashedItFlattensThenGoesInAPuffSizedByItsScale) {
    FakeFunction& release = replace<object_tree_release>("release");
    f32(D::kSquashGrow, 0.5f);
    f32(D::kSquashShrink, 0.25f);
    state(D::kSquashed);
    put(kWork, W::base_scale, 1.0f);
    put(kWork, W::squash, 30u);
    run(water_hopper_squashed, 29);
    EXPECT_EQ(obj().get(GameObject::local_scale, 0), 2.0f);
    EXPECT_EQ(obj().get(GameObject::local_scale, 1), 0.5f);
    EXPECT_EQ(release.call_count(), 0u);
    // The last frame of the countdown makes the puff and releases the object in the same call, so
    // the puff has to be given the position while the object still exists.
    run(water_hopper_squashed);
    ASSERT_EQ(release.call_count(), 1u);
    ASSERT_EQ(puff->call_count(), 1u);
    EXPECT_EQ(puff->last_call().arg(0), GameObject::local_pos.at(kObj));
    EXPECT_EQ(puff->last_call().arg(1), base + D::kStompPuffScale);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(rd<float>(rdram(), base + D::kStompPuffScale + 4 * i), 1.5f);
}

// The creature turns by 10 degrees a frame until it lies at 270, bursts once into four pieces,
// then shrinks until it is small enough to be released. Releasing it does not depend on whether an
// object can be left behind.
TEST_P(WaterHopperTest, FlippedItBurstsShrinksAndLeavesAnObjectWhileThereIsRoom) {
    FakeFunction& release = replace<object_tree_release>("release");
    FakeFunction& create = replace<object_create>("create").returns(0x80306000);
    FakeFunction& pending = replace<object_pending_add>("pending");
    FakeFunction& instance = replace<kind_free_instance_number>("instance");
    replace<probe_solid_callback>("solid");
    f32(D::kFlipShrink, 0.5f);
    f32(D::kFlipGone, 0.25f);
    const uint32_t list = 0x80307000;
    put(game::ObjListSet::kAddress, game::ObjListSet::current, list);
    // Either limit alone prevents the new object: a list that already holds 150, or no free
    // instance number. With 149 listed there is still room for one.
    const struct {
        int16_t listed;
        uint32_t instance;
        uint32_t made;
    } rows[] = {{149, 5, 1}, {150, 5, 0}, {10, game::ObjId::kNoInstance, 0}};
    for (const auto& row : rows) {
        put(list, game::ObjList::count, row.listed);
        instance.returns(row.instance);
        state(D::kFlipped);
        obj().set(GameObject::local_rot, {0.0f, 0.0f, 20.0f}).set(GameObject::local_scale, {1.5f, 1.5f, 1.5f});
        obj().set(GameObject::target_velocity, {2.0f, 2.0f}).set(GameObject::local_pos, {5.0f, 6.0f, 7.0f});
        put(kWork, W::on_ground, 1u);
        const size_t debris_before = debris->call_count(), made = create.call_count();
        // 20 -> 10 -> 0 -> 350 ... -> 270: eleven frames turning.
        run(water_hopper_flipped, 11);
        EXPECT_EQ(obj().get(GameObject::local_rot, 2), 270.0f);
        EXPECT_EQ(debris->call_count() - debris_before, 4u) << "four pieces, once";
        EXPECT_EQ(obj().get(GameObject::target_velocity, 1), 0.0f);
        // The frame that reaches 270 also takes the first shrink step, from 1.5 to 1. The next
        // gives 0.5, still above the limit of 0.25, and the one after falls below it and ends the
        // creature.
        EXPECT_EQ(obj().get(GameObject::local_scale, 0), 1.0f);
        run(water_hopper_flipped);
        EXPECT_EQ(obj().get(GameObject::local_scale, 1), 0.5f);
        EXPECT_EQ(debris->call_count() - debris_before, 4u);
        const size_t released = release.call_count();
        run(water_hopper_flipped);
        EXPECT_EQ(release.call_count(), released + 1);
        EXPECT_EQ(create.call_count() - made, row.made) << row.listed;
        if (row.made == 0) continue;
        // The low half of the code is the free instance number, 5 in this row, and the high half
        // is the kind 0x45B6.
        EXPECT_EQ(create.last_call().arg(0), 0x45B60005u);
        EXPECT_EQ(zadove_bits_to_float(create.last_call().arg(3)), 7.0f);
        EXPECT_EQ(pending.last_call().arg(0), 0x80306000u);
    }
    EXPECT_EQ(smoke->call_count(), 3u);
    EXPECT_EQ(puff->last_call().arg(1), base + D::kFlipEndPuffScale);
}

// Splash scales are the table's values times the object's own scale on each axis: 1 * 2, 2 * 3 and
// 3 * 4. The smoke stands at the object's position with 5 taken from its depth, 30 - 5 = 25.
TEST_P(WaterHopperTest, EffectsCarryTheirRecordsAndEmptySlotsAreSkipped) {
    obj().set(GameObject::local_pos, {10.0f, 20.0f, 30.0f}).set(GameObject::local_scale, {2.0f, 3.0f, 4.0f});
    for (uint32_t i = 0; i < 3; i++) f32(D::kSplashScale + 4 * i, 1.0f + static_cast<float>(i));
    f32(D::kSmokeDepth, 5.0f);
    for (uint32_t i = 0; i < 4; i++) {
        f32(D::kDebrisX + 4 * i, static_cast<float>(i));
        f32(D::kDebrisScale + 4 * i, 0.5f);
    }
    wr<uint32_t>(rdram(), base + D::kDebrisWord8, 8u);
    wr<uint32_t>(rdram(), base + D::kDebrisWord9, 9u);
    std::vector<float> scales, smoke_record;
    std::vector<std::vector<uint32_t>> pieces;
    // The service gets only the address of the record, so the values are copied while the call
    // runs. Later calls may reuse that memory.
    splash->does([&](uint8_t* rdram, zadove_context* c) {
        for (uint32_t i = 0; i < 3; i++) scales.push_back(rd<float>(rdram, static_cast<uint32_t>(c->r5) + 4 * i));
    });
    smoke->does([&](uint8_t* rdram, zadove_context* c) {
        for (uint32_t i = 0; i < 10; i++)
            smoke_record.push_back(rd<float>(rdram, static_cast<uint32_t>(c->r4) + 4 * i));
    });
    debris->does([&](uint8_t* rdram, zadove_context* c) {
        std::vector<uint32_t> piece;
        for (uint32_t i = 0; i < 10; i++) piece.push_back(rd<uint32_t>(rdram, static_cast<uint32_t>(c->r4) + 4 * i));
        pieces.push_back(piece);
    });
    run(water_hopper_splash);
    run(water_hopper_smoke);
    run(water_hopper_debris);
    EXPECT_EQ(splash->last_call().arg(0), GameObject::local_pos.at(kObj));
    EXPECT_EQ(splash->last_call().arg(2), 2u);
    EXPECT_EQ(scales, (std::vector<float>{2.0f, 6.0f, 12.0f}));
    EXPECT_EQ(smoke_record, (std::vector<float>{0.0f, 10.0f, 20.0f, 25.0f, 1.5f, 1.5f, 0.0f, 0.0f, 0.0f, 0.0f}));
    ASSERT_EQ(pieces.size(), 4u);
    // The fourth piece takes the fourth table entry, so its x is 10 + 3 = 13.
    EXPECT_EQ(zadove_bits_to_float(pieces[3][1]), 13.0f);
    EXPECT_EQ(zadove_bits_to_float(pieces[3][2]), 44.0f);
    EXPECT_EQ(zadove_bits_to_float(pieces[3][4]), 0.5f);
    EXPECT_EQ(pieces[3][8], 8u);
    EXPECT_EQ(pieces[3][9], 9u);

    // An empty (0) or vacated (1) slot is not called.
    replace<object_tree_release>("release");
    // A slot holding 1 must be treated like an empty one. Testing for zero alone would jump to
    // address 1.
    for (const uint32_t empty : {0u, 1u}) {
        for (const uint32_t n : {4u, 6u, 10u, 16u, 19u, 28u}) wr<uint32_t>(rdram(), kSlots + 4 * n, empty);
        run(water_hopper_splash);
        run(water_hopper_smoke);
        run(water_hopper_debris);
        state(D::kSquashed);
        // With one frame left the next call reaches the end of the squash, the only point in that
        // state where the puff would be made.
        put(kWork, W::squash, 1u);
        run(water_hopper_squashed);
        // Zero is a multiple of four, so this frame would give bubbles if the slot were filled.
        put(G, GameGlobals::frame_counter, 0);
        state(D::kSinking);
        run(water_hopper_sinking);
    }
    // The counts must be those of the first three calls above, as neither pass over the emptied
    // slots may add one.
    EXPECT_EQ(splash->call_count(), 1u);
    EXPECT_EQ(smoke->call_count(), 1u);
    EXPECT_EQ(debris->call_count(), 4u);
    EXPECT_EQ(puff->call_count(), 0u);
    EXPECT_EQ(bubbles->call_count(), 0u);
}

// The first address is where the overlay is linked and the second is elsewhere. An address left as
// linked would still work in the first run, so only the second can show that code and tables are
// found relative to where they were loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WaterHopperTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
