// The push blocks at their link address and elsewhere: the entry's kinds,
// the random numbers, the block's set-up and class, its friction and hum,
// its ground and walls, the crushing tiles, squash, break into shards and
// contents, the hold after another block, the player's push, bounce and
// stop, the partner kind met; the shards; the slot with its two parts and
// the counter's swallowing and paying. Empty hooks, services and spawn
// records are skipped.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/push_blocks.h"
#include "game/records/rumble.h"
#include "game/records/shared_states.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::PushBlocksOverlay;

// Runs the push block routines on records laid out by hand in emulated memory, then checks the
// fields they leave and the calls they made. SetUp loads the overlay at the address given as the
// test parameter, writes its own numbers over the overlay's tables and constants, builds a block,
// a player and the service registry, and puts fakes in place of the engine functions. A test then
// puts a few fields, calls a routine and reads back. Fakes keep counting through a whole test, so
// the looped cases take a count before the call and compare the difference.
constexpr uint32_t kRom = 0xE97D70, kLink = 0x80798B20;
// The block's records lie close together, so a record that grows can run into its neighbour: kSet
// and kHeader are 0x100 apart, and the four probe entries must fit in the 0x100 bytes between
// kEntries and kWork.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kSet = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kEntries = 0x80300700, kWork = 0x80300800;
constexpr uint32_t kPlayer = 0x80301000, kPlayerWork = 0x80301400, kOther = 0x80302000, kOtherWork = 0x80302400;
// kMotions needs 0x100 bytes for each of five sub-states, so it ends at 0x80303500, below
// kVectors. At kVectors the contact tests keep an offset vector and, 12 bytes on, a half-size
// vector.
constexpr uint32_t kMotions = 0x80303000, kVectors = 0x80303800, kSpawnRecord = 0x80303900;
// One record stands for whatever the game creates: both object_create and the item spawner return
// kMade. When a routine makes two objects, the fields read afterwards are those the later one
// left.
constexpr uint32_t kCamera = 0x80303A00, kMade = 0x80304000, kMadeGfx = 0x80304400;
constexpr uint32_t kRegistry = 0x80306000, kSlots = 0x80306100;
// kEffect, kSpawner and kHook have fakes behind them when used. No fake is set up at kRoutine:
// addresses built from it are written into the state tables and compared as plain values.
constexpr uint32_t kEffect = 0x807E0000, kSpawner = 0x807E0100, kHook = 0x807E0200, kRoutine = 0x807E1000;

// The parameter is the load address, so each test body runs once for every address in the list at
// the end. Expected table addresses must therefore be formed with at(), not from kLink.
class PushBlocksTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // The load has to come first, because the table writes below go into the loaded overlay.
        // If it fails, the fatal assertion leaves SetUp and the test framework skips the test
        // body.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Block states: routine kRoutine + 0x10 s for sub-state s of mode 1;
        // motions: descriptor n of sub-state s has entry index 10 s + n.
        for (uint32_t s = 0; s < 5; s++) {
            // The writes start kBlockStateRow bytes into the table, past the row before mode 1.
            // Sub-state 3 gets kRoutine + 0x30, which is what routine_of(3) returns.
            wr32(at(Data::kBlockStates) + Data::kBlockStateRow + 4 * s, kRoutine + 0x10 * s);
            wr32(at(Data::kBlockMotions) + 4 * s, kMotions + 0x100 * s);
            // The entry index names both the sub-state and the descriptor, so one number shows
            // which was picked: 31 can only be descriptor 1 of sub-state 3.
            for (uint32_t n = 0; n < 2; n++)
                mem().write<int32_t>(kMotions + 0x100 * s + game::MotionDescriptor::kSize * n,
                                     static_cast<int32_t>(10 * s + n));
        }
        // This table is flat, with two sub-states to a mode. Mode 1 starts at index 2, so its
        // sub-state 0 gives kRoutine + 0x120 and its sub-state 1 gives kRoutine + 0x130.
        for (uint32_t i = 0; i < 4; i++) wr32(at(Data::kSwallowerStates) + 4 * i, kRoutine + 0x100 + 0x10 * i);
        // Two routines for each of the small objects, with a different base for each table. Their
        // inits are expected to pick index 1, which reads back as 0x210, 0x310 or 0x410 past
        // kRoutine.
        for (uint32_t i = 0; i < 2; i++) {
            wr32(at(Data::kShardStates) + 4 * i, kRoutine + 0x200 + 0x10 * i);
            wr32(at(Data::kPartStates) + 4 * i, kRoutine + 0x300 + 0x10 * i);
            wr32(at(Data::kMarkerStates) + 4 * i, kRoutine + 0x400 + 0x10 * i);
        }
        // Fixed test values for the overlay's constants, so the expected results can be worked out
        // by hand. All but 0.3 are exact in binary, which lets many sums and products be compared
        // with plain equality. Changing one means working out the expected numbers in the tests
        // that use it again.
        const std::pair<uint32_t, float> floats[] = {
            {Data::kFrictionHigh, 0.5f},     {Data::kFrictionStep, -0.25f},     {Data::kFrictionLow, -0.5f},
            {Data::kSlideSoundSpeed, 1.0f},  {Data::kGroundSpeedY, 0.75f},      {Data::kSquashFactor, 0.5f},
            {Data::kSquashBreak, 0.3f},      {Data::kBreakFactor, 0.875f},      {Data::kPushSpeedMax, 2.0f},
            {Data::kPushSpeedMin, -2.0f},    {Data::kBounceSpeeds, 3.0f},       {Data::kBounceSpeeds + 4, -3.0f},
            {Data::kBounceSpeeds + 8, 4.0f}, {Data::kBounceSpeeds + 12, -4.0f}, {Data::kPushRight, 1.0f},
            {Data::kPushLeft, -1.0f},        {Data::kShardFall, 0.375f},        {Data::kPartLift, 0.5f},
            {Data::kPayRight, 2.0f},         {Data::kPayLeft, -2.0f},           {Data::kPayAlone, 0.25f},
            {Data::kPaySpread, 1.0f},        {Data::kPaySpeedY, -5.0f},         {Data::kPayStepY, 0.125f},
            {Data::kPayStepX, -0.0625f},     {Data::kMarkerScaleX, 1.5f},       {Data::kMarkerScaleY, 2.5f}};
        for (const auto& [offset, value] : floats) mem().write<float>(at(offset), value);
        // Each of the six entries has its own value, so a result tells which index was read: an
        // angle of 120 comes from index 2, and a spin of 2 from index 1.
        for (uint32_t i = 0; i < 6; i++) {
            mem().write<float>(at(Data::kShardAngles) + 4 * i, 60.0f * i);
            mem().write<float>(at(Data::kShardSpins) + 4 * i, 1.0f + i);
        }

        // The item block is the default kind. A test that needs another calls make_block again,
        // which also puts the position, probes and state fields back to their starting values.
        make_block(Data::kItemBlock);
        // The player stands at x 300, to the right of the block at 100. The counter chooses its
        // throwing side by this, so by default it pays to the right.
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::world_pos, {300.0f, 100.0f, 0.0f});
        make<GameObject>(kOther).set(GameObject::work, kOtherWork);
        make<GameObject>(kMade).set(GameObject::gfx, kMadeGfx);
        for (uint32_t i = 0; i < 0x40; i += 4) wr32(kPlayerWork + i, 0);

        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // Every slot is marked empty before the effect slot is filled. In the other order the loop
        // would wipe the effect's address and the dust would be skipped.
        for (uint32_t i = 0; i < 50; i++) wr32(kSlots + 4 * i, ObjList::kEmpty);
        wr32(kSlots + 4 * game::ServiceRegistry::kEffectSlot, kEffect);
        effect = &fake(kEffect, "effect");
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        // The top of the view is at y 40. The slot test relies on it: an item dropped 30 above the
        // view must appear at y 10.
        put(kCamera, game::CameraRecord::top_left[1], 40.0f);
        // The spawn service is reached in two steps, from the globals to a record and from the
        // record to its routine. Either pointer can be null, and the item test clears them one
        // after the other.
        put(GameGlobals::kAddress, GameGlobals::bonus_spawn, kSpawnRecord);
        put(kSpawnRecord, game::BonusSpawnRecord::routine, kSpawner);
        spawner = &fake(kSpawner, "item spawner").returns(kMade);

        work = &replace<object_work_alloc>("work").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        release = &replace<object_tree_release>("release");
        finder = &replace<player_find>("player").returns(kPlayer);
        random = &replace<random_next>("random").returns(7);
        // The lambda reads u when it is called, so a test can change the draw at any time by
        // setting u. The result goes back as a double in f0, unlike the sine and cosine below,
        // which return a float.
        unit = &replace<random_unit_next>("unit").does([this](uint8_t*, zadove_context* ctx) { ctx->f0.d = u; });
        // Each sound argument builder returns a different value, so the word passed on with a
        // sound shows which one made it: 0x1234 for the pan, 0x1235 for the pan by screen x,
        // 0x1236 for the pan with a parameter, and 0x5000 plus the level for a level.
        pan = &replace<sound_args_pan>("pan").returns(0x1234);
        replace<sound_args_pan_x>("pan x").returns(0x1235);
        replace<sound_args_level_set>("level").does(
            [](uint8_t* rdram, zadove_context* ctx) { ctx->r2 = 0x5000 + game::arg_u32(rdram, ctx, 0); });
        param = &replace<sound_args_pan_param>("pan param").returns(0x1236);
        sound = &replace<sound_request_effect>("sound");
        // The hum takes column 4 when it starts in a free one. The tests that begin with a column
        // use 2, so the two ways cannot be confused.
        start_free = &replace<sound_request_table_start_free>("start free").returns(4);
        start = &replace<sound_request_table_start>("start");
        busy = &replace<sound_request_table_busy>("busy").returns(1);
        update = &replace<sound_request_table_update>("update");
        stop = &replace<sound_request_table_stop>("stop");
        refill = &replace<object_probe_tables_refill>("refill");
        probe_step = &replace<probe_set_step>("probe step");
        // This fake changes nothing until a test gives it an action. The probe entries then keep
        // the zero bytes from make_block, and the floor probes report no ground.
        solid = &replace<probe_solid_callback>("solid");
        push_out = &replace<probe_solid_callback_push>("push out");
        riders = &replace<carrier_riders_place_on_surface>("riders");
        // The instance number ends up in the low half of created ids: 0x21 together with 0x2000
        // gives 0x2021, as in 0x46AF2021.
        instance = &replace<kind_free_instance_number>("instance").returns(0x21);
        create = &replace<object_create>("create").returns(kMade);
        attach = &replace<object_child_attach>("attach");
        listed = &replace<object_pending_add>("listed");
        capacity = &replace<item_capacity_check>("capacity").returns(1);
        // Real sine and cosine, taking degrees, so the thrown shards can be checked by direction
        // and not just by the calls made.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(game::arg_f(ctx, 0) * M_PI / 180.0));
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(game::arg_f(ctx, 0) * M_PI / 180.0));
        });
    }
    uint32_t at(uint32_t offset) const { return base + offset; }
    void wr32(uint32_t addr, uint32_t v) { mem().write<uint32_t>(addr, v); }
    uint32_t entry(uint32_t i) const { return kEntries + ProbeEntry::kSize * i; }
    // Builds a block of the given kind with four probes: 0 and 1 look at the floor, 2 and 3 at the
    // walls. It starts hidden and without a sound column, so an init that shows the block leaves a
    // visible change. The state is not set here; tests that need one call set_state or an init
    // afterwards.
    void make_block(uint16_t kind) {
        make<GameObject>(kObj)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::work, kWork)
            .set(GameObject::hidden, 1)
            .set(GameObject::world_pos, {100.0f, 50.0f, 2.0f})
            .set(GameObject::local_pos, {100.0f, 50.0f, 2.0f})
            .set(GameObject::screen_x, 160)
            .set(GameObject::screen_y, 90)
            .set(GameObject::sound_column, Data::kNoColumn);
        put(kSet, ObjProbeSet::header, kHeader);
        // The header is cleared before its entry pointer and count are written, as clearing it
        // later would take both away again.
        for (uint32_t i = 0; i < ProbeHeader::kSize; i += 4) wr32(kHeader + i, 0);
        put(kHeader, ProbeHeader::entries, kEntries);
        put(kHeader, ProbeHeader::count, 4u);
        for (uint32_t i = 0; i < 4 * ProbeEntry::kSize; i += 4) wr32(kEntries + i, 0);
        wr32(kWork, 0);
    }
    // Mode 1 and motion 0 are fixed here. Tests that want another motion call push_block_set_state
    // themselves.
    void set_state(uint8_t sub) { caller.call(push_block_set_state, kObj, 1u, uint32_t{sub}, 0u); }
    uint32_t routine_of(uint8_t sub) const { return kRoutine + 0x10 * sub; }
    // The sounds requested, by id, with their argument word.
    std::vector<std::pair<uint32_t, uint32_t>> sounds(size_t from = 0) const {
        // With `from` set to an earlier call count, only the sounds requested since then are
        // returned, still in the order they were asked for. Looped cases need this because the
        // fake never forgets a call.
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (size_t i = from; i < sound->call_count(); i++)
            out.emplace_back(sound->calls()[i].arg(0), sound->calls()[i].arg(1));
        return out;
    }

    uint32_t base = 0;
    // At 0.5 a draw falls in the middle of its spread, so a random value equals its centre and can
    // be predicted.
    double u = 0.5;
    FakeFunction *effect = nullptr, *spawner = nullptr, *work = nullptr, *destroy = nullptr, *release = nullptr,
                 *finder = nullptr, *random = nullptr, *unit = nullptr, *pan = nullptr, *sound = nullptr,
                 *start_free = nullptr, *start = nullptr, *busy = nullptr, *update = nullptr, *stop = nullptr,
                 *refill = nullptr, *probe_step = nullptr, *solid = nullptr, *push_out = nullptr, *riders = nullptr,
                 *instance = nullptr, *create = nullptr, *attach = nullptr, *listed = nullptr, *capacity = nullptr,
                 *param = nullptr;
};

TEST_P(PushBlocksTest, TheEntryAnswersEachKindItsInit) {
    const uint32_t block = game::address_of<push_block_init>(), slot = game::address_of<push_block_slot_init>();
    // The kinds answered with 0 mostly sit right after a known one, such as 0x469C after 0x469B
    // and 0x46DA after 0x46D9. They would show a match that had become a range.
    const std::pair<uint16_t, uint32_t> cases[] = {{0x469B, block},
                                                   {0x46B4, block},
                                                   {0x46B8, block},
                                                   {0x46E1, block},
                                                   {0x471C, block},
                                                   {0x471E, block},
                                                   {0x46AF, game::address_of<push_block_shard_init>()},
                                                   {0x46B2, slot},
                                                   {0x46B3, slot},
                                                   {0x46D8, game::address_of<push_block_slot_part_init>()},
                                                   {0x46D9, game::address_of<push_block_slot_marker_init>()},
                                                   {0x469C, 0},
                                                   {0x46B0, 0},
                                                   {0x46DA, 0},
                                                   {0x471F, 0},
                                                   {0x4001, 0}};
    for (const auto& [kind, init] : cases) {
        SCOPED_TRACE(kind);
        mem().write<uint16_t>(0x80310000, kind);
        EXPECT_EQ(call_u32(push_blocks_entry, 0x80310000u), init);
    }
}

TEST_P(PushBlocksTest, RandomNumbersKeepToTheirRangeAndAnEmptySpreadDrawsNothing) {
    struct Whole {
        int32_t low, high, drawn, result;
        size_t draws;
    };
    // The drawn number is taken modulo the count of values, with both ends included. From 0 to 5,
    // 7 mod 6 gives 1; from -2 to 2, 14 mod 5 is 4, which gives 2. Equal ends return that value
    // and reversed ends return 0, both without a draw, so the random sequence does not move on.
    for (const Whole c : {Whole{0, 5, 7, 1, 1}, Whole{3, 3, 7, 3, 0}, Whole{5, 2, 7, 0, 0}, Whole{-2, 2, 14, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        random->returns(static_cast<uint32_t>(c.drawn));
        const size_t before = random->call_count();
        EXPECT_EQ(call_s32(push_block_random_between, c.low, c.high), c.result);
        EXPECT_EQ(random->call_count() - before, c.draws);
    }
    // The spread reaches to both sides of the centre. With centre 3 and spread 2 the range is 1 to
    // 5, and 0.75 of the way along it is 4.
    u = 0.75;
    EXPECT_FLOAT_EQ(caller.call_f(push_block_random_around, 3.0f, 2.0f), 4.0f);
    EXPECT_EQ(unit->call_count(), 1u);
    // A spread of zero or less gives the centre back exactly. The draw count must stay at 1,
    // because a needless draw would shift every later random number.
    for (const float spread : {0.0f, -1.0f}) {
        EXPECT_EQ(caller.call_f(push_block_random_around, 3.0f, spread), 3.0f);
        EXPECT_EQ(unit->call_count(), 1u) << "no draw for spread " << spread;
    }
}

TEST_P(PushBlocksTest, BlockInitSetsItUpIdleOrGoesWithoutWork) {
    make_block(Data::kPlainBlock);
    caller.call(push_block_init, kObj);
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(get(kObj, GameObject::work), kWork);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<push_block_contact>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<push_block_touched>());
    EXPECT_EQ(get(kObj, GameObject::sound_column), Data::kNoColumn);
    EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<push_block_removal>());
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(Data::kBlockGraphics));
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
    EXPECT_EQ(get(kObj, GameObject::sub_state), Data::kIdle);
    EXPECT_EQ(get(kObj, GameObject::state_routine), routine_of(Data::kIdle));
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 0) << "motion descriptor 0 of sub-state 0";

    // The motion number is the last argument and is kept in motion_index, while entry_variant
    // receives the index found in that descriptor.
    caller.call(push_block_set_state, kObj, 1u, uint32_t{Data::kHeld}, 1u);
    EXPECT_EQ(get(kObj, GameObject::state_routine), routine_of(Data::kHeld));
    EXPECT_EQ(get(kObj, GameObject::motion_index), 1);
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 31);

    // The block is rebuilt before the failing init, so the state routine of the first half is gone
    // and the 0 checked below shows that the init stopped before setting a state.
    work->returns(0);
    make_block(Data::kPlainBlock);
    caller.call(push_block_init, kObj);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::work), 0u);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u) << "no state without work";
}

TEST_P(PushBlocksTest, TheIdClassByteMarksTheBlocksThatGiveSomething) {
    struct Case {
        uint16_t kind;
        uint32_t fits;
        uint8_t before, after;
    };
    // The earlier values differ widely to show that the whole byte is replaced and no old bit
    // survives: 0xFE becomes 0x1A. The capacity answer counts for the capacity block, which falls
    // back to the plain block's 0x47 when nothing fits; the badge block gets 0x19 even with an
    // answer of 0.
    for (const Case c : {Case{Data::kPlainBlock, 1, 0x23, 0x47}, Case{Data::kItemBlock, 1, 0x80, 0x18},
                         Case{Data::kBadgeBlock, 0, 0x01, 0x19}, Case{Data::kTriggerBlock, 1, 0xFE, 0x1A},
                         Case{Data::kBadgeBlockD, 1, 0x44, 0x18}, Case{Data::kCapacityBlock, 1, 0x03, 0x1B},
                         Case{Data::kCapacityBlock, 0, 0x03, 0x47}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << " fits " << c.fits);
        make_block(c.kind);
        capacity->returns(c.fits);
        put(kObj, GameObject::id_class_byte, c.before);
        caller.call(push_block_set_class, kObj);
        EXPECT_EQ(get(kObj, GameObject::id_class_byte), c.after);
    }
}

TEST_P(PushBlocksTest, FrictionStopsABlockBetweenItsThresholdsAndTheHumNeedsGroundAndSpeed) {
    struct Case {
        float speed;
        int32_t ground;
        float after;
        bool hum;
    };
    // Speeds from -0.5 to 0.5 stop at once, the lower end included. Beyond that a rightward speed
    // loses 0.25 and a leftward one 0.5: 1.5 becomes 1.25 and -1.5 becomes -1.0. The hum is judged
    // on the speed after friction, which must be above 1.0 in size, so the block left at -1.0 is
    // silent. At 2.75 in the air it is silent too.
    for (const Case c : {Case{0.4f, 1, 0.0f, false}, Case{-0.5f, 1, 0.0f, false}, Case{0.75f, 1, 0.5f, false},
                         Case{1.5f, 1, 1.25f, true}, Case{-1.5f, 1, -1.0f, false}, Case{-2.0f, 1, -1.5f, true},
                         Case{3.0f, 0, 2.75f, false}}) {
        SCOPED_TRACE(c.speed);
        // The column is given up before each case. A column kept from an earlier hum would turn
        // the next start into an update or a restart, and the count of start_free would not rise.
        put(kObj, GameObject::sound_column, Data::kNoColumn);
        record<GameObject>(kObj).set(GameObject::velocity, {c.speed, 1.0f, 0.0f});
        // Falling adds 0.5 to 1.0, which would make 1.5, and the target speed of 1.25 holds it
        // back.
        put(kObj, GameObject::velocity_step[1], 0.5f);
        put(kObj, GameObject::target_velocity[1], 1.25f);
        put(kWork, game::PushBlockWork::on_ground, c.ground);
        // The strength is cleared so that the 30 set by one humming case is not read as the result
        // of a silent one.
        put(game::Rumble::strength[0], uint8_t{0});
        const size_t started = start_free->call_count();
        caller.call(push_block_slide, kObj);
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), c.after);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), 1.25f) << "the fall is capped";
        EXPECT_EQ(start_free->call_count() - started, c.hum ? 1u : 0u);
        EXPECT_EQ(get(game::Rumble::strength[0]), c.hum ? 30 : 0);
        if (c.hum) {
            EXPECT_EQ(get(game::Rumble::hold[0]), 30);
            EXPECT_EQ(get(game::Rumble::decay[0]), 5);
        }
    }
}

TEST_P(PushBlocksTest, TheHumKeepsItsColumnAndStartsThereAgain) {
    struct Case {
        int16_t column;
        uint32_t busy;
        size_t starts_free, starts, updates, stops;
        int16_t after;
        bool keep;
    };
    // Keeping the hum has three ways: without a column it starts in a free one and remembers the 4
    // returned; with a busy column it updates the sound; with an idle column it starts again in
    // that same one. Stopping calls the sound table only for a busy column and leaves the column
    // number in place, so a later hum can use it again.
    for (const Case c :
         {Case{Data::kNoColumn, 1, 1, 0, 0, 0, 4, true}, Case{2, 1, 0, 0, 1, 0, 2, true},
          Case{2, 0, 0, 1, 0, 0, 2, true}, Case{2, 1, 0, 0, 0, 1, 2, false}, Case{2, 0, 0, 0, 0, 0, 2, false},
          Case{Data::kNoColumn, 1, 0, 0, 0, 0, Data::kNoColumn, false}}) {
        SCOPED_TRACE(testing::Message() << c.column << " busy " << c.busy << (c.keep ? " keep" : " stop"));
        put(kObj, GameObject::sound_column, c.column);
        busy->returns(c.busy);
        const size_t f0 = start_free->call_count(), s0 = start->call_count(), u0 = update->call_count(),
                     t0 = stop->call_count();
        caller.call(c.keep ? push_block_slide_sound_keep : push_block_slide_sound_stop, kObj);
        EXPECT_EQ(start_free->call_count() - f0, c.starts_free);
        EXPECT_EQ(start->call_count() - s0, c.starts);
        EXPECT_EQ(update->call_count() - u0, c.updates);
        EXPECT_EQ(stop->call_count() - t0, c.stops);
        EXPECT_EQ(get(kObj, GameObject::sound_column), c.after);
        // Calls made with a column must name the slide row and column 2. The cases without a
        // column go through start_free or make no call, so they cannot disturb these arguments.
        for (const FakeFunction* fn : {start, update, stop}) {
            if (fn->call_count() == 0) continue;
            EXPECT_EQ(fn->last_call().arg(0), Data::kSlideRow);
            EXPECT_EQ(fn->last_call().arg(1), 2u);
        }
    }
    EXPECT_EQ(start_free->last_call().arg(0), Data::kSlideRow);
    EXPECT_EQ(start_free->last_call().arg(1), 0x1235u) << "panned by screen x";
}

TEST_P(PushBlocksTest, GroundComesFromTheFirstFloorProbePushedOutAndALandingRaisesDust) {
    // Each floor probe is pushed out when `valid` says so.
    std::vector<uint8_t> valid = {0, 0};
    solid->does([&](uint8_t*, zadove_context* ctx) {
        // The probe index is the second argument, which arrives in r5. Writing byte 0x14 of that
        // entry plays the part of the solid test, and the routine reads its answer there.
        const auto i = static_cast<uint32_t>(ctx->r5);
        mem().write<uint8_t>(entry(i) + 0x14, valid[i]);
    });
    struct Case {
        uint8_t valid0, valid1;
        int32_t before, ground;
        size_t tests, pushes, dust;
    };
    // The first valid floor probe ends the search: with both valid only one is tested and pushed,
    // and with just the second valid two are tested and one is pushed. Dust needs a change from
    // air to ground, so the last case, already on the ground, raises none. On the ground the
    // vertical speed becomes 0.75; in the air the 3.0 stays.
    for (const Case c :
         {Case{1, 1, 0, 1, 1, 1, 1}, Case{0, 1, 0, 1, 2, 1, 1}, Case{0, 0, 1, 0, 2, 0, 0}, Case{1, 0, 1, 1, 1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << int{c.valid0} << int{c.valid1} << " was " << c.before);
        valid = {c.valid0, c.valid1};
        put(kWork, game::PushBlockWork::on_ground, c.before);
        put(kObj, GameObject::velocity[1], 3.0f);
        const size_t s0 = solid->call_count(), p0 = push_out->call_count(), d0 = effect->call_count();
        caller.call(push_block_ground_and_walls, kObj);
        EXPECT_EQ(get(kWork, game::PushBlockWork::on_ground), c.ground);
        EXPECT_EQ(solid->call_count() - s0, c.tests);
        EXPECT_EQ(push_out->call_count() - p0, c.pushes);
        EXPECT_EQ(effect->call_count() - d0, c.dust);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), c.ground == 1 ? 0.75f : 3.0f);
    }
    EXPECT_EQ(solid->last_call().arg(2), game::address_of<probe_entry_push_layered_biased>());
    EXPECT_EQ(std::bit_cast<float>(solid->last_call().arg(3)), 2.0f);
    EXPECT_EQ(push_out->last_call().arg(2), game::address_of<removal_routine_empty>());
    // The small dust: variant 0, 24 below the centre, scales 4 and 2, still.
    const uint32_t r = effect->last_call().arg(0);
    EXPECT_EQ(mem().read<uint32_t>(r), 0u);
    // The block is at y 50 and y grows downward, so 24 below it is 74.
    EXPECT_EQ(mem().read<float>(r + 8), 74.0f);
    EXPECT_EQ(mem().read<float>(r + 16), 4.0f);
    EXPECT_EQ(mem().read<float>(r + 20), 2.0f);
}

TEST_P(PushBlocksTest, WallsStopTheBlockAndProbeThreeWaitsWhileProbeTwoHoldsAWall) {
    struct Case {
        uint16_t code2, code3;
        float speed, after;
    };
    // Probe 2 stops a leftward speed and probe 3 a rightward one. When probe 2 holds a wall, probe
    // 3 is not consulted, so the second case keeps its 1.0 although both codes are walls. Codes 0,
    // 0xFFFF, 0x3B01 and 0x4402 at probe 2 do not count as walls and let probe 3 decide, while
    // 0x4802 does count. At probe 3, 0x3801 stops nothing.
    for (const Case c :
         {Case{0x0301, 0x0301, -1.0f, 0.0f}, Case{0x0301, 0x0301, 1.0f, 1.0f}, Case{0, 0x0301, 1.0f, 0.0f},
          Case{0xFFFF, 0x0301, 1.0f, 0.0f}, Case{0x3B01, 0x0301, 1.0f, 0.0f}, Case{0x4402, 0x0301, 1.0f, 0.0f},
          Case{0x4802, 0, -1.0f, 0.0f}, Case{0, 0, -1.0f, -1.0f}, Case{0, 0x3801, 1.0f, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code2 << " " << c.code3 << " " << c.speed);
        mem().write<uint16_t>(entry(2), c.code2);
        mem().write<uint16_t>(entry(3), c.code3);
        put(kObj, GameObject::velocity[0], c.speed);
        caller.call(push_block_ground_and_walls, kObj);
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), c.after);
    }
    // A block with two probes reads no walls beyond them.
    put(kHeader, ProbeHeader::count, 2u);
    mem().write<uint16_t>(entry(2), 0x0301);
    put(kObj, GameObject::velocity[0], -1.0f);
    caller.call(push_block_ground_and_walls, kObj);
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), -1.0f);
}

TEST_P(PushBlocksTest, AnIdleBlockOnACrushingTileBreaks) {
    struct Case {
        uint16_t code0, code1;
        uint32_t count;
        bool breaks;
    };
    // The high byte of the tile code decides: 0x10 and 0x17 break the block, while their outer
    // neighbours 0x0F and 0x18 do not. Either floor probe is enough. In the last case the breaking
    // code sits at probe 1 of a block with a single probe, so it must not be read.
    for (const Case c : {Case{0x1001, 0, 4, true}, Case{0, 0x1702, 4, true}, Case{0x1801, 0x0F01, 4, false},
                         Case{0x0301, 0x1401, 1, false}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code0 << " " << c.code1);
        // The state is set again for each case, since a breaking case leaves the block in the
        // break state.
        set_state(Data::kIdle);
        put(kHeader, ProbeHeader::count, c.count);
        mem().write<uint16_t>(entry(0), c.code0);
        mem().write<uint16_t>(entry(1), c.code1);
        // The 5 shows whether the counter was touched. A crushed block gets 0, so it has no frames
        // to wait before its shards, unlike a squashed one, which starts from kBreakFrames.
        put(kObj, GameObject::kind_word, 5);
        const size_t slides = riders->call_count();
        caller.call(push_block_idle, kObj);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.breaks ? Data::kBreak : Data::kIdle);
        EXPECT_EQ(get(kObj, GameObject::kind_word), c.breaks ? 0 : 5);
        EXPECT_EQ(riders->call_count() - slides, c.breaks ? 0u : 1u) << "a breaking block skips the rest";
    }
    EXPECT_EQ(std::bit_cast<float>(riders->last_call().arg(1)), 1.0f);
    EXPECT_EQ(refill->last_call().arg(0), kObj);
    EXPECT_EQ(probe_step->last_call().arg(1), kSet);
}

TEST_P(PushBlocksTest, RiddenDownItSquashesThenBreaksIntoSixShardsWithItsContent) {
    set_state(Data::kIdle);
    // The parent link is what puts the player on the block. Mode and sub-state then decide whether
    // this is the ride that squashes it.
    make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind).set(GameObject::parent, kObj);
    put(kPlayer, GameObject::mode, uint8_t{1});
    put(kPlayer, GameObject::sub_state, uint8_t{14});
    caller.call(push_block_idle, kObj);
    EXPECT_EQ(get(kObj, GameObject::sub_state), Data::kIdle) << "sub-state 14 is not the ride down";
    put(kPlayer, GameObject::sub_state, Data::kPlayerRideSubState);
    caller.call(push_block_idle, kObj);
    ASSERT_EQ(get(kObj, GameObject::sub_state), Data::kSquash);

    // Each call halves the height, and the break comes once 0.3 of the base height is above what
    // is left. The first call gives 0.5, which is not low enough; the second gives 0.25, below
    // 0.3.
    put(kObj, GameObject::base_scale[1], 1.0f);
    put(kObj, GameObject::local_scale[1], 1.0f);
    caller.call(push_block_squash, kObj);
    EXPECT_EQ(get(kObj, GameObject::local_scale[1]), 0.5f);
    EXPECT_EQ(get(kObj, GameObject::sub_state), Data::kSquash) << "0.3 of 1.0 is not above 0.5";
    caller.call(push_block_squash, kObj);
    ASSERT_EQ(get(kObj, GameObject::sub_state), Data::kBreak);
    EXPECT_EQ(get(kObj, GameObject::kind_word), Data::kBreakFrames);

    // The break state shrinks the block by 0.875 in each of its eight counted frames and makes
    // nothing yet. The next call, with the counter at zero, throws the shards. The equality is
    // exact because 7 to the 8th power, 5764801, still fits in a float's 24 bits.
    for (int i = 0; i < Data::kBreakFrames; i++) caller.call(push_block_break, kObj);
    EXPECT_EQ(create->call_count(), 0u);
    EXPECT_EQ(get(kObj, GameObject::local_scale[1]), 0.25f * std::pow(0.875f, 8.0f));
    caller.call(push_block_break, kObj);
    ASSERT_EQ(create->call_count(), 6u);
    for (uint32_t i = 0; i < 6; i++) {
        EXPECT_EQ(create->calls()[i].arg(0), 0x46AF2021u);
        EXPECT_EQ(std::bit_cast<float>(create->calls()[i].arg(1)), 100.0f);
        EXPECT_EQ(std::bit_cast<float>(create->calls()[i].arg(2)), 50.0f);
    }
    EXPECT_EQ(listed->call_count(), 6u);
    EXPECT_EQ(get(kObj, GameObject::sub_state), Data::kDone);
    EXPECT_EQ(get(kObj, GameObject::state_routine), routine_of(Data::kDone));
    ASSERT_EQ(spawner->call_count(), 1u) << "the item block's item";
    EXPECT_EQ(get(kSpawnRecord, game::BonusSpawnRecord::kind), Data::kItem);
    // The order is part of the check: the item's sound with its level comes first, then the break
    // sound with its pan.
    EXPECT_EQ(sounds(), (std::vector<std::pair<uint32_t, uint32_t>>{{593, 0x5000}, {639, 0x1234}}));
}

TEST_P(PushBlocksTest, EachKindGivesItsContentAndEmptyHooksAreSkipped) {
    const uint32_t g = GameGlobals::kAddress;
    put(g, GameGlobals::stage_slot, uint8_t{1});
    put(g, GameGlobals::stage_sub_slot, uint8_t{2});
    // This is the table entry the trigger block must find for stage slot 1 and sub-slot 2. Its
    // hook is later expected to receive 0x41FD as the kind to create.
    mem().write<uint16_t>(0x800A630C + 12, 0x41FD);
    struct Case {
        uint16_t kind;
        game::Field<uint32_t> hook;
        uint32_t first;  // the hook's first argument word
        std::vector<std::pair<uint32_t, uint32_t>> sounds;
        size_t spawns;
    };
    const uint32_t world = GameObject::world_pos.at(kObj);
    // Offset 0 marks a case without a hook. Such a case skips the hook checks and is judged by its
    // sounds and spawns alone.
    const game::Field<uint32_t> none{0};
    const Case cases[] = {
        {Data::kPlainBlock, none, 0, {}, 0},
        {Data::kItemBlock, none, 0, {{593, 0x5000}}, 1},
        {Data::kBonusBlock, none, 0, {{593, 0x5005}}, 1},
        {Data::kHookBlock, GameGlobals::content_spawn_hook_a, world, {{593, 0x5002}}, 0},
        {Data::kCapacityBlock, GameGlobals::pooled_spawn_hook, std::bit_cast<uint32_t>(100.0f), {{593, 0x5006}}, 0},
        {Data::kTriggerBlock, GameGlobals::kind_create_hook, 0x41FD, {{593, 0x5009}}, 0},
        {Data::kBadgeBlock, GameGlobals::activator_spawn_hook, GameObject::local_pos.at(kObj), {{593, 0x500A}}, 0},
        {Data::kBadgeBlockC, GameGlobals::activator_spawn_hook, GameObject::local_pos.at(kObj), {{593, 0x500A}}, 0},
    };
    FakeFunction& hook = fake(kHook, "hook").returns(kMade);
    FakeFunction& holder = replace<object_holder_set_value>("holder");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind);
        make_block(c.kind);
        put(kObj, GameObject::holder, 0x80305000u);
        put(kMade, GameObject::id, 0x45092123u);
        // The hook words are cleared first and the case's own is set after them, so a block that
        // reached for another kind's hook would find it empty and the call count would be short.
        for (const uint32_t off : {0xEBCu, 0xEA4u, 0xEC8u, 0xEC4u}) wr32(g + off, 0);
        if (c.hook.offset != 0) put(g, c.hook, kHook);
        const size_t calls = hook.call_count(), spawns = spawner->call_count(), heard = sound->call_count();
        caller.call(push_block_release_content, kObj);
        EXPECT_EQ(sounds(heard), c.sounds);
        EXPECT_EQ(spawner->call_count() - spawns, c.spawns);
        ASSERT_EQ(hook.call_count() - calls, c.hook.offset != 0 ? 1u : 0u);
        if (c.hook.offset == 0) continue;
        EXPECT_EQ(hook.last_call().arg(0), c.first);
        if (c.kind == Data::kTriggerBlock) {
            const uint32_t p = hook.last_call().arg(1);
            // The block is at y 50, and 16 above it is 34, as smaller y is higher.
            EXPECT_EQ(mem().read<float>(p + 4), 34.0f) << "16 above";
        }
        // This badge block asks the hook for kind 0x4509, then passes the made object, the block's
        // holder and the full id 0x45092123 to the holder function, which ties the new object to
        // that holder.
        if (c.kind == Data::kBadgeBlockC) {
            EXPECT_EQ(hook.last_call().arg(1), 0x4509u);
            EXPECT_EQ(holder.last_call().arg(0), kMade);
            EXPECT_EQ(holder.last_call().arg(1), 0x80305000u);
            EXPECT_EQ(holder.last_call().arg(2), 0x45092123u);
        }
        if (c.kind == Data::kCapacityBlock) {
            // The capacity block passes its position as three separate floats, not as a pointer: x
            // 100 was checked as the first word and z 2 is the third.
            EXPECT_EQ(hook.last_call().arg(2), std::bit_cast<uint32_t>(2.0f));
        }
        // Without the hook nothing is called (a badge is not made: no sound).
        wr32(g + c.hook.offset, 0);
        const size_t again = sound->call_count();
        // The second release on the same block shows what depends on the hook. The call count must
        // not rise, yet the release sound is still asked for, except by the two badge blocks,
        // which sound only when something was made.
        caller.call(push_block_release_content, kObj);
        EXPECT_EQ(hook.call_count() - calls, 1u);
        EXPECT_EQ(sound->call_count() - again, c.kind == Data::kBadgeBlock || c.kind == Data::kBadgeBlockC ? 0u : 1u);
    }
    // The capacity block gives nothing once no item fits.
    make_block(Data::kCapacityBlock);
    put(g, GameGlobals::pooled_spawn_hook, kHook);
    // With no room for an item the capacity block makes no call and no sound, even though its hook
    // is set.
    capacity->returns(0);
    const size_t calls = hook.call_count(), heard = sound->call_count();
    caller.call(push_block_release_content, kObj);
    EXPECT_EQ(hook.call_count(), calls);
    EXPECT_EQ(sound->call_count(), heard);
}

TEST_P(PushBlocksTest, TheItemSpawnRecordIsFilledAndANullRecordOrRoutineIsSkipped) {
    caller.call(push_block_release_item, kObj, uint32_t{Data::kBonusItem});
    ASSERT_EQ(spawner->call_count(), 1u);
    EXPECT_EQ(spawner->last_call().arg(0), GameObject::world_pos.at(kObj));
    EXPECT_EQ(get(kSpawnRecord, game::BonusSpawnRecord::kind), Data::kBonusItem);
    EXPECT_EQ(get(kSpawnRecord, game::BonusSpawnRecord::offset_x), 0.0f);
    EXPECT_EQ(get(kSpawnRecord, game::BonusSpawnRecord::offset_y), -6.0f);
    // First the record is there with a null routine, then the record pointer itself is null. Each
    // must be checked before use. The sound does not depend on either, so the count goes from 1 to
    // 3 while the spawner stays at 1.
    put(kSpawnRecord, game::BonusSpawnRecord::routine, 0u);
    caller.call(push_block_release_item, kObj, uint32_t{Data::kItem});
    put(GameGlobals::kAddress, GameGlobals::bonus_spawn, 0u);
    caller.call(push_block_release_item, kObj, uint32_t{Data::kItem});
    EXPECT_EQ(spawner->call_count(), 1u);
    EXPECT_EQ(sound->call_count(), 3u) << "the release is heard still";
    // The sound is chosen by the item's kind, and a kind that is neither of the two block items
    // has none.
    caller.call(push_block_release_item, kObj, 0x4036u);
    EXPECT_EQ(sound->call_count(), 3u) << "no sound for another kind";
}

TEST_P(PushBlocksTest, AnotherBlockHoldsItUnlessHeldOrDoneThenItGivesAnItem) {
    struct Case {
        uint8_t sub;
        uint16_t other;
        bool held;
    };
    // The held state is entered from idle, squash and break alike, but not again from held, where
    // a new start would keep pushing the wait back, nor from done, where the content has already
    // gone. The last two cases are idle blocks met by something that is not a block.
    for (const Case c : {Case{Data::kIdle, Data::kPlainBlock, true}, Case{Data::kBreak, Data::kBadgeBlockB, true},
                         Case{Data::kSquash, Data::kTriggerBlock, true}, Case{Data::kHeld, Data::kItemBlock, false},
                         Case{Data::kDone, Data::kItemBlock, false}, Case{Data::kIdle, Data::kShard, false},
                         Case{Data::kIdle, game::ObjId::kPlayerKind, false}}) {
        SCOPED_TRACE(testing::Message() << int{c.sub} << " " << std::hex << c.other);
        set_state(c.sub);
        put(kObj, GameObject::kind_word, 3);
        put(kOther, GameObject::kind_code, c.other);
        caller.call(push_block_contact, kObj, kOther, 0u, 0u);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.held ? Data::kHeld : c.sub);
        EXPECT_EQ(get(kObj, GameObject::kind_word), c.held ? Data::kHeldFrames : 3);
    }
    set_state(Data::kHeld);
    put(kObj, GameObject::kind_word, 2);
    for (int i = 0; i < 2; i++) {
        // The speed is written again before each call, so the zeros show that the hold stops the
        // block every frame. With the counter at 2, two calls only wait, and the third gives the
        // item and goes to done. No shards are thrown on this way.
        record<GameObject>(kObj).set(GameObject::velocity, {1.0f, 1.0f, 0.0f});
        caller.call(push_block_held, kObj);
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), 0.0f);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), 0.0f);
    }
    EXPECT_EQ(spawner->call_count(), 0u);
    caller.call(push_block_held, kObj);
    EXPECT_EQ(spawner->call_count(), 1u);
    EXPECT_EQ(get(kSpawnRecord, game::BonusSpawnRecord::kind), Data::kItem);
    EXPECT_EQ(get(kObj, GameObject::sub_state), Data::kDone);
    EXPECT_EQ(sounds(), (std::vector<std::pair<uint32_t, uint32_t>>{{593, 0x5000}}));
}

TEST_P(PushBlocksTest, ThePlayerBouncesOffInHisBouncingModesIsStoppedWhileBusyAndPushesOtherwise) {
    // The two fakes show which way was taken: the side test belongs to the bounce and the shared
    // push request to the push. When neither is called, the player has been stopped.
    FakeFunction& nearest = replace<box_nearest_side>("side").returns(1);
    FakeFunction& shared = replace<shared_state_request_push>("push request");
    const uint32_t offset = kVectors, half = kVectors + 12;
    mem().write<float>(offset, 5.0f);
    mem().write<float>(half, 8.0f);
    struct Case {
        uint8_t mode, busy;
        size_t bounces, pushes;
    };
    // The bouncing modes are checked before the busy flag, so mode 104 bounces even while busy. In
    // mode 1 the flag decides between stopping and pushing. The speed of 1.5 and the standing
    // contact let the last case get as far as the push request.
    for (const Case c : {Case{8, 0, 1, 0}, Case{104, 1, 1, 0}, Case{1, 1, 0, 0}, Case{1, 0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << int{c.mode} << " busy " << int{c.busy});
        put(kPlayer, GameObject::mode, c.mode);
        put(kPlayerWork, ObjWork::sub_state_flag, c.busy);
        put(kPlayerWork, ObjWork::contact_all, ObjWork::kStanding);
        put(kPlayerWork, ObjWork::contact_pending, 0u);
        put(kPlayer, GameObject::velocity[0], 1.5f);
        put(kObj, GameObject::velocity[0], 0.5f);
        const size_t b0 = nearest.call_count(), p0 = shared.call_count();
        caller.call(push_block_touched, kObj, kPlayer, offset, half);
        EXPECT_EQ(nearest.call_count() - b0, c.bounces);
        EXPECT_EQ(shared.call_count() - p0, c.pushes);
        if (c.bounces == 0 && c.pushes == 0) {
            // The offset is positive, which marks the plus side, and the player's facing makes
            // that his back.
            EXPECT_EQ(get(kPlayerWork, ObjWork::contact_pending), ObjWork::kContactPlusX | ObjWork::kContactBack);
            EXPECT_EQ(get(kObj, GameObject::velocity[0]), 0.0f) << "stopped with the player";
        }
    }
    // Another kind does nothing; the partner kind goes.
    put(kOther, GameObject::kind_code, uint16_t{0x4003});
    caller.call(push_block_touched, kObj, kOther, offset, half);
    EXPECT_EQ(release->call_count(), 0u);
    put(kOther, GameObject::kind_code, game::ObjId::kPartnerKind);
    caller.call(push_block_touched, kObj, kOther, offset, half);
    EXPECT_EQ(release->call_count(), 1u);
}

TEST_P(PushBlocksTest, ThePartnerKindGoesWithTheArrivalHookOrSilentlyWithout) {
    put(kOtherWork, ObjWork::hit_mark, 0x77u);
    put(kOther, GameObject::screen_x, 12);
    put(kOther, GameObject::screen_y, 34);
    // The first call has no arrival hook, so the object is released without a sound. The second
    // has one, and both the hook and the sound take the hit mark 0x77. The release comes either
    // way, hence the count of 2.
    caller.call(push_block_meet_mover, kOther);
    EXPECT_EQ(release->call_count(), 1u);
    EXPECT_EQ(sound->call_count(), 0u);
    put(GameGlobals::kAddress, GameGlobals::arrival_hook, kHook);
    FakeFunction& hook = fake(kHook, "arrival");
    caller.call(push_block_meet_mover, kOther);
    ASSERT_EQ(hook.call_count(), 1u);
    EXPECT_EQ(hook.last_call().arg(0), kOther);
    EXPECT_EQ(hook.last_call().arg(1), 0x77u);
    EXPECT_EQ(param->last_call().arg(0), 0x77u);
    EXPECT_EQ(param->last_call().arg(1), 12u);
    EXPECT_EQ(param->last_call().arg(2), 34u);
    EXPECT_EQ(sounds(), (std::vector<std::pair<uint32_t, uint32_t>>{{92, 0x1236}}));
    EXPECT_EQ(release->call_count(), 2u);
    EXPECT_EQ(release->last_call().arg(0), kOther);
}

TEST_P(PushBlocksTest, APushAlongEitherSideMovesTheBlockWithinItsLimits) {
    FakeFunction& shared = replace<shared_state_request_push>("push request");
    const uint32_t offset = kVectors, half = kVectors + 12;
    struct Case {
        float ox, player_speed, block_speed;
        uint32_t standing;
        uint8_t camera;
        uint32_t probe;
        float block_after, player_after;
        uint32_t pending;
        size_t requests;
        float moved;
    };
    const uint32_t plus = ObjWork::kContactPlusX, minus = ObjWork::kContactMinusX;
    // The moved column fits the offset less 6, which is the half width less 2, held to 1 either
    // way: 6.5 gives 0.5, 7.5 gives 1.0 and 5.0 gives -1.0. On the other side the signs turn
    // round. A push adds 0.11 to the block's speed, so 1.95 would reach 2.06 and is cut to 2.0.
    // The player must be faster than 1.0 to push at all.
    for (const Case c : {
             // Side 1: fast enough pushes (limited to 2.0) and asks the shared push.
             Case{5.0f, 1.5f, 1.95f, 0x100, 0, 0, 2.0f, 1.5f, 0, 1, -1.0f},
             // Not standing: the player stops and the push is marked.
             Case{5.0f, 1.5f, 0.0f, 0, 0, 0, 0.11f, 0.0f, plus, 0, -1.0f},
             // The camera flag: the same.
             Case{5.0f, 1.5f, 0.0f, 0x700, 1, 0, 0.11f, 0.0f, plus, 0, -1.0f},
             // Too slow: only marked; the correction is small.
             Case{7.5f, 0.5f, 0.0f, 0x700, 0, 0, 0.0f, 0.5f, plus, 0, 1.0f},
             Case{6.5f, 0.5f, 0.0f, 0x700, 0, 0, 0.0f, 0.5f, plus, 0, 0.5f},
             // A probe contact of the player keeps the block where it is.
             Case{5.0f, 0.5f, 0.0f, 0x700, 0, minus, 0.0f, 0.5f, plus, 0, 0.0f},
             // Side 2, the other way round (limited to -2.0).
             Case{-5.0f, -1.5f, -1.95f, 0x700, 0, 0, -2.0f, -1.5f, 0, 1, 1.0f},
             Case{-6.5f, -0.5f, 0.0f, 0x700, 0, 0, 0.0f, -0.5f, minus, 0, -0.5f},
         }) {
        SCOPED_TRACE(testing::Message() << c.ox << " at " << c.player_speed);
        mem().write<float>(offset, c.ox);
        mem().write<float>(half, 8.0f);
        put(kPlayer, GameObject::velocity[0], c.player_speed);
        put(kObj, GameObject::velocity[0], c.block_speed);
        // The push corrects this position as well as the speed, so it goes back to 100 before each
        // case and the moved column is measured from there.
        put(kObj, GameObject::local_pos[0], 100.0f);
        put(kPlayerWork, ObjWork::contact_all, c.standing);
        put(kPlayerWork, ObjWork::camera_flag, c.camera);
        put(kPlayerWork, ObjWork::contact_probe, c.probe);
        put(kPlayerWork, ObjWork::contact_pending, 0u);
        const size_t r0 = shared.call_count();
        caller.call(push_block_push, kObj, kPlayer, offset, half);
        // 0.11 has no exact binary form, so the block's speed is compared with a tolerance. The
        // player's speed is either untouched or zero and can be compared exactly.
        EXPECT_FLOAT_EQ(get(kObj, GameObject::velocity[0]), c.block_after);
        EXPECT_EQ(get(kPlayer, GameObject::velocity[0]), c.player_after);
        EXPECT_EQ(get(kPlayerWork, ObjWork::contact_pending), c.pending);
        EXPECT_EQ(shared.call_count() - r0, c.requests);
        EXPECT_FLOAT_EQ(get(kObj, GameObject::local_pos[0]), 100.0f + c.moved);
    }
    EXPECT_EQ(shared.last_call().arg(0), kPlayer);
}

TEST_P(PushBlocksTest, APushSpeedTakesItsDeltaInF12AndLimitsTheWayItPushes) {
    struct Case {
        const char* what;
        float delta, before, after;
    };
    // The sign of the delta chooses the limit, and the other limit is left alone: pushing forward
    // from -3.0 gives -2.89, although that is below the lower limit. A delta of 0 takes the
    // backward way, so -3.0 is raised to -2.0.
    const Case cases[] = {
        {"forward from rest", 0.11f, 0.0f, 0.11f},
        {"forward, lowered to the upper limit", 0.11f, 1.95f, 2.0f},
        {"forward, the lower limit left alone", 0.11f, -3.0f, -2.89f},
        {"backward from rest", -0.11f, 0.0f, -0.11f},
        {"backward, raised to the lower limit", -0.11f, -1.95f, -2.0f},
        {"backward, the upper limit left alone", -0.11f, 3.0f, 2.89f},
        {"no push counts as backward", 0.0f, -3.0f, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(kObj, GameObject::velocity[0], c.before);
        // The routine takes its delta in a float register, which is set straight in the context
        // before the call. The 1.0 passed as the second argument is a decoy: if the routine read
        // it, a block at rest would come out at 1.0 and not 0.11.
        caller.ctx()->f12.fl = c.delta;
        caller.call(push_block_push_speed, kObj, std::bit_cast<uint32_t>(1.0f));  // a1 carries no delta
        EXPECT_FLOAT_EQ(get(kObj, GameObject::velocity[0]), c.after);
    }
}

TEST_P(PushBlocksTest, ABouncingPlayerTurnsBackOnlyWhenFasterThanItsSide) {
    FakeFunction& nearest = replace<box_nearest_side>("side");
    struct Case {
        uint32_t side;
        float vx, vy, after_x, after_y;
    };
    // Each side has its own speed limit: 3 and -3 for sides 1 and 2 on x, 4 and -4 for sides 3 and
    // 4 on y. Only a speed past the limit is turned round, and only on that axis: 3.5 at side 1
    // becomes -3.5 while 2.5 stays. Side 0 changes nothing, whatever the speed.
    for (const Case c :
         {Case{1, 3.5f, 1.0f, -3.5f, 1.0f}, Case{1, 2.5f, 1.0f, 2.5f, 1.0f}, Case{2, -3.5f, 1.0f, 3.5f, 1.0f},
          Case{2, -2.5f, 1.0f, -2.5f, 1.0f}, Case{3, 1.0f, 4.5f, 1.0f, -4.5f}, Case{3, 1.0f, 3.5f, 1.0f, 3.5f},
          Case{4, 1.0f, -4.5f, 1.0f, 4.5f}, Case{4, 1.0f, -3.5f, 1.0f, -3.5f}, Case{0, 9.0f, 9.0f, 9.0f, 9.0f}}) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " " << c.vx << ", " << c.vy);
        nearest.returns(c.side);
        record<GameObject>(kPlayer).set(GameObject::velocity, {c.vx, c.vy, 0.0f});
        caller.call(push_block_bounce, kPlayer, kVectors, kVectors + 12);
        EXPECT_EQ(get(kPlayer, GameObject::velocity[0]), c.after_x);
        EXPECT_EQ(get(kPlayer, GameObject::velocity[1]), c.after_y);
    }
    EXPECT_EQ(nearest.last_call().arg(0), kVectors);
    EXPECT_EQ(nearest.last_call().arg(1), kVectors + 12);
}

TEST_P(PushBlocksTest, AStoppedPlayerIsMarkedOnHisSideFrontOrBackByFacing) {
    struct Case {
        int32_t facing;
        float ox;
        uint32_t marks;
    };
    // The top two bytes hold the marks. In the lower of them, 0xF0 is the minus side and 0x0F the
    // plus side, and an offset of 0 counts as plus. In the upper, 0xF0 is the front and 0x0F the
    // back, so the same side swaps them when the facing changes: minus gives 0xF0F0 at facing 0
    // and 0x0FF0 at facing 1.
    for (const Case c : {Case{0, -1.0f, 0xF0F00000}, Case{0, 0.0f, 0x0F0F0000}, Case{1, -1.0f, 0x0FF00000},
                         Case{1, 1.0f, 0xF00F0000}}) {
        SCOPED_TRACE(testing::Message() << c.facing << " " << c.ox);
        put(kPlayer, GameObject::pose, c.facing);
        // The low bits stand for marks already there. They must survive, which shows that the new
        // marks are added and do not replace the word.
        put(kPlayerWork, ObjWork::contact_pending, 0x3u);
        mem().write<float>(kVectors, c.ox);
        put(kObj, GameObject::velocity[0], 1.0f);
        caller.call(push_block_stop_player, kObj, kPlayer, kVectors);
        EXPECT_EQ(get(kPlayerWork, ObjWork::contact_pending), c.marks | 0x3u);
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), 0.0f);
    }
}

TEST_P(PushBlocksTest, ShardsAreThrownAlongTheirAngleAndNoneIsMadeWithoutANumberOrRecord) {
    const uint32_t shard = kMade;
    // The fake create just returns an address, so the record needs its graphics pointer and kind
    // before the spawn routine sets it up.
    make<GameObject>(shard).set(GameObject::gfx, kMadeGfx).set(GameObject::kind_code, Data::kShard);
    mem().write<float>(kVectors, 1.0f);
    mem().write<float>(kVectors + 4, 2.0f);
    mem().write<float>(kVectors + 8, 3.0f);
    u = 0.5;  // every draw at its centre
    caller.call(push_block_shard_spawn, kVectors, 2u);
    ASSERT_EQ(create->call_count(), 1u);
    EXPECT_EQ(create->last_call().arg(0), 0x46AF2021u);
    EXPECT_EQ(std::bit_cast<float>(create->last_call().arg(3)), 3.0f);
    EXPECT_EQ(listed->last_call().arg(0), shard);
    EXPECT_EQ(get(shard, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kMadeGfx, game::ObjGfx::frame_flags), at(Data::kShardGraphics));
    EXPECT_EQ(get(shard, GameObject::state_routine), kRoutine + 0x210);
    // Angle 120 + 90: along 210 degrees at 3.5.
    EXPECT_NEAR(get(shard, GameObject::velocity[0]), 3.5f * std::cos(210.0 * M_PI / 180.0), 1e-5);
    // The sine is negated because y grows downward, so an angle turns the usual way on screen.
    EXPECT_NEAR(get(shard, GameObject::velocity[1]), -3.5f * std::sin(210.0 * M_PI / 180.0), 1e-5);
    EXPECT_EQ(get(shard, GameObject::target_velocity[1]), 4.5f);
    EXPECT_EQ(get(shard, GameObject::velocity_step[1]), 0.375f);
    EXPECT_EQ(get(kWork, game::BlockShardWork::spin), 2.0f) << "spin of random 7 mod 6 = 1";
    EXPECT_EQ(get(shard, GameObject::local_scale[0]), 1.0f);
    EXPECT_EQ(get(shard, GameObject::local_scale[1]), 1.0f);

    // Instance 1023 means no number is free, so nothing is created. With a number but no record
    // from object_create, the call is counted and the listing is skipped. That leaves two
    // creations and one listing, counting the shard made above.
    instance->returns(1023);
    caller.call(push_block_shard_spawn, kVectors, 0u);
    instance->returns(0x22);
    create->returns(0);
    caller.call(push_block_shard_spawn, kVectors, 0u);
    EXPECT_EQ(create->call_count(), 2u) << "none created under 1023";
    EXPECT_EQ(listed->call_count(), 1u);

    // A shard without work memory goes.
    work->returns(0);
    caller.call(push_block_shard_init, shard);
    EXPECT_EQ(destroy->last_call().arg(0), shard);
}

TEST_P(PushBlocksTest, AShardFallsToItsLimitAndSpinsWrapped) {
    // The fall would reach 4.375 and is held to 4.25. The rotation goes from 175 to 185, which
    // wraps to -175 so that the angle stays within half a turn.
    put(kObj, GameObject::velocity[1], 4.0f);
    put(kObj, GameObject::velocity_step[1], 0.375f);
    put(kObj, GameObject::target_velocity[1], 4.25f);
    put(kObj, GameObject::local_rot[2], 175.0f);
    put(kWork, game::BlockShardWork::spin, 10.0f);
    caller.call(push_block_shard_fly, kObj);
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), 4.25f);
    EXPECT_EQ(get(kObj, GameObject::local_rot[2]), -175.0f);
}

TEST_P(PushBlocksTest, TheSlotMakesItsTwoPartsOrGoes) {
    make_block(Data::kSlot);
    record<GameObject>(kObj).set(GameObject::world_pos, {100.0f, 50.0f, 2.0f});
    // The fake create leaves this at 0x2000, so the 0x2021 read further down must have been
    // written by the init itself.
    put(kMade, GameObject::id_low, uint16_t{0x2000});
    caller.call(push_block_slot_init, kObj);
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<push_block_slot_contact>());
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine + 0x120) << "mode 1, two words a mode";
    ASSERT_EQ(create->call_count(), 2u);
    EXPECT_EQ(create->calls()[0].arg(0), 0x46D82021u);
    // The first part is made 0.5 further along z than the slot's 2.0, while the marker below keeps
    // the slot's own z.
    EXPECT_EQ(std::bit_cast<float>(create->calls()[0].arg(3)), 2.5f) << "the part lifted";
    EXPECT_EQ(create->calls()[1].arg(0), 0x46D92021u);
    EXPECT_EQ(std::bit_cast<float>(create->calls()[1].arg(3)), 2.0f);
    EXPECT_EQ(get(kMade, GameObject::id_low), 0x2021);
    EXPECT_EQ(get(kMade, GameObject::attach_mode), GameObject::kAttachFree);
    ASSERT_EQ(attach->call_count(), 2u);
    EXPECT_EQ(attach->last_call().arg(0), kObj);

    // The counter makes none; a slot short of a part, or of work, goes.
    make_block(Data::kCounter);
    caller.call(push_block_slot_init, kObj);
    EXPECT_EQ(create->call_count(), 2u);
    EXPECT_EQ(destroy->call_count(), 0u);
    struct Case {
        std::vector<uint32_t> instances;
        std::vector<uint32_t> made;
        uint32_t work;
        size_t creations;
    };
    // The failures come in the order of the steps: no number for the first part, no record for it,
    // no number for the second, no record for the second, and no work memory at all. The creations
    // column shows how far each one got. Whichever step fails, the slot itself is destroyed once.
    for (const Case& c :
         {Case{{1023}, {kMade}, kWork, 0}, Case{{0x21}, {0}, kWork, 1}, Case{{0x21, 1023}, {kMade}, kWork, 1},
          Case{{0x21, 0x22}, {kMade, 0}, kWork, 2}, Case{{0x21}, {kMade}, 0, 0}}) {
        SCOPED_TRACE(c.creations);
        make_block(Data::kSlot);
        size_t n = 0, m = 0;
        // Each call takes the next value of the list and the last one repeats, so a short list is
        // enough and cannot be read past its end.
        instance->does(
            [&](uint8_t*, zadove_context* ctx) { ctx->r2 = c.instances[std::min(n++, c.instances.size() - 1)]; });
        create->does([&](uint8_t*, zadove_context* ctx) {
            // The address is sign-extended because a 64-bit MIPS register holds a 32-bit value
            // that way. 0x80304000 has its top bit set, so it matters here; the small instance
            // numbers do not need it.
            ctx->r2 = static_cast<gpr>(static_cast<int32_t>(c.made[std::min(m++, c.made.size() - 1)]));
        });
        work->returns(c.work);
        const size_t d0 = destroy->call_count(), c0 = create->call_count();
        caller.call(push_block_slot_init, kObj);
        EXPECT_EQ(destroy->call_count() - d0, 1u);
        EXPECT_EQ(destroy->last_call().arg(0), kObj);
        EXPECT_EQ(create->call_count() - c0, c.creations);
    }
}

TEST_P(PushBlocksTest, TheSlotTurnsABlockLinedUpWithItIntoAnItemFromAboveTheView) {
    FakeFunction& detach = replace<carrier_riders_detach>("detach");
    FakeFunction& unlist = replace<object_category_lists_unregister>("unregister");
    make_block(Data::kSlot);
    // The block is 15.5 to the right of the slot at x 100, just inside the limit of 16.
    record<GameObject>(kOther).set(GameObject::world_pos, {115.5f, 80.0f, 0.0f});
    put(kOther, GameObject::kind_code, Data::kBonusBlock);
    caller.call(push_block_slot_contact, kObj, kOther, 0u, 0u);
    ASSERT_EQ(spawner->call_count(), 1u);
    const uint32_t p = spawner->last_call().arg(0);
    // The item takes the slot's x and z, not the block's 115.5, and its height comes from the
    // camera's 40 less 30.
    EXPECT_EQ(mem().read<float>(p), 100.0f);
    EXPECT_EQ(mem().read<float>(p + 4), 10.0f) << "30 above the view's top";
    EXPECT_EQ(mem().read<float>(p + 8), 2.0f);
    // A bonus block is worth an ordinary item here. The spawn's y offset is 0 and not the -6 of a
    // block giving its content, since this item comes from above.
    EXPECT_EQ(get(kSpawnRecord, game::BonusSpawnRecord::kind), Data::kItem);
    EXPECT_EQ(get(kSpawnRecord, game::BonusSpawnRecord::offset_y), 0.0f);
    // The swallowed block leaves in full: its riders are let go, it is taken off the category
    // lists and then released.
    EXPECT_EQ(detach.last_call().arg(0), kOther);
    EXPECT_EQ(unlist.last_call().arg(0), kOther);
    EXPECT_EQ(release->last_call().arg(0), kOther);
    const uint32_t dust = effect->last_call().arg(0);
    EXPECT_EQ(mem().read<float>(dust + 4), 115.5f);
    EXPECT_EQ(mem().read<float>(dust + 16), 7.0f);
    EXPECT_EQ(mem().read<float>(dust + 20), 4.0f);
    EXPECT_EQ(sounds(), (std::vector<std::pair<uint32_t, uint32_t>>{{593, 0x5000}}));

    // 16 away, or not a block: nothing.
    for (const auto& [x, kind] : {std::pair{116.0f, Data::kBonusBlock}, std::pair{100.0f, Data::kShard}}) {
        put(kOther, GameObject::world_pos[0], x);
        put(kOther, GameObject::kind_code, kind);
        caller.call(push_block_slot_contact, kObj, kOther, 0u, 0u);
    }
    EXPECT_EQ(spawner->call_count(), 1u);
    EXPECT_EQ(release->call_count(), 1u);
    // The empty effect slot is skipped.
    wr32(kSlots + 4 * game::ServiceRegistry::kEffectSlot, ObjList::kVacated);
    // The dust is optional and the release is not: without an effect service the block still goes,
    // so one count stays and the other rises.
    caller.call(push_block_remove, kOther);
    EXPECT_EQ(effect->call_count(), 1u);
    EXPECT_EQ(release->call_count(), 2u);
}

TEST_P(PushBlocksTest, TheCounterSwallowsBlocksAndPaysOneItemEachSixteenFramesApart) {
    make_block(Data::kCounter);
    caller.call(push_block_slot_set_state, kObj, 1u, 0u);
    put(kOther, GameObject::kind_code, Data::kPlainBlock);
    // The same object can be swallowed twice because the release is a fake. Each contact adds one
    // to what is owed and starts the swallow time again; nothing is paid yet.
    for (int i = 0; i < 2; i++) caller.call(push_block_slot_contact, kObj, kOther, 0u, 0u);
    EXPECT_EQ(release->call_count(), 2u);
    EXPECT_EQ(get(kWork, game::BlockCounterWork::owed), 2);
    EXPECT_EQ(get(kObj, GameObject::kind_word), Data::kSwallowFrames);
    caller.call(push_block_slot_wait, kObj);
    ASSERT_EQ(get(kObj, GameObject::sub_state), Data::kPaying);
    EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine + 0x130);

    // The counter is set to zero so that the first call pays at once. That payment sets the pause,
    // the next sixteen calls count it down, and the call after them pays again, hence frames 0 and
    // 17.
    put(kObj, GameObject::kind_word, 0);
    std::vector<int> paid_at;
    // The limit of 40 frames only keeps the test from running for ever if the counter never goes
    // back to waiting.
    for (int frame = 0; frame < 40 && get(kObj, GameObject::sub_state) == Data::kPaying; frame++) {
        const size_t before = spawner->call_count();
        caller.call(push_block_counter_pay, kObj);
        if (spawner->call_count() != before) paid_at.push_back(frame);
    }
    EXPECT_EQ(paid_at, (std::vector<int>{0, 17}));
    EXPECT_EQ(get(kObj, GameObject::sub_state), Data::kWaiting);
    EXPECT_EQ(get(kWork, game::BlockCounterWork::owed), 0);
    // Player to the right: x speed 2 + (2u - 1) at u = 0.5.
    EXPECT_EQ(get(kSpawnRecord, game::BonusSpawnRecord::offset_x), 2.0f);
    EXPECT_EQ(get(kSpawnRecord, game::BonusSpawnRecord::offset_y), -5.0f);
    EXPECT_EQ(get(kMade, GameObject::velocity_step[1]), 0.125f);
    EXPECT_EQ(get(kMade, GameObject::velocity_step[0]), -0.0625f);
    EXPECT_EQ(sound->call_count(), 2u);

    // The centre by the player's side, or without one; no item, no follow-up.
    struct Case {
        uint32_t player;
        float player_x;
        uint32_t made;
        float speed;
        size_t sounds;
    };
    // A player at exactly the counter's x counts as being on the left, and without a player the
    // centre is 0.25. The draw stays at 0.5, so the spread adds nothing to any of them. When no
    // item comes back there is no sound and no change to the item, but the pause still starts.
    for (const Case c : {Case{kPlayer, 50.0f, kMade, -2.0f, 1}, Case{kPlayer, 100.0f, kMade, -2.0f, 1},
                         Case{0, 0.0f, kMade, 0.25f, 1}, Case{kPlayer, 300.0f, 0, 2.0f, 0}}) {
        SCOPED_TRACE(c.speed);
        finder->returns(c.player);
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        spawner->returns(c.made);
        // The 9.0 shows whether the step was written, since the made record is used again from
        // case to case.
        put(kMade, GameObject::velocity_step[1], 9.0f);
        put(kWork, game::BlockCounterWork::owed, 1);
        put(kObj, GameObject::kind_word, 0);
        const size_t s0 = sound->call_count();
        caller.call(push_block_counter_pay, kObj);
        EXPECT_EQ(get(kSpawnRecord, game::BonusSpawnRecord::offset_x), c.speed);
        EXPECT_EQ(sound->call_count() - s0, c.sounds);
        EXPECT_EQ(get(kMade, GameObject::velocity_step[1]), c.made != 0 ? 0.125f : 9.0f);
        EXPECT_EQ(get(kObj, GameObject::kind_word), Data::kPayFrames);
    }
    // The slot never pays.
    make_block(Data::kSlot);
    // The wait routine is shared by both kinds, so a debt in the work memory alone must not start
    // the slot paying.
    put(kWork, game::BlockCounterWork::owed, 3);
    caller.call(push_block_slot_set_state, kObj, 1u, 0u);
    caller.call(push_block_slot_wait, kObj);
    EXPECT_EQ(get(kObj, GameObject::sub_state), Data::kWaiting);
}

TEST_P(PushBlocksTest, ThePartsFollowTheSlotByPoseAndTheMarkerSitsBesideIt) {
    make_block(Data::kSlot);
    const uint32_t part = kMade;
    make<GameObject>(part).set(GameObject::gfx, kMadeGfx).set(GameObject::parent, kObj);
    // The part's pose number picks the row, here the third. A row holds the x and y offsets, the
    // two scales and the rotation.
    const uint32_t row = at(Data::kPartPlacements) + game::SlotPartPlacement::kSize * 2;
    const float values[5] = {3.0f, -4.0f, 1.5f, 0.5f, 30.0f};
    for (uint32_t i = 0; i < 5; i++) mem().write<float>(row + 4 * i, values[i]);
    put(part, GameObject::frame_id, uint16_t{2});
    caller.call(push_block_slot_part_follow, part);
    EXPECT_EQ(get(part, GameObject::local_pos[0]), 103.0f);
    // The row's -4 takes the slot's 50 to 46, and the part then stands another 20 higher.
    EXPECT_EQ(get(part, GameObject::local_pos[1]), 26.0f);
    EXPECT_EQ(get(part, GameObject::local_scale[0]), 1.5f);
    EXPECT_EQ(get(part, GameObject::local_scale[1]), 0.5f);
    EXPECT_EQ(get(part, GameObject::local_rot[2]), 30.0f);
    put(part, GameObject::parent, 0u);
    put(part, GameObject::local_pos[0], 7.0f);
    caller.call(push_block_slot_part_follow, part);
    EXPECT_EQ(get(part, GameObject::local_pos[0]), 7.0f) << "no parent, no follow";

    // The part's init starts its entry: the start routine, then the pose
    // of the step its pose number names.
    const uint32_t entry = at(Data::kPartEntries);
    FakeFunction& entry_start = fake(kHook, "entry start");
    // The entry points to a list of pose numbers as halfwords. The part's pose number 1 is first
    // used as the step and then replaced by the value at that step, 0x0207, so its old meaning is
    // lost after the init.
    put(entry, game::ObjStateEntry::start_routine, kHook);
    put(entry, game::ObjStateEntry::frame_ids, kVectors + 0x40);
    mem().write<uint16_t>(kVectors + 0x42, 0x0207);
    put(part, GameObject::entry_variant, 0);
    put(part, GameObject::frame_id, uint16_t{1});
    caller.call(push_block_slot_part_init, part);
    EXPECT_EQ(get(GameObject::step_block.at(part), game::ObjStepBlock::chain), entry);
    EXPECT_EQ(entry_start.last_call().arg(0), part);
    EXPECT_EQ(get(GameObject::step_block.at(part), game::ObjStepBlock::step), 1);
    EXPECT_EQ(get(part, GameObject::frame_id), 0x0207);
    EXPECT_EQ(get(kMadeGfx, game::ObjGfx::frame_flags), at(Data::kPartGraphics));
    EXPECT_EQ(get(part, GameObject::state_routine), kRoutine + 0x310);

    // The parent was cleared above for the case without one. The marker needs it back, as it takes
    // its place from the slot: 18 left and 18 above, at the same z.
    put(part, GameObject::parent, kObj);
    caller.call(push_block_slot_marker_init, part);
    EXPECT_EQ(get(kMadeGfx, game::ObjGfx::frame_flags), at(Data::kMarkerGraphics));
    EXPECT_EQ(get(part, GameObject::state_routine), kRoutine + 0x410);
    EXPECT_EQ(get(part, GameObject::local_pos[0]), 82.0f);
    EXPECT_EQ(get(part, GameObject::local_pos[1]), 32.0f);
    EXPECT_EQ(get(part, GameObject::local_pos[2]), 2.0f);
    EXPECT_EQ(get(part, GameObject::local_scale[0]), 1.5f);
    EXPECT_EQ(get(part, GameObject::local_scale[1]), 2.5f);
    EXPECT_EQ(get(part, GameObject::local_rot[2]), 12.0f);
}

// The second address shows that table addresses and stored routines follow the overlay when it
// moves. An address added here must keep the overlay clear of the records from 0x80300000 up and
// of the fakes at 0x807E0000.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PushBlocksTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
