// The flying-wave family at its link address and elsewhere: the entry's
// set-ups, pools and services, the spawns and their refusals, the set mode,
// the generators' line watch, the emitters' starts, stops, periods and
// launches (its own flyers and the ones other overlays offer), the flyers'
// swing, bob, sounds and swoop, and the swinger's hit.
#include <cmath>
#include <map>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/flying_wave.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using zadove::test::FakeFunction;
using D = game::FlyingWaveOverlay;
using W = game::FlyingWaveFlyerWork;
using G = game::FlyingWaveGeneratorWork;

// Both the overlay's identity and one of its two load addresses are fixed here. The suites run
// once at kLink and once at 0x80600000, so an expected overlay address has to be built from base
// and an offset, not written out as a number.
constexpr uint32_t kRom = 0xD03180, kLink = 0x805D1A30;
// Objects 0x400 apart, each with its display record, probe set and header
// beside it and its work record at +0x300.
constexpr uint32_t kObj = 0x80300000, kFlyer = 0x80300400, kRider = 0x80300800, kPlayer = 0x80300C00;
constexpr uint32_t kToucher = 0x80301000, kCarrier = 0x80301400;
constexpr uint32_t kRegistry = 0x8030A000, kSlots = 0x8030A100, kKindId = 0x8030B000, kPan = 0x8030B100;
constexpr uint32_t kMotionArray = 0x80320000, kEntry = 0x80320100, kPictures = 0x80320200;
constexpr uint32_t kKindDesc = 0x80320300;
// Expected state routines are compared as plain numbers taken from these words, so the tests must
// not step an object through its state_routine after a set-up; they call the routine under test by
// name instead.
constexpr uint32_t kTableWords = 0x80702000;  // the state table's words: where nothing of the game is
// One address serves as rider, swimmer, strip and effect service in turn. A test that needs such a
// service puts a fake here and writes its address into the registry slot it is examining.
constexpr uint32_t kService = 0x80703000;     // another overlay's service

// Offsets inside an object's 0x400 bytes: display record at 0x280, probe set at 0x2C0, probe
// header at 0x340 and work record at 0x3A0. That leaves 0x60 bytes for the work record before the
// next object begins, so kObj's record runs from 0x803003A0 to 0x803003FF.
uint32_t gfx_of(uint32_t o) { return o + 0x280; }
uint32_t set_of(uint32_t o) { return o + 0x2C0; }
uint32_t header_of(uint32_t o) { return o + 0x340; }
uint32_t work_at(uint32_t o) { return o + 0x3A0; }

// Unit fixture: the overlay's own routines run for real, while the core functions they call are
// replaced by fakes whose arguments and call counts the tests read. Objects sit at fixed addresses
// and get just the links set here, so a test fills in by hand whatever state a set-up routine
// would have left.
class FlyingWaveTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The overlay has to be loaded before the tables and floats are written, because those writes
    // go into its image at base. A failed load ends the set-up with a fatal failure, and
    // googletest then skips the test body.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The state table is two rows of 12 sub-states, 24 words. Each word is filled with its own
        // address-like number, so a wrong row or column gives a value that differs from the
        // expected one.
        for (uint32_t i = 0; i < 24; i++) word(D::kStateTable + 4 * i, kTableWords + 4 * i);
        // One descriptor array and one step entry for every sub-state:
        // descriptor n faces n and targets 10 + n across.
        for (uint32_t sub = 0; sub < 12; sub++) {
            // Sharing one array and one entry means a test can't tell from the motion or step data
            // which sub-state was chosen; the state table word is what shows that.
            word(D::kMotions + 4 * sub, kMotionArray);
            word(D::kEntries + 4 * sub, kEntry);
        }
        // Two descriptors are enough for the two directions. The word at +4 becomes the pose and
        // the float at +8 the x target, so choosing descriptor 1 leaves pose 1 and a target of 11.
        for (uint32_t n = 0; n < 2; n++) {
            const uint32_t m = kMotionArray + game::MotionDescriptor::kSize * n;
            mem().write<uint32_t>(m + 4, n);
            mem().write<float>(m + 8, 10.0f + static_cast<float>(n));
        }
        put(kEntry, game::ObjStateEntry::frame_ids, kPictures);
        // The four tilt steps differ in size and sign, so a routine that reads the wrong one gives
        // a visibly wrong angle. The values are exact in binary, which lets results such as 40 -
        // 60 * 0.5 be compared with EXPECT_EQ.
        for (const auto& [offset, value] : std::vector<std::pair<uint32_t, float>>{{D::kTiltRiseOne, 1.0f},
                                                                                   {D::kTiltFallOne, -2.0f},
                                                                                   {D::kTiltRiseOther, -3.0f},
                                                                                   {D::kTiltFallOther, 4.0f},
                                                                                   {D::kRadiusGrowth, 0.25f},
                                                                                   {D::kRadiusShrink, 0.5f},
                                                                                   {D::kHitDepth, 7.5f},
                                                                                   {D::kCarrierFall, 0.125f},
                                                                                   {D::kSwingRadius, 3.0f}})
            mem().write<float>(base + offset, value);
        // The display record, probe set and header are reached through pointers in the object, so
        // these links must be in place before any set-up runs. The work pointer is left out on
        // purpose: the set-ups get it from the allocator fake.
        for (const uint32_t o : {kObj, kFlyer, kRider, kPlayer, kToucher, kCarrier}) {
            make<GameObject>(o)
                .set(GameObject::gfx, gfx_of(o))
                .set(GameObject::probe_set, set_of(o))
                .set(GameObject::kind_desc, kKindDesc);
            put(set_of(o), game::ObjProbeSet::header, header_of(o));
        }
        // An easily recognised base for the image data; the swooper's palette is expected 2560
        // bytes past it.
        put(kKindDesc, game::ObjKindDesc::image_data, 0x1000u);
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        // Capacity 50 covers the slot numbers written out in these tests, such as 24, 25 and 35.
        put(kRegistry, game::ObjList::capacity, int16_t{50});
        // The fake is kept in a member because give_work changes its behaviour in the middle of
        // some tests.
        work = &replace<object_work_alloc>("work memory");
        give_work(true);
        // 0x205 lies below 1023, the number that means no instance is free, so spawns succeed
        // unless a test asks for a refusal.
        instance = &replace<kind_free_instance_number>("instance").returns(0x205);
        // The pool fake hands out the same flyer at each call and does not write to it. Fields
        // left by an earlier spawn therefore stay until the test resets them.
        pooled = &replace<pool_object_create>("pool create").returns(kFlyer);
        rebind = &replace<probe_header_rebind>("rebind");
        pending = &replace<object_pending_add>("pending");
        lists = &replace<object_category_lists_register>("lists");
        // Destroy, release and tree release are three separate fakes because the family uses them
        // for different endings: no work memory, a hit swinger without a carrier, and an emitter
        // taken down.
        destroy = &replace<object_destroy>("destroy");
        release = &replace<object_release>("release");
        tree_release = &replace<object_tree_release>("tree release");
        player = &replace<player_find>("player").returns(kPlayer);
        // Numbers come from the randoms list in order and start over at its end, and an empty list
        // gives 0. The lambda reads the members at call time, so a test may replace the list
        // later, but it must also set next_random back to 0 to start from the first number.
        random = &replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            game::ret(ctx, randoms.empty() ? 0u : randoms[next_random++ % randoms.size()]);
        });
        // Replaced without keeping the fake, since no test here looks at its calls. Object
        // positions therefore stay where the tests put them.
        replace<object_centre_on_view>("centre");
        // A fixed address for the panned arguments lets the sound tests check that this very
        // result was passed on to the sound request.
        pan = &replace<sound_args_pan>("pan").returns(kPan);
        effect = &replace<sound_request_effect>("effect");
        attach = &replace<object_child_attach>("attach");
        palette = &replace<object_palette_select>("palette");
    }
    // With memory given, the fake writes the record's address into the object and also returns it.
    // Refusing returns 0 and leaves the object's work field as it was, so a test of the refusal
    // clears that field first if it matters.
    void give_work(bool given) {
        work->does([given](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            if (given) GameObject::work.set(rdram, o, work_at(o));
            game::ret(ctx, given ? work_at(o) : 0u);
        });
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t at(uint32_t offset) const { return base + offset; }
    // Index of a sub-state in the row for D::kMode. With mode 1, sub-state 7 is word 12 + 7 = 19,
    // which holds kTableWords + 0x4C.
    uint32_t table_word(uint32_t sub) const { return kTableWords + 4 * (12 * D::kMode + sub); }
    uint32_t slot(uint32_t n) { return mem().read<uint32_t>(kSlots + 4 * n); }
    void set_slot(uint32_t n, uint32_t routine) { mem().write<uint32_t>(kSlots + 4 * n, routine); }
    // Calls one routine n times on the object, bypassing state_routine. A mode change made on the
    // way does not redirect the later calls, so tests count frames exactly up to the change.
    void frames(zadove_func_ptr routine, uint32_t o, int n) {
        for (int i = 0; i < n; i++) caller.call(routine, o);
    }

    uint32_t base = 0;
    // Consumed through the random fake; next_random counts the draws made so far.
    std::vector<uint32_t> randoms;
    size_t next_random = 0;
    FakeFunction *work = nullptr, *instance = nullptr, *pooled = nullptr, *rebind = nullptr, *pending = nullptr;
    FakeFunction *lists = nullptr, *destroy = nullptr, *release = nullptr, *tree_release = nullptr;
    FakeFunction *player = nullptr, *random = nullptr, *pan = nullptr, *effect = nullptr, *attach = nullptr;
    FakeFunction* palette = nullptr;
};

// Checks the mapping from kind to set-up routine, the one-time pool set-up and the published spawn
// services together, since one entry call does all of it.
TEST_P(FlyingWaveTest, EntryPicksTheSetUpByKindAndSetsUpEachPoolOnce) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    const uint32_t swooper = game::address_of<flying_wave_swooper_init>();
    const uint32_t bobber = game::address_of<flying_wave_bobber_init>();
    const uint32_t generator = game::address_of<flying_wave_generator_init>();
    // Besides the plain kinds, the table holds both ends of four generator ranges: 0x4569 to
    // 0x4570, 0x45AF to 0x45B2, 0x45CC to 0x45CF and 0x45D2 to 0x45D5. The neighbours 0x4568,
    // 0x4571, 0x45D0 and 0x45D6 pin those ends. A kind that belongs to none of them, such as
    // 0x1234, gets the bobber's set-up.
    const std::pair<uint16_t, uint32_t> cases[] = {{0x4046, swooper},
                                                   {0x4525, bobber},
                                                   {0x4526, game::address_of<flying_wave_swinger_init>()},
                                                   {0x46DA, game::address_of<flying_wave_carrier_init>()},
                                                   {0x4528, game::address_of<flying_wave_emitter_init_0>()},
                                                   {0x4527, game::address_of<flying_wave_emitter_init_1>()},
                                                   {0x45AE, game::address_of<flying_wave_emitter_init_2>()},
                                                   {0x45D1, game::address_of<flying_wave_emitter_init_3>()},
                                                   {0x44E2, game::address_of<flying_wave_emitter_init_4>()},
                                                   {0x4569, generator},
                                                   {0x4570, generator},
                                                   {0x45AF, generator},
                                                   {0x45B2, generator},
                                                   {0x45CC, generator},
                                                   {0x45CF, generator},
                                                   {0x45D2, generator},
                                                   {0x45D5, generator},
                                                   {0x45D0, bobber},
                                                   {0x4568, bobber},
                                                   {0x4571, bobber},
                                                   {0x45D6, bobber},
                                                   {0x1234, bobber}};
    // The second round repeats the 22 kinds with the pools already made. Without the ready flags
    // the 44 entry calls would set pools up again, and resetting a pool in use would lose track of
    // its live elements.
    for (int load = 0; load < 2; load++) {
        for (const auto& [kind, init] : cases) {
            mem().write<uint16_t>(kKindId, kind);
            EXPECT_EQ(call_u32(flying_wave_entry, kKindId), init) << std::hex << kind;
        }
    }
    struct Pool {
        uint32_t header, storage, elements;
    };
    // Compared with the calls by position, so the order of this array is part of the test: it must
    // follow the order in which the pools are set up.
    const Pool pools[] = {{D::kSwooperPool, D::kSwooperStorage, 5},
                          {D::kBobberPool, D::kBobberStorage, 6},
                          {D::kSwingerPool, D::kSwingerStorage, 5},
                          {D::kCarrierPool, D::kCarrierStorage, 5}};
    // Fatal on a mismatch, because the loop below indexes calls() up to 3.
    ASSERT_EQ(pool.call_count(), 4u) << "each pool once";
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(pool.calls()[i].arg(0), at(pools[i].header));
        EXPECT_EQ(pool.calls()[i].arg(1), at(pools[i].storage));
        EXPECT_EQ(pool.calls()[i].arg(2), pools[i].elements);
    }
    // Other overlays reach these spawns through the registry slots. The carrier has a spawn too,
    // but no slot is checked for it here.
    EXPECT_EQ(slot(24), game::address_of<flying_wave_spawn_swinger>());
    EXPECT_EQ(slot(25), game::address_of<flying_wave_spawn_bobber>());
    EXPECT_EQ(slot(35), game::address_of<flying_wave_spawn_swooper>());
    for (const uint32_t flag : {D::kSwingerPoolReady, D::kCarrierPoolReady, D::kBobberPoolReady, D::kSwooperPoolReady})
        EXPECT_EQ(mem().read<uint32_t>(at(flag)), 1u);
}

// The four spawns share one contract: take an instance number, take a pool element, then rebind
// its probe header and list it as pending. Either of the first two steps can fail, and the result
// is then 0 with nothing listed.
TEST_P(FlyingWaveTest, SpawnsListAFlyerOrRefuse) {
    FakeFunction& lists_in = *lists;
    struct Case {
        zadove_func_ptr spawn;
        uint32_t pool, id;
        bool categories;
    };
    // An id has the kind in its upper half and the instance number in the low ten bits. The
    // swooper carries extra bits there: 0x2C00 + 0x205 = 0x2E05. The bobber is the one flyer that
    // also goes into the category lists.
    const Case cases[] = {{flying_wave_spawn_swinger, D::kSwingerPool, 0x45260205, false},
                          {flying_wave_spawn_carrier, D::kCarrierPool, 0x46DA0205, false},
                          {flying_wave_spawn_bobber, D::kBobberPool, 0x45250205, true},
                          {flying_wave_spawn_swooper, D::kSwooperPool, 0x40462E05, false}};
    // The memory at kKindId is reused as the position (1, 2, 3) that the spawns read through their
    // pointer. It reaches the pool's create call as raw float bits in arguments 2 to 4.
    for (uint32_t i = 0; i < 3; i++) mem().write<float>(kKindId + 4 * i, 1.0f + static_cast<float>(i));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.id);
        instance->returns(0x205);
        pooled->returns(kFlyer);
        // The fakes are not reset between cases, so the checks below compare against the counts
        // taken before the call.
        const size_t listed = pending->call_count(), in_lists = lists_in.call_count();
        EXPECT_EQ(call_u32(c.spawn, kKindId), kFlyer);
        EXPECT_EQ(pooled->last_call().arg(0), at(c.pool));
        EXPECT_EQ(pooled->last_call().arg(1), c.id);
        EXPECT_EQ(pooled->last_call().arg(2), zadove_float_to_bits(1.0f));
        EXPECT_EQ(pooled->last_call().arg(4), zadove_float_to_bits(3.0f));
        EXPECT_EQ(rebind->last_call().arg(0), kFlyer);
        EXPECT_EQ(pending->call_count(), listed + 1);
        EXPECT_EQ(lists_in.call_count(), in_lists + (c.categories ? 1 : 0));

        // 1023 must be caught before the pool is asked, or an element would be taken and then left
        // without an owner. An unchanged create count proves that order.
        const size_t made = pooled->call_count();
        instance->returns(1023);
        EXPECT_EQ(call_u32(c.spawn, kKindId), 0u) << "no instance number";
        EXPECT_EQ(pooled->call_count(), made);
        instance->returns(0x205);
        // Here the instance number is good but the pool is empty. The pending count stays at the
        // one entry from the successful spawn, so a null object is not listed.
        pooled->returns(0);
        EXPECT_EQ(call_u32(c.spawn, kKindId), 0u) << "no free element";
        EXPECT_EQ(pending->call_count(), listed + 1);
    }
}

// Setting the mode fills several fields that must agree: mode and sub-state, the state routine
// from the table, pose and target speed from the motion descriptor, and the step block from the
// entry.
TEST_P(FlyingWaveTest, SetModeTakesTheTableWordTheDescriptorAndTheEntry) {
    // The start routine leaves a step number, 3, in frame_id. The mode setter has to read it after
    // the call, keep it as the current step and replace it with the real picture.
    FakeFunction& start = fake(0x80704000, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
        GameObject::frame_id.set(rdram, game::arg_u32(rdram, ctx, 0), uint16_t{3});
    });
    // Picture of step 3: the ids are halfwords, so it lies at byte 2 * 3 = 6.
    mem().write<uint16_t>(kPictures + 6, 77);
    for (const bool with_start : {false, true}) {
        // An entry without a start routine must not be called, and the picture the object already
        // shows, 1, then stays.
        put(kEntry, game::ObjStateEntry::start_routine, with_start ? start.addr() : 0u);
        put(kObj, GameObject::frame_id, uint16_t{1});
        caller.call(flying_wave_set_mode, kObj, 1u, 7u, 1u);
        EXPECT_EQ(get(kObj, GameObject::mode), 1);
        EXPECT_EQ(get(kObj, GameObject::sub_state), 7);
        EXPECT_EQ(get(kObj, GameObject::state_routine), table_word(7));
        EXPECT_EQ(get(kObj, GameObject::motion_index), 1);
        EXPECT_EQ(get(kObj, GameObject::pose), 1);
        EXPECT_EQ(get(kObj, GameObject::target_velocity[0]), 11.0f);
        const uint32_t block = GameObject::step_block.at(kObj);
        EXPECT_EQ(get(block, game::ObjStepBlock::chain), kEntry);
        EXPECT_EQ(get(kObj, GameObject::frame_id), with_start ? 77 : 1);
        // The step is checked for the entry with a start routine alone, since that routine is
        // where the number 3 comes from.
        if (with_start) {
            EXPECT_EQ(get(block, game::ObjStepBlock::step), 3);
        }
    }
}

TEST_P(FlyingWaveTest, SpeedStepGoesByItsStepWhileShortOfTheTarget) {
    struct Case {
        float current, target, step, after;
    };
    // The step is added whole while the speed is short of the target, measured in the target's own
    // direction, so it may overshoot: 3.5 becomes 4.5 for a target of 4. A speed at or past the
    // target is left alone. The sign of the step is not looked at: 1 towards 2 with a step of -1
    // gives 0. A target of 0 changes nothing from rest.
    const Case cases[] = {{0.0f, 4.0f, 1.0f, 1.0f},     {3.5f, 4.0f, 1.0f, 4.5f},    {4.0f, 4.0f, 1.0f, 4.0f},
                          {5.0f, 4.0f, 1.0f, 5.0f},     {0.0f, -2.0f, -1.0f, -1.0f}, {-2.0f, -2.0f, -1.0f, -2.0f},
                          {-1.5f, -2.0f, -1.0f, -2.5f}, {1.0f, 2.0f, -1.0f, 0.0f},   {0.0f, 0.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        put(kObj, GameObject::velocity[1], c.current);
        put(kObj, GameObject::target_velocity[1], c.target);
        put(kObj, GameObject::velocity_step[1], c.step);
        // The routine gets the address of the velocity and an axis number, not the object. Target
        // and step must therefore keep their distance from velocity inside the object's layout.
        caller.call(flying_wave_speed_step, GameObject::velocity.at(kObj), 1u);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), c.after) << c.current << " to " << c.target;
    }
}

TEST_P(FlyingWaveTest, SetUpsOfTheVisibleKinds) {
    caller.call(flying_wave_bobber_init, kObj);
    EXPECT_EQ(get(kObj, GameObject::state_routine), table_word(D::kBob));
    EXPECT_EQ(get(kObj, GameObject::sound_column), D::kNoColumn);
    EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<flying_wave_bobber_remove>());
    EXPECT_EQ(get(gfx_of(kObj), game::ObjGfx::frame_flags), at(D::kGraphics));
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());

    // The swinger swings about the height it had at set-up, so its position must be in place
    // before the set-up runs.
    put(kFlyer, GameObject::local_pos[1], 42.0f);
    caller.call(flying_wave_swinger_init, kFlyer);
    EXPECT_EQ(get(kFlyer, GameObject::state_routine), table_word(D::kSwingRise));
    EXPECT_EQ(get(kFlyer, GameObject::velocity[1]), 1.0f);
    EXPECT_EQ(get(header_of(kFlyer), game::ProbeHeader::contact_routine),
              game::address_of<flying_wave_swinger_contact>());
    EXPECT_EQ(get(work_at(kFlyer), W::start_y), 42.0f);
    // A second set-up keeps the work record and takes the start again.
    put(kFlyer, GameObject::local_pos[1], 50.0f);
    // Launches run a set-up twice on one flyer, the second time after moving it. The work record
    // must be reused, or the first one would be leaked, yet start_y has to follow the new height.
    const size_t allocations = work->call_count();
    caller.call(flying_wave_swinger_init, kFlyer);
    EXPECT_EQ(work->call_count(), allocations);
    EXPECT_EQ(get(work_at(kFlyer), W::start_y), 50.0f);

    caller.call(flying_wave_carrier_init, kCarrier);
    EXPECT_EQ(get(kCarrier, GameObject::state_routine), table_word(D::kCarried));
    // Speed y starts at -3, which is upwards because y grows downwards, and heads for 4 in steps
    // of 0.125. It needs 7 / 0.125 = 56 steps to get there, so the carrier rises first and falls
    // later.
    EXPECT_EQ(get(kCarrier, GameObject::velocity[1]), -3.0f);
    EXPECT_EQ(get(kCarrier, GameObject::target_velocity[1]), 4.0f);
    EXPECT_EQ(get(kCarrier, GameObject::velocity_step[1]), 0.125f);
    EXPECT_EQ(get(kCarrier, GameObject::frame_id), 4);
    EXPECT_EQ(destroy->call_count(), 0u);
}

// Every routine of a visible kind reads its work record: one made without
// memory for it is destroyed rather than left to read address 0.
TEST_P(FlyingWaveTest, AVisibleKindWithoutWorkMemoryIsDestroyed) {
    give_work(false);
    for (const zadove_func_ptr init :
         {flying_wave_bobber_init, flying_wave_swinger_init, flying_wave_carrier_init, flying_wave_swooper_init}) {
        // A marker value: if the set-up went on after the failed allocation, setting the mode
        // would overwrite it.
        put(kObj, GameObject::state_routine, 0x1234u);
        const size_t before = destroy->call_count();
        caller.call(init, kObj);
        ASSERT_EQ(destroy->call_count(), before + 1);
        EXPECT_EQ(destroy->last_call().arg(0), kObj);
        EXPECT_EQ(get(kObj, GameObject::state_routine), 0x1234u) << "no mode set";
    }
}

TEST_P(FlyingWaveTest, SwooperTakesTheRiderSlot34Gives) {
    FakeFunction& rider = fake(kService, "rider").returns(kRider);
    // A non-zero primary on the rider shows that the swooper clears it when it takes the rider.
    put(header_of(kRider), game::ProbeHeader::primary, 0x1234u);
    // The filled case runs first on purpose. The work record at the same address then still holds
    // kRider, so the second pass proves that the set-up writes 0 when slot 34 is empty.
    for (const bool filled : {true, false}) {
        SCOPED_TRACE(filled ? "slot 34 filled" : "slot 34 empty");
        set_slot(D::kRiderSlot, filled ? rider.addr() : 0u);
        // Clearing the pointer makes the set-up ask for work memory again in the second pass.
        put(kObj, GameObject::work, 0u);
        const size_t attached = attach->call_count();
        caller.call(flying_wave_swooper_init, kObj);
        const uint32_t w = work_at(kObj);
        EXPECT_EQ(get(kObj, GameObject::state_routine), table_word(D::kSwoopWait));
        EXPECT_EQ(get(w, W::radius), 3.0f);
        EXPECT_EQ(get(w, W::rider), filled ? kRider : 0u);
        EXPECT_EQ(attach->call_count(), attached + (filled ? 1 : 0));
        // The palette is counted from the kind's image data: 0x1000 + 2560.
        EXPECT_EQ(palette->last_call().arg(1), 0x1000u + 2560u);
        EXPECT_EQ(get(header_of(kObj), game::ProbeHeader::edge_b), 85);
        EXPECT_EQ(get(kObj, GameObject::variant), 7);
    }
    // Two set-ups but one call, since a slot holding 0 must not be called as a routine.
    EXPECT_EQ(rider.call_count(), 1u);
    EXPECT_EQ(attach->calls()[0].arg(0), kObj);
    EXPECT_EQ(attach->calls()[0].arg(1), kRider);
    EXPECT_EQ(get(kRider, GameObject::attach_mode), 3);
    // Offset for a swooper that has not been turned; a launch in the other direction puts the
    // rider at +10 instead.
    EXPECT_EQ(get(kRider, GameObject::local_pos[0]), -10.0f);
    EXPECT_EQ(get(kRider, GameObject::local_pos[1]), 30.0f);
    EXPECT_EQ(get(header_of(kRider), game::ProbeHeader::primary), 0u);
}

// An emitter is an object without a picture or motion of its own, so the set-up hides it and
// clears its motion routine. The five set-ups differ in the sub-state they enter, 0 to 4.
TEST_P(FlyingWaveTest, EmittersAreHiddenWithTheirSubState) {
    const std::pair<zadove_func_ptr, uint32_t> cases[] = {{flying_wave_emitter_init_0, 0},
                                                          {flying_wave_emitter_init_1, 1},
                                                          {flying_wave_emitter_init_2, 2},
                                                          {flying_wave_emitter_init_3, 3},
                                                          {flying_wave_emitter_init_4, 4}};
    for (const auto& [init, sub] : cases) {
        put(kObj, GameObject::work, 0u);
        // Starts from a non-zero routine so that the 0 expected below must have been written by
        // the set-up.
        put(kObj, GameObject::motion_routine, 0x1234u);
        caller.call(init, kObj);
        EXPECT_EQ(get(kObj, GameObject::hidden), 1);
        EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
        EXPECT_EQ(work->last_call().arg(1), 2u);
        EXPECT_EQ(get(kObj, GameObject::state_routine), table_word(sub));
    }
}

TEST_P(FlyingWaveTest, GeneratorSetUpByKind) {
    struct Case {
        uint16_t kind, emitter, flags, axis;
    };
    // Kinds come in groups of four that share an emitter and run through flags and axis. In the
    // first group 0x4569 to 0x456C give (0,0), (1,0), (0,1), (1,1). The group at 0x45D2 has its
    // first two the other way round: 0x45D2 is reversed and 0x45D3 is not. 0x45D0 is no generator
    // kind, so its record stays zero.
    const Case cases[] = {{0x4569, 0x4527, 0, 0}, {0x456A, 0x4527, 1, 0}, {0x456B, 0x4527, 0, 1},
                          {0x456C, 0x4527, 1, 1}, {0x456D, 0x4528, 0, 0}, {0x4570, 0x4528, 1, 1},
                          {0x45B0, 0x45AE, 1, 0}, {0x45CE, 0x44E2, 0, 1}, {0x45D2, 0x45D1, 1, 0},
                          {0x45D3, 0x45D1, 0, 0}, {0x45D4, 0x45D1, 0, 1}, {0x45D5, 0x45D1, 1, 1},
                          {0x45D0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.kind);
        // The same bytes serve each case, and the record of 0x45D0 is expected to stay zero, so
        // what the previous case left must be wiped.
        for (uint32_t i = 0; i < G::kSize; i++) mem().write<uint8_t>(work_at(kObj) + i, 0);
        put(kObj, GameObject::work, 0u);
        put(kObj, GameObject::kind_code, c.kind);
        caller.call(flying_wave_generator_init, kObj);
        const uint32_t w = work_at(kObj);
        EXPECT_EQ(get(w, G::emitter), c.emitter);
        EXPECT_EQ(get(w, G::flags), c.flags);
        EXPECT_EQ(get(w, G::axis), c.axis);
        EXPECT_EQ(get(kObj, GameObject::hidden), 1);
        EXPECT_EQ(get(kObj, GameObject::state_routine), table_word(D::kGeneratorFirst));
    }
    // Without work memory it sets no mode, and so tries again next frame.
    give_work(false);
    put(kObj, GameObject::work, 0u);
    put(kObj, GameObject::state_routine, 0x1234u);
    caller.call(flying_wave_generator_init, kObj);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0x1234u);
    EXPECT_EQ(get(kObj, GameObject::work), 0u);
}

// Replaces the emitter's start and stop, so these tests see the generator's decisions alone: which
// side of its line the player is on, whether it is near enough, and what is remembered in flags.
// Bit 0 of flags means reversed, and bit 1 holds the remembered side, the one on which the emitter
// runs.
class FlyingWaveGeneratorTest : public FlyingWaveTest {
protected:
    void SetUp() override {
        FlyingWaveTest::SetUp();
        start = &replace<flying_wave_emitter_start>("start");
        stop = &replace<flying_wave_emitter_stop>("stop");
        // No set-up runs in these tests, so the work record is linked by hand.
        put(kObj, GameObject::work, work_at(kObj));
        // With the generator at (100, 200), the line lies at x = 100 for axis 0 and at y = 200 for
        // axis 1.
        record<GameObject>(kObj).set(GameObject::world_pos, {100.0f, 200.0f, 0.0f});
        put(work_at(kObj), G::emitter, uint16_t{0x4527});
    }
    // One decision: the state before it, the player's position, and the calls and flags expected
    // after it. Started and stopped are counts for this one call.
    struct Case {
        uint16_t axis, flags;
        float x, y;
        bool no_player;
        int started, stopped;
        uint16_t flags_after;
        bool watched;  // the first frame's routine went on to watching
    };
    // Writes the whole state for a case before calling, so the cases are independent of each other
    // although they share one generator and one player.
    void run(zadove_func_ptr routine, const Case& c) {
        SCOPED_TRACE(::testing::Message() << "axis " << c.axis << " flags " << c.flags << " at " << c.x << ", " << c.y);
        player->returns(c.no_player ? 0u : kPlayer);
        record<GameObject>(kPlayer).set(GameObject::world_pos, {c.x, c.y, 0.0f});
        put(work_at(kObj), G::axis, c.axis);
        put(work_at(kObj), G::flags, c.flags);
        // Cleared so that the check at the end can tell a mode set by this call from one left by
        // an earlier case.
        put(kObj, GameObject::state_routine, 0u);
        // Counts are taken as differences because the fakes add up over the whole table.
        const size_t started = start->call_count(), stopped = stop->call_count();
        caller.call(routine, kObj);
        EXPECT_EQ(start->call_count() - started, static_cast<size_t>(c.started));
        EXPECT_EQ(stop->call_count() - stopped, static_cast<size_t>(c.stopped));
        EXPECT_EQ(get(work_at(kObj), G::flags), c.flags_after);
        EXPECT_EQ(get(kObj, GameObject::state_routine), c.watched ? table_word(D::kGeneratorWatch) : 0u);
    }
    FakeFunction *start = nullptr, *stop = nullptr;
};

TEST_P(FlyingWaveGeneratorTest, WatchingStartsAndStopsAcrossTheBand) {
    // The band of 10 on both sides of the line keeps a player standing near it from switching the
    // emitter on and off each frame. Inside it, flags keep what they had. The distance on the
    // other axis must be under 128: y = 72.5 is 127.5 away and starts, while 328 is exactly 128
    // away and doesn't. Starting sets bit 1 and stopping clears it.
    const Case cases[] = {
        {0, 0, 89.0f, 200.0f, false, 1, 0, 2, false},   // below the band: started
        {0, 0, 91.0f, 200.0f, false, 0, 0, 0, false},   // within 10 of the line
        {0, 2, 109.0f, 200.0f, false, 0, 0, 2, false},  // within 10 of the line
        {0, 2, 111.0f, 200.0f, false, 0, 1, 0, false},  // above the band: stopped
        {0, 2, 10.0f, 200.0f, false, 0, 0, 2, false},   // started already
        {0, 0, 150.0f, 200.0f, false, 0, 0, 0, false},  // nothing to stop
        {0, 1, 111.0f, 200.0f, false, 1, 0, 3, false},  // reversed: starts above
        {0, 3, 89.0f, 200.0f, false, 0, 1, 1, false},   // and stops below
        {0, 0, 89.0f, 328.0f, false, 0, 0, 0, false},   // 128 away on the other axis
        {0, 0, 89.0f, 72.5f, false, 1, 0, 2, false},   {1, 0, 100.0f, 189.0f, false, 1, 0, 2, false},  // watching y
        {1, 0, 228.0f, 189.0f, false, 0, 0, 0, false}, {0, 0, 89.0f, 200.0f, true, 0, 0, 0, false},    // no player
    };
    for (const Case& c : cases) run(flying_wave_state_generator_watch, c);
    // The last start came from a case watching y, and the fakes keep their last call, so these
    // checks hold after the loop.
    EXPECT_EQ(start->last_call().arg(0), kObj);
    EXPECT_EQ(start->last_call().arg(1), 0x4527u);
    EXPECT_EQ(stop->last_call().arg(0), 0x4527u);
}

TEST_P(FlyingWaveGeneratorTest, FirstFrameTakesTheSideThePlayerIsOn) {
    // The first decision has no band: below 100 is one side, 100 itself is the other. Bit 1 is set
    // or cleared to match the side whatever it held before, and nothing is stopped here. At x =
    // -28 the player is 128 away, so the side is noted but no emitter starts; at -27 it is 127
    // away and one does. A player out of range on the other axis leaves both flags and mode for a
    // later frame.
    const Case cases[] = {
        {0, 0, 99.0f, 200.0f, false, 1, 0, 2, true},
        {0, 2, 100.0f, 200.0f, false, 0, 0, 0, true},  // on the line is above
        {0, 0, -28.0f, 200.0f, false, 0, 0, 2, true},  // below, but too far to start
        {0, 0, -27.0f, 200.0f, false, 1, 0, 2, true},
        {0, 1, 100.0f, 200.0f, false, 1, 0, 3, true},  // reversed
        {0, 3, 99.0f, 200.0f, false, 0, 0, 1, true},
        {1, 0, 100.0f, 150.0f, false, 1, 0, 2, true},  // watching y
        {0, 0, 99.0f, 72.0f, false, 0, 0, 0, false},   // out of range: nothing yet
        {0, 0, 99.0f, 200.0f, true, 0, 0, 0, false},   // no player: nothing yet
    };
    for (const Case& c : cases) run(flying_wave_state_generator_first, c);
}

// Drives one emitter through its life against the screen registry: made and registered, refused as
// a duplicate, taken down when registration fails, and stopped. The create and release counts
// carry on through the test, so the order of the steps matters.
TEST_P(FlyingWaveTest, EmitterStartsOnceAKindAndStops) {
    FakeFunction& find = replace<screen_slot_find>("find");
    FakeFunction& registered = replace<screen_slot_register>("register").returns(1);
    FakeFunction& unregistered = replace<screen_slot_unregister>("unregister").returns(1);
    FakeFunction& create = replace<object_create>("create").returns(kFlyer);
    record<GameObject>(kObj).set(GameObject::world_pos, {5.0f, 6.0f, 7.0f});
    // Bits already in the low half of the id must survive when the instance number goes into the
    // low ten bits: 0x2000 with 0x205 gives 0x2205.
    put(kFlyer, GameObject::id_low, uint16_t{0x2000});

    caller.call(flying_wave_emitter_start, kObj, 0x4527u);
    ASSERT_EQ(create.call_count(), 1u);
    EXPECT_EQ(create.last_call().arg(0), 0x45272000u);
    EXPECT_EQ(create.last_call().arg(1), zadove_float_to_bits(5.0f));
    EXPECT_EQ(create.last_call().arg(3), zadove_float_to_bits(7.0f));
    EXPECT_EQ(get(kFlyer, GameObject::id_low), 0x2205);
    EXPECT_EQ(pending->last_call().arg(0), kFlyer);
    EXPECT_EQ(registered.last_call().arg(0), kFlyer);
    EXPECT_EQ(tree_release->call_count(), 0u);

    // The registry decides whether an emitter of the kind is running, so a find that succeeds is
    // enough to prevent a second one.
    find.returns(kFlyer);
    caller.call(flying_wave_emitter_start, kObj, 0x4527u);
    EXPECT_EQ(create.call_count(), 1u) << "one of a kind runs";

    find.returns(0);
    // A failed registration must undo the creation. An unregistered emitter could not be found by
    // a later stop and would go on launching.
    registered.returns(0);
    caller.call(flying_wave_emitter_start, kObj, 0x4527u);
    ASSERT_EQ(tree_release->call_count(), 1u) << "no room to register it";
    EXPECT_EQ(tree_release->last_call().arg(0), kFlyer);

    // No instance number (1023 is none) or no record: nothing made, nothing
    // registered.
    const size_t registrations = registered.call_count();
    instance->returns(1023);
    caller.call(flying_wave_emitter_start, kObj, 0x4527u);
    EXPECT_EQ(create.call_count(), 2u);
    instance->returns(0x205);
    create.returns(0);
    caller.call(flying_wave_emitter_start, kObj, 0x4527u);
    EXPECT_EQ(registered.call_count(), registrations);

    // The find still answers 0 here, so there is nothing to take out.
    caller.call(flying_wave_emitter_stop, 0x4527u);
    EXPECT_EQ(unregistered.call_count(), 0u) << "nothing registered";
    find.returns(kFlyer);
    // When the registry refuses to let the entry go, the emitter is left alive; the release count
    // is still the one from the failed registration.
    unregistered.returns(0);
    caller.call(flying_wave_emitter_stop, 0x4527u);
    EXPECT_EQ(tree_release->call_count(), 1u);
    unregistered.returns(1);
    caller.call(flying_wave_emitter_stop, 0x4527u);
    EXPECT_EQ(unregistered.last_call().arg(0), 0x4527u);
    ASSERT_EQ(tree_release->call_count(), 2u);
    EXPECT_EQ(tree_release->last_call().arg(0), kFlyer);
}

TEST_P(FlyingWaveTest, EmittersLaunchOnTheirPeriod) {
    FakeFunction& service = fake(kService, "service");
    // Swimmers and strips are made by other overlays and go through registry slots. One fake
    // stands for both, so their launches are added up with those from this overlay's pools.
    set_slot(D::kSwimmerSlot, service.addr());
    set_slot(D::kStripSlot, service.addr());
    const std::pair<zadove_func_ptr, int> cases[] = {{flying_wave_emit_bobbers, 30},
                                                     {flying_wave_emit_swingers, 120},
                                                     {flying_wave_emit_swimmers, 180},
                                                     {flying_wave_emit_strips, 120},
                                                     {flying_wave_emit_swoopers, 180}};
    // For a period of 30, 29 frames launch nothing, the 30th launches one and sets the count back
    // to 0, and the next 30 frames launch one more. A count that restarted at 1 would show up as
    // an early second launch.
    for (const auto& [emit, period] : cases) {
        SCOPED_TRACE(period);
        put(kObj, GameObject::kind_word, 0);
        const auto launches = [&] { return pooled->call_count() + service.call_count(); };
        const size_t before = launches();
        frames(emit, kObj, period - 1);
        EXPECT_EQ(launches(), before);
        caller.call(emit, kObj);
        EXPECT_EQ(launches(), before + 1) << "on the period's frame";
        EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
        frames(emit, kObj, period);
        EXPECT_EQ(launches(), before + 2);
    }
    // Launches that give nothing launch nothing; the count starts again.
    set_slot(D::kSwimmerSlot, 0u);
    pooled->returns(0);
    for (const auto& [emit, period] :
         {std::pair{flying_wave_emit_swimmers, 180}, std::pair{flying_wave_emit_bobbers, 30}}) {
        // One frame short of the period, so the next call is the one that tries to launch.
        put(kObj, GameObject::kind_word, period - 1);
        caller.call(emit, kObj);
        EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    }
    // Two launches of swimmers and two of strips from the loop above; the try with the emptied
    // slot adds none.
    EXPECT_EQ(service.call_count(), 4u) << "an empty slot is not called";
}

TEST_P(FlyingWaveTest, SwingersNeedThePlayerAtTheirTime) {
    player->returns(0);
    // The first frame brings the count to 120 with no player to be found. All 300 frames are still
    // counted: 119 + 300 = 419.
    put(kObj, GameObject::kind_word, 119);
    frames(flying_wave_emit_swingers, kObj, 300);
    EXPECT_EQ(pooled->call_count(), 0u);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 120 + 299) << "the count is left past its period";
}

TEST_P(FlyingWaveTest, FlyersStartBesideTheEmitterAwayFromThePlayer) {
    FakeFunction& service = fake(kService, "service").returns(kFlyer);
    set_slot(D::kSwimmerSlot, service.addr());
    // Local and world position differ by 1 on each axis, so the checks can tell which one was
    // used: the spawn takes the world position, while the final place is worked out from the local
    // one.
    record<GameObject>(kObj).set(GameObject::local_pos, {500.0f, 300.0f, 2.0f});
    record<GameObject>(kObj).set(GameObject::world_pos, {501.0f, 301.0f, 3.0f});
    // One launch with its expected place. A motion of -1 marks a flyer made by another overlay's
    // service, whose direction this emitter does not set.
    struct Case {
        zadove_func_ptr emit;
        int32_t player_x;  // -1: no player
        std::vector<uint32_t> randoms;
        float x, y;
        int32_t motion;
    };
    // The view's middle, 160, divides left from right, with 160 itself on the right. Bobbers come
    // in 240 from the emitter on the side away from the player, swimmers on the player's side.
    // Their height is 300 - 40 + 5 times the low four bits of the random number: 7 gives 295, 15
    // gives 335, and 0x10 gives 260. With no player, a first random number picks the side and the
    // second the height.
    const Case cases[] = {
        {flying_wave_emit_bobbers, 100, {7}, 740.0f, 295.0f, 0},
        {flying_wave_emit_bobbers, 160, {0x10}, 260.0f, 260.0f, 1},
        {flying_wave_emit_bobbers, -1, {1, 15}, 740.0f, 335.0f, 0},
        {flying_wave_emit_bobbers, -1, {2, 15}, 260.0f, 335.0f, 1},
        {flying_wave_emit_swingers, 100, {7}, 740.0f, 295.0f, 0},
        {flying_wave_emit_swimmers, 100, {7}, 260.0f, 295.0f, -1},
        {flying_wave_emit_swimmers, 200, {7}, 740.0f, 295.0f, -1},
        {flying_wave_emit_swoopers, 100, {0x1FF}, 755.0f, 150.0f, 0},
        {flying_wave_emit_swoopers, 200, {0x1FF}, 245.0f, 150.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "player at " << c.player_x << " x " << c.x);
        player->returns(c.player_x < 0 ? 0u : kPlayer);
        put(kPlayer, GameObject::screen_x, c.player_x);
        randoms = c.randoms;
        next_random = 0;
        // One frame before the 180-frame period; the two lines further down put in 29 and 119 for
        // the kinds with shorter ones.
        put(kObj, GameObject::kind_word, 179);
        // If the emitter wrongly set the direction of a service's flyer, this -1 would be
        // overwritten.
        put(kFlyer, GameObject::motion_index, -1);
        put(kFlyer, GameObject::work, 0u);
        record<GameObject>(kFlyer).set(GameObject::local_pos, {0.0f, 0.0f, 0.0f});
        if (c.emit == flying_wave_emit_bobbers) put(kObj, GameObject::kind_word, 29);
        if (c.emit == flying_wave_emit_swingers) put(kObj, GameObject::kind_word, 119);
        caller.call(c.emit, kObj);
        EXPECT_EQ(get(kFlyer, GameObject::local_pos[0]), c.x);
        EXPECT_EQ(get(kFlyer, GameObject::local_pos[1]), c.y);
        EXPECT_EQ(get(kFlyer, GameObject::local_pos[2]), 2.0f);
        EXPECT_EQ(get(kFlyer, GameObject::motion_index), c.motion);
        // This overlay's own flyers are spawned at the emitter, then moved and set up again in
        // their direction. That is why start_y must match the final height and not the 301 they
        // were created at.
        if (c.motion >= 0) {
            EXPECT_EQ(pooled->last_call().arg(2), zadove_float_to_bits(501.0f)) << "made at the emitter";
            EXPECT_EQ(get(work_at(kFlyer), W::start_y), c.emit == flying_wave_emit_swoopers ? 150.0f : c.y)
                << "set up again where it was put";
        } else {
            // A service gets the address of the emitter's local position and a side: 1 with the
            // player on the left of the view, 0 otherwise.
            EXPECT_EQ(service.last_call().arg(0), GameObject::local_pos.at(kObj));
            EXPECT_EQ(service.last_call().arg(1), c.player_x < 160 ? 1u : 0u);
        }
    }
}

TEST_P(FlyingWaveTest, ASwooperLaunchedAwayTurnsItsRider) {
    FakeFunction& rider = fake(kService, "rider").returns(kRider);
    set_slot(D::kRiderSlot, rider.addr());
    // 200 is right of the middle, so the swooper starts on the left and flies the other way. Its
    // rider must then hang on the other side, at +10 rather than -10.
    put(kPlayer, GameObject::screen_x, 200);
    put(kObj, GameObject::kind_word, 179);
    randoms = {4};
    caller.call(flying_wave_emit_swoopers, kObj);
    EXPECT_EQ(get(work_at(kFlyer), W::rider), kRider);
    EXPECT_EQ(get(kRider, GameObject::local_pos[0]), 10.0f);
}

TEST_P(FlyingWaveTest, SwingerTiltsWithinTwentyAndTurnsAtItsStartHeight) {
    struct Case {
        uint8_t sub;
        int32_t motion;
        float tilt, after;
    };
    // The limit of 20 is tested before the step, so a tilt just inside it may end beyond it: -19
    // with a step of -2 gives -21, and 19 with 4 gives 23. Once at 20 it stays. Descriptor 1 tilts
    // up to +20 while rising and back while falling, and descriptor 0 mirrors that.
    const Case cases[] = {{5, 1, 19.0f, 20.0f},   {5, 1, 20.0f, 20.0f},   {6, 1, -19.0f, -21.0f},
                          {6, 1, -20.0f, -20.0f}, {5, 0, -19.0f, -22.0f}, {5, 0, -20.0f, -20.0f},
                          {6, 0, 19.0f, 23.0f},   {6, 0, 20.0f, 20.0f}};
    put(kObj, GameObject::work, work_at(kObj));
    put(work_at(kObj), W::start_y, 100.0f);
    // Exactly at the start height neither half of the swing ends, so the loop can check the tilt
    // without a mode change getting in the way.
    put(kObj, GameObject::world_pos[1], 100.0f);
    put(kObj, GameObject::kind_code, D::kSwinger);
    for (const Case& c : cases) {
        put(kObj, GameObject::motion_index, c.motion);
        put(kObj, GameObject::local_rot[2], c.tilt);
        put(kObj, GameObject::state_routine, 0u);
        caller.call(c.sub == 5 ? flying_wave_state_swing_rise : flying_wave_state_swing_fall, kObj);
        EXPECT_EQ(get(kObj, GameObject::local_rot[2]), c.after) << int{c.sub} << " " << c.motion << " " << c.tilt;
        EXPECT_EQ(get(kObj, GameObject::state_routine), 0u) << "at its start height it goes on";
    }
    // Above the start it falls, below it rises again, the descriptor kept.
    put(kObj, GameObject::world_pos[1], 99.0f);
    // 99 is above the start of 100, as y grows downwards, so the rise ends here. The direction
    // must carry over, or the swinger would turn round at each half swing.
    caller.call(flying_wave_state_swing_rise, kObj);
    EXPECT_EQ(get(kObj, GameObject::state_routine), table_word(D::kSwingFall));
    EXPECT_EQ(get(kObj, GameObject::motion_index), 0);
    put(kObj, GameObject::world_pos[1], 101.0f);
    caller.call(flying_wave_state_swing_fall, kObj);
    EXPECT_EQ(get(kObj, GameObject::state_routine), table_word(D::kSwingRise));
}

TEST_P(FlyingWaveTest, SwingerSoundsEvery180FramesAndFallsWithPicture2Held) {
    put(kObj, GameObject::work, work_at(kObj));
    put(kObj, GameObject::world_pos[1], 0.0f);
    put(kObj, GameObject::kind_code, D::kSwinger);
    // kind_timer counts the frames between sounds: 179 are silent, and the next one plays the
    // sound and puts the timer back to 0.
    frames(flying_wave_state_swing_fall, kObj, 179);
    EXPECT_EQ(effect->call_count(), 0u);
    caller.call(flying_wave_state_swing_fall, kObj);
    ASSERT_EQ(effect->call_count(), 1u);
    EXPECT_EQ(effect->last_call().arg(0), D::kSwingSound);
    EXPECT_EQ(effect->last_call().arg(1), kPan);
    EXPECT_EQ(get(kObj, GameObject::kind_timer), 0);
    // The swing routine looks at the kind before it counts, so with another kind the timer does
    // not even start.
    put(kObj, GameObject::kind_code, D::kBobber);  // another kind on the same routine
    frames(flying_wave_state_swing_fall, kObj, 200);
    EXPECT_EQ(effect->call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::kind_timer), 0);

    // Step 3 of the cycle shows picture 2. From step 2 the next frame moves on to it; from then on
    // falling frames leave the step alone, and a rising frame moves it to 4.
    mem().write<uint16_t>(at(D::kSwingPictures) + 2 * 3, 2);
    put(kObj, GameObject::kind_word, 2);
    caller.call(flying_wave_state_swing_fall, kObj);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 2);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 3);
    caller.call(flying_wave_state_swing_fall, kObj);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 3) << "picture 2 is held while it falls";
    caller.call(flying_wave_state_swing_rise, kObj);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 4);
}

TEST_P(FlyingWaveTest, PictureAndBobCyclesRestart) {
    put(kObj, GameObject::work, work_at(kObj));
    put(work_at(kObj), W::start_y, 50.0f);
    mem().write<uint16_t>(at(D::kSwingPictures), 3);
    // The vertical scale is looked up by picture, not by step: picture 3 takes the float at 4 * 3
    // = 12, and picture 5 of the bob the one at 20.
    mem().write<float>(at(D::kSwingValues) + 12, 0.75f);
    mem().write<uint16_t>(at(D::kBobPictures), 5);
    mem().write<float>(at(D::kBobValues) + 20, 1.25f);
    // Heights are bytes taken relative to 3: 9 at step 0 gives 50 + 9 - 3 = 56, and 1 at step 17
    // gives 48.
    mem().write<uint8_t>(at(D::kBobHeights), 9);
    mem().write<uint8_t>(at(D::kBobHeights) + 17, 1);
    // The swing cycle has ten steps. The step is advanced before the tables are read, so a count
    // of 9 wraps to 0 and shows the picture of step 0 in the same call.
    const std::pair<int32_t, int32_t> swing[] = {{8, 9}, {9, 0}};
    for (const auto& [from, to] : swing) {
        put(kObj, GameObject::kind_word, from);
        caller.call(flying_wave_picture_cycle, kObj);
        EXPECT_EQ(get(kObj, GameObject::kind_word), to);
    }
    EXPECT_EQ(get(kObj, GameObject::frame_id), 3);
    EXPECT_EQ(get(kObj, GameObject::local_scale[1]), 0.75f);
    // The bob cycle has 18 steps, so 16 goes to the last one, 17, and the call after it wraps to
    // 0.
    put(kObj, GameObject::kind_word, 16);
    caller.call(flying_wave_bob_cycle, kObj);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 17);
    EXPECT_EQ(get(kObj, GameObject::local_pos[1]), 48.0f);
    caller.call(flying_wave_bob_cycle, kObj);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObj, GameObject::local_pos[1]), 56.0f);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 5);
    EXPECT_EQ(get(kObj, GameObject::local_scale[1]), 1.25f);
}

TEST_P(FlyingWaveTest, BobberHoldsItsSoundUntilRemoved) {
    // Column 4 is the free one the sound table hands out. The bobber has to remember it, because
    // both the updates and the final stop name the sound by row and column.
    FakeFunction& start = replace<sound_request_table_start_free>("start").returns(4);
    FakeFunction& busy = replace<sound_request_table_busy>("busy").returns(1);
    FakeFunction& update = replace<sound_request_table_update>("update");
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    FakeFunction& released = replace<object_release_hook_default>("default release");
    put(kObj, GameObject::work, work_at(kObj));
    // 10 is the value for holding no column, which makes the first frame start the sound. The
    // second frame finds column 4 busy and updates its pan instead of starting another.
    put(kObj, GameObject::sound_column, int16_t{10});
    frames(flying_wave_state_bob, kObj, 2);
    ASSERT_EQ(start.call_count(), 1u);
    EXPECT_EQ(start.last_call().arg(0), D::kBobberSoundRow);
    EXPECT_EQ(get(kObj, GameObject::sound_column), 4);
    ASSERT_EQ(update.call_count(), 1u);
    EXPECT_EQ(update.last_call().arg(1), 4u);
    EXPECT_EQ(update.last_call().arg(2), kPan);

    // With nothing playing in the column, a stop could hit a sound that isn't this bobber's, so
    // none is sent. The column is kept, as the second removal shows by stopping column 4.
    busy.returns(0);
    caller.call(flying_wave_bobber_remove, kObj);
    EXPECT_EQ(stop.call_count(), 0u) << "nothing plays there";
    busy.returns(1);
    caller.call(flying_wave_bobber_remove, kObj);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.last_call().arg(0), D::kBobberSoundRow);
    EXPECT_EQ(stop.last_call().arg(1), 4u);
    // Back to holding no column, so a later removal has no sound to stop.
    EXPECT_EQ(get(kObj, GameObject::sound_column), 10);
    // The default release runs on both removals, whether or not a sound had to be stopped.
    EXPECT_EQ(released.call_count(), 2u);
}

TEST_P(FlyingWaveTest, SwooperWaitsForThePlayerWithin320) {
    struct Case {
        float dx;
        bool parent, no_player;
        int32_t motion;  // -1: still waiting
    };
    // dx is the swooper's x less the player's. The reach of 320 includes its ends, and a swooper
    // level with the player counts as being on its right, which gives descriptor 0. One with a
    // parent does not wait: at 900 away it starts at once and keeps its descriptor, 5 here.
    const Case cases[] = {{-321.0f, false, false, -1}, {-320.0f, false, false, 1}, {-0.5f, false, false, 1},
                          {0.0f, false, false, 0},     {320.0f, false, false, 0},  {320.5f, false, false, -1},
                          {900.0f, true, false, 5},    {0.0f, false, true, -1}};
    put(kPlayer, GameObject::world_pos[0], 1000.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        player->returns(c.no_player ? 0u : kPlayer);
        put(kObj, GameObject::world_pos[0], 1000.0f + c.dx);
        put(kObj, GameObject::parent, c.parent ? kFlyer : 0u);
        put(kObj, GameObject::motion_index, c.parent ? 5 : -1);
        put(kObj, GameObject::state_routine, 0u);
        caller.call(flying_wave_state_swoop_wait, kObj);
        EXPECT_EQ(get(kObj, GameObject::motion_index), c.motion);
        // The swoop routines are stored by their own address rather than taken from the state
        // table, so the expected value isn't a table word.
        EXPECT_EQ(get(kObj, GameObject::state_routine),
                  c.motion < 0 ? 0u : game::address_of<flying_wave_swoop_narrow>());
    }
}

TEST_P(FlyingWaveTest, SwooperSwingsNarrowsDropsItsRiderAndWidens) {
    replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
        game::ret_f(ctx, static_cast<float>(std::sin(game::arg_f(ctx, 0) * M_PI / 180.0)));
    });
    replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
        game::ret_f(ctx, static_cast<float>(std::cos(game::arg_f(ctx, 0) * M_PI / 180.0)));
    });
    FakeFunction& has = replace<object_has_child>("has child").returns(1);
    FakeFunction& detach = replace<object_detach>("detach");
    FakeFunction& handlers = replace<probe_handlers_default_set>("handlers");
    const uint32_t w = work_at(kObj);
    put(kObj, GameObject::work, w);
    // The first step of the swing is at 60 degrees: with radius 2 the speed is 2 * cos 60 = 1
    // across and 2 * sin 60 = 1.732 down. The descriptor mirrors the x speed and the rotation,
    // while y is the same for both.
    put(w, W::radius, 2.0f);
    put(w, W::rider, kRider);
    for (const int32_t motion : {1, 0}) {
        put(kObj, GameObject::motion_index, motion);
        put(kObj, GameObject::kind_word, 0);
        caller.call(flying_wave_swing_step, kObj);
        EXPECT_NEAR(get(kObj, GameObject::velocity[0]), motion == 1 ? 1.0f : -1.0f, 1e-6);
        EXPECT_NEAR(get(kObj, GameObject::velocity[1]), std::sqrt(3.0f), 1e-6);
        EXPECT_EQ(get(kObj, GameObject::local_rot[2]), motion == 1 ? -60.0f : 60.0f);
        EXPECT_EQ(get(kObj, GameObject::kind_word), 1);
    }
    put(kObj, GameObject::kind_word, 0);
    // The radius shrinks by 0.5 a frame, 40 - 60 * 0.5 = 10, and then grows by 0.25 a frame, 10 +
    // 60 * 0.25 = 25.
    put(w, W::radius, 40.0f);
    frames(flying_wave_swoop_narrow, kObj, 59);
    // The rider must still be attached after 59 frames; the drop belongs to the 60th, together
    // with the change to widening.
    EXPECT_EQ(detach.call_count(), 0u);
    caller.call(flying_wave_swoop_narrow, kObj);
    EXPECT_EQ(get(w, W::radius), 10.0f);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<flying_wave_swoop_widen>());
    EXPECT_EQ(has.last_call().arg(1), kRider);
    ASSERT_EQ(detach.call_count(), 1u);
    EXPECT_EQ(detach.last_call().arg(0), kRider);
    // The dropped rider gets its default probe handlers back, as its set-up on the swooper had
    // cleared its primary one.
    EXPECT_EQ(handlers.last_call().arg(0), set_of(kRider));
    frames(flying_wave_swoop_widen, kObj, 60);
    EXPECT_EQ(get(w, W::radius), 25.0f);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<flying_wave_swoop_coast>());

    // A rider that has gone its own way already is left alone.
    has.returns(0);
    // One more 60th frame, this time with the parent no longer holding the rider. Detaching it
    // again would act on an object that has left the swooper.
    put(kObj, GameObject::kind_word, 59);
    caller.call(flying_wave_swoop_narrow, kObj);
    EXPECT_EQ(detach.call_count(), 1u);
}

TEST_P(FlyingWaveTest, AThrownObjectsHitHasTheSwingerCarriedOff) {
    // The effect's arguments are copied while the fake runs, as the record they are in need not
    // outlast the call.
    std::vector<uint32_t> hit;
    FakeFunction& burst = fake(kService, "effect").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t r = game::arg_u32(rdram, ctx, 0);
        for (uint32_t i = 0; i < game::EffectArgs::kSize; i += 4) hit.push_back(rd<uint32_t>(rdram, r + i));
    });
    FakeFunction& unlisted = replace<object_category_lists_unregister>("unlist");
    FakeFunction& left = replace<object_current_leave>("leave");
    record<GameObject>(kObj).set(GameObject::world_pos, {30.0f, 40.0f, 0.0f});
    // 104 is the mode that counts as thrown, so 103 checks its neighbour.
    put(kToucher, GameObject::mode, uint8_t{103});
    caller.call(flying_wave_swinger_contact, kObj, kToucher);
    EXPECT_EQ(effect->call_count(), 0u) << "only a thrown object hits";

    put(kToucher, GameObject::mode, uint8_t{104});
    set_slot(D::kEffectSlot, burst.addr());
    pooled->returns(kCarrier);
    caller.call(flying_wave_swinger_contact, kObj, kToucher);
    EXPECT_EQ(effect->last_call().arg(0), D::kHitSound);
    // The burst is placed at the swinger's world x and y with the overlay's own depth of 7.5, and
    // the words after the two sizes must be 0. Comparing the vectors also fixes the record's
    // length at ten words.
    const std::vector<uint32_t> expected = {2u,
                                            zadove_float_to_bits(30.0f),
                                            zadove_float_to_bits(40.0f),
                                            zadove_float_to_bits(7.5f),
                                            zadove_float_to_bits(6.0f),
                                            zadove_float_to_bits(6.0f),
                                            0u,
                                            0u,
                                            0u,
                                            0u};
    EXPECT_EQ(hit, expected);
    EXPECT_EQ(pooled->last_call().arg(0), at(D::kCarrierPool));
    EXPECT_EQ(pooled->last_call().arg(2), zadove_float_to_bits(30.0f));
    // A hit swinger leaves the category lists and the current ones before its life depends on the
    // carrier: it becomes the carrier's child, hidden, with a state routine of its own.
    EXPECT_EQ(unlisted.last_call().arg(0), kObj);
    EXPECT_EQ(left.last_call().arg(0), kObj);
    EXPECT_EQ(attach->last_call().arg(0), kCarrier);
    EXPECT_EQ(attach->last_call().arg(1), kObj);
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<flying_wave_state_carried>());

    // No carrier to be had: the swinger is simply gone; the effect slot
    // empty is skipped.
    set_slot(D::kEffectSlot, 0u);
    // The refusal comes from the carrier's pool, after the hit itself has been accepted.
    pooled->returns(0);
    caller.call(flying_wave_swinger_contact, kObj, kToucher);
    EXPECT_EQ(burst.call_count(), 1u);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kObj);
    EXPECT_EQ(attach->call_count(), 1u);
}

// A derived fixture is a suite of its own for googletest and needs its own instantiation; the one
// for FlyingWaveTest does not run these tests.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlyingWaveGeneratorTest, ::testing::Values(kLink, 0x80600000u));

// The second address shows that the routines find their tables, pools and flags wherever the
// overlay is loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlyingWaveTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
