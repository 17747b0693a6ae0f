// The switch blocks at their link address and elsewhere: the inits by kind
// and their failures, the press and its wait to the tick, the timed blocks
// showing and hiding with the timer, the reveal from below, the side
// contact, the knocked-up flight, the puff through an empty effect slot,
// and the spawn hook's failures.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/timer_switches.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ObjWork;
using game::PressStep;
using game::ProbeHeader;
using game::SwitchBlockWork;
using zadove::test::FakeFunction;
using Data = game::TimerSwitchOverlay;
// Base address of the global record; the fixture hangs the effect registry from it and the tests
// drive timed_countdown through it.
constexpr uint32_t G = GameGlobals::kAddress;

constexpr uint32_t kRom = 0xE05830, kLink = 0x806F1580;
// Objects lie 0x400 apart. The helpers below reuse an object's distance from kBlock to find its
// graphics and probe records, so a new object has to keep that spacing.
constexpr uint32_t kBlock = 0x80300000, kPlayer = 0x80300400, kPartner = 0x80300800;
constexpr uint32_t kGfx = 0x80310000, kProbeSets = 0x80320000, kMotions = 0x80340000;
constexpr uint32_t kRegistry = 0x8030A000, kSlots = 0x8030A100, kPlayerWork = 0x8030B000;
// kEffect and kEntryStart are the addresses of fake routines, reached through pointers the fixture
// stores in a slot and in a step entry; kFrames holds the pose list that entry points at.
constexpr uint32_t kEffect = 0x807E0000, kEntryStart = 0x807E0100, kFrames = 0x80350000;

uint32_t gfx_of(uint32_t o) { return kGfx + (o - kBlock); }
uint32_t set_of(uint32_t o) { return kProbeSets + (o - kBlock); }
// The header shares its object's 0x400 stretch with the probe set, 0x100 further on: for kPlayer
// the set is at 0x80320400 and the header at 0x80320500.
uint32_t header_of(uint32_t o) { return kProbeSets + 0x100 + (o - kBlock); }

// Runs the overlay's routines one call at a time against fakes for work memory, creation, lists,
// probes, riders and sounds. A frame is a single call of the block's state routine, and nothing
// adds its speed to its position in between, so a test that needs movement has to make it. Each
// table and constant the overlay reads here is written relative to base.
class TimerSwitchTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The index is the sub-state, which is also how the tests name them: 4 is the press, 5 the
        // wait, 6 the vanishing and 7 the end. Another order would run the wrong routine after a
        // sub-state change.
        const uint32_t stood[8] = {
            game::address_of<switch_block_stood_state_absent>(), game::address_of<switch_block_stood_state_hidden>(),
            game::address_of<switch_block_stood_state_switch>(), game::address_of<switch_block_stood_state_timed>(),
            game::address_of<switch_block_stood_state_press>(),  game::address_of<switch_block_stood_state_pressed>(),
            game::address_of<switch_block_stood_state_vanish>(), game::address_of<switch_block_stood_state_end>()};
        const uint32_t hit[6] = {
            game::address_of<switch_block_hit_state_absent>(), game::address_of<switch_block_hit_state_hidden>(),
            game::address_of<switch_block_hit_state_switch>(), game::address_of<switch_block_hit_state_timed>(),
            game::address_of<switch_block_hit_state_flight>(), game::address_of<switch_block_hit_state_done>()};
        // Descriptor 0 of sub-state s: falling at up to 4 + s, by halves.
        for (uint32_t s = 0; s < 8; s++) {
            // The descriptors lie 0x40 apart and differ in their speed limit, so the limit found
            // in a block tells which sub-state's descriptor was loaded: 6 for a switch at rest in
            // sub-state 2, 8 for the flight in sub-state 4.
            mem().write<uint32_t>(base + Data::kStoodStates + Data::kStoodStateRow + 4 * s, stood[s]);
            if (s < 6) mem().write<uint32_t>(base + Data::kHitStates + Data::kHitStateRow + 4 * s, hit[s]);
            for (const uint32_t lists : {Data::kStoodMotions, Data::kHitMotions})
                mem().write<uint32_t>(base + lists + 4 * s, kMotions + 0x40 * s);
            put(kMotions + 0x40 * s, MotionDescriptor::params[1], std::bit_cast<uint32_t>(4.0f + s));
            put(kMotions + 0x40 * s, MotionDescriptor::params[4], std::bit_cast<uint32_t>(0.5f));
        }
        // Step i lies i below the home height and is a sixteenth flatter than the one before: step
        // 8 is 8 lower at a scale of 0.5. These values are exact in binary, so the tests can
        // compare them for equality.
        for (uint32_t i = 0; i < Data::kPressStepCount; i++) {
            put(base + Data::kPressSteps + PressStep::kSize * i, PressStep::height, static_cast<float>(i));
            put(base + Data::kPressSteps + PressStep::kSize * i, PressStep::scale_y,
                std::bit_cast<uint32_t>(1.0f - 0.0625f * i));
        }
        // Each row is a place in the overlay and the value to put there; the place survives the
        // trip through float because it is a small whole number. The two reaches differ, 16
        // against 24, so a block that read the other's would fail the reveal test.
        const float constants[][2] = {{Data::kStoodEffectDepth, 0.5f}, {Data::kStoodReach, 16.0f},
                                      {Data::kPushSpeedMinusX, -1.0f}, {Data::kPushSpeedPlusX, 1.0f},
                                      {Data::kHitEffectDepth, 0.25f},  {Data::kHitReach, 24.0f}};
        for (const auto& c : constants) mem().write<float>(base + static_cast<uint32_t>(c[0]), c[1]);
        // The hit block's step entry: a start routine that picks pose 1.
        put(base + Data::kHitEntries, ObjStateEntry::start_routine, kEntryStart);
        put(base + Data::kHitEntries, ObjStateEntry::frame_ids, kFrames);
        mem().write<uint16_t>(kFrames + 2, 7);
        entry_start = &fake(kEntryStart, "entry start").does([this](uint8_t*, zadove_context* ctx) {
            put(game::arg_u32(rdram(), ctx, 0), GameObject::frame_id, uint16_t{1});
        });

        // Every object gets graphics, a probe set and a header of its own. want_list1 begins at 5,
        // not 0, so that a contact routine clearing it can be seen to do so.
        for (const uint32_t o : {kBlock, kPlayer, kPartner}) {
            make<GameObject>(o).set(GameObject::gfx, gfx_of(o)).set(GameObject::probe_set, set_of(o));
            make<ObjProbeSet>(set_of(o)).set(ObjProbeSet::header, header_of(o));
            make<ProbeHeader>(header_of(o)).set(ProbeHeader::want_list1, int16_t{5});
        }
        put(kBlock, GameObject::kind_code, Data::kStoodSwitchKind);
        put(kPlayer, GameObject::kind_code, game::ObjId::kPlayerKind);
        put(kPlayer, GameObject::work, kPlayerWork);
        put(kPartner, GameObject::kind_code, game::ObjId::kPartnerKind);
        // The puff is called through a chain: the globals point to the registry, the registry to
        // its slots, and one slot holds the routine's address. The empty-slot test changes the
        // last link alone.
        put(G, GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, kEffect);
        // The argument is a pointer to a record. Its first word must be 0 and the others are
        // copied as floats while the call runs, so tests need not read the record later. Entries 0
        // to 2 of the copy are the puff's position.
        fake(kEffect, "effect").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t r = game::arg_u32(rdram(), ctx, 0);
            std::vector<float> words;
            for (uint32_t i = 4; i < EffectArgs::kSize; i += 4) words.push_back(mem().read<float>(r + i));
            EXPECT_EQ(mem().read<uint32_t>(r), 0u);
            effects.push_back(words);
        });

        // Hands out the object's own inline work, or 0 to play a full memory. It does not store
        // the address in the object; the init has to do that, and make_block checks it.
        replace<object_work_alloc>("work").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram(), ctx, 0);
            work_sizes.push_back(game::arg_u32(rdram(), ctx, 1));
            ctx->r2 = refuse_work ? 0u : GameObject::inline_work.at(o);
        });
        find_player = &replace<player_find>("player").does(
            [this](uint8_t*, zadove_context* ctx) { ctx->r2 = player_present ? kPlayer : 0u; });
        // This fake and the ones below that are given no action just record their calls. A
        // destroyed or released object stays readable in memory, so tests can still look at its
        // fields afterwards.
        destroy = &replace<object_destroy>("destroy");
        registered = &replace<object_category_lists_register>("register");
        unregistered = &replace<object_category_lists_unregister>("unregister");
        released = &replace<object_tree_release>("tree release");
        riders = &replace<carrier_riders_place_on_surface>("riders");
        detach = &replace<carrier_riders_detach>("detach");
        probes = &replace<probe_set_step>("probe step");
        solid = &replace<probe_solid_callback>("solid");
        push = &replace<probe_solid_callback_push>("push");
        sound = &replace<sound_request_effect>("sound");
        // The two argument helpers return different addresses, so a test can tell from the sound
        // call's second argument which of them made the arguments.
        replace<sound_args_pan>("pan").returns(0x800F95B0);
        level = &replace<sound_args_level_set>("level").returns(0x800F95C0);
        // By default there is a free number, 0x205; a test sets kNoInstance to play a kind whose
        // numbers are used up.
        instance_fn = &replace<kind_free_instance_number>("instance").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = instance;
        });
        // Takes the next queued address, and once the queue is empty goes on giving the last
        // result. A created object gets the low id 0x2C00, so a test can see whether the caller
        // keeps creation's id or adds to it; a 0 result is left untouched.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            if (!create_queue.empty()) {
                create_result = create_queue.front();
                create_queue.erase(create_queue.begin());
            }
            ctx->r2 = create_result;
            if (create_result != 0) put(create_result, GameObject::id_low, uint16_t{0x2C00});
        });
        listed = &replace<object_pending_add>("pending add");
    }

    // Reads the routine from the object at each call, so a sub-state change made in one frame
    // takes effect in the next, as it would in the game's loop.
    void frame(uint32_t o) { caller.call_addr(get(o, GameObject::state_routine), o); }
    // Calls the overlay's entry, which lies at its very start, with a pointer to the 16-bit kind
    // code. The answer is the init routine's address, or 0 for a kind that is not the overlay's.
    uint32_t init_routine(uint16_t kind) {
        mem().write<uint16_t>(0x80305000, kind);
        return static_cast<uint32_t>(caller.call_addr(base, 0x80305000u));
    }
    // A block of the kind set up at height y.
    void make_block(uint16_t kind, float y = 100.0f) {
        // Work is cleared first, so the check at the end proves that this init set it and not an
        // earlier one on the same block. A failed check leaves just this helper; the test that
        // called it goes on.
        put(kBlock, GameObject::kind_code, kind);
        put(kBlock, GameObject::local_pos[1], y);
        put(kBlock, GameObject::work, 0u);
        caller.call_addr(init_routine(kind), kBlock);
        ASSERT_NE(get(kBlock, GameObject::work), 0u);
    }
    // The height the block measures from, kept in its work and so valid only after a successful
    // init.
    float home() const { return get(get(kBlock, GameObject::work), SwitchBlockWork::home_y); }
    int32_t timer() const { return get(G, GameGlobals::timed_countdown); }
    uint32_t last_sound() const { return sound->call_count() == 0 ? 0u : sound->last_call().arg(0); }

    uint32_t base = 0;
    // The fakes read these members when they are called, so a test can change them halfway
    // through, for instance to let one set-up succeed and the next fail.
    bool refuse_work = false, player_present = true;
    uint32_t instance = 0x205, create_result = kBlock;
    std::vector<std::vector<float>> effects;
    std::vector<uint32_t> work_sizes, create_queue;
    FakeFunction *find_player = nullptr, *destroy = nullptr, *registered = nullptr, *unregistered = nullptr;
    FakeFunction *released = nullptr, *riders = nullptr, *detach = nullptr, *probes = nullptr, *solid = nullptr;
    FakeFunction *push = nullptr, *sound = nullptr, *level = nullptr, *instance_fn = nullptr, *create = nullptr;
    FakeFunction *listed = nullptr, *entry_start = nullptr;
};

TEST_P(TimerSwitchTest, TheEntryAnswersItsKindsAndOffersTheSpawnHookWithTheFirst) {
    struct Case {
        uint16_t kind;
        uint32_t init;
    };
    // The stood-on switch's kind is left out and asked for last, because the hook stays set once
    // it has been offered. The kinds answered with 0 include close neighbours: 0x45E5 just before
    // the stood-on switch and 0x4656 just after the hanging one.
    const Case cases[] = {{Data::kStoodTimedKind, game::address_of<switch_block_stood_init>()},
                          {Data::kStoodHiddenKind, game::address_of<switch_block_stood_init>()},
                          {Data::kHitSwitchKind, game::address_of<switch_block_hit_init>()},
                          {Data::kHitTimedKind, game::address_of<switch_block_hit_init>()},
                          {Data::kHitHiddenKind, game::address_of<switch_block_hit_init>()},
                          {Data::kCarrierKind, game::address_of<swinging_switch_carrier_init>()},
                          {Data::kPieceKind, game::address_of<swinging_switch_piece_init>()},
                          {Data::kHangingSwitchKind, game::address_of<swinging_switch_init>()},
                          {0x45E5, 0},
                          {0x4652, 0},
                          {0x4656, 0},
                          {0x4617, 0},
                          {0x0000, 0},
                          {0xFFFF, 0}};
    for (const Case& c : cases) EXPECT_EQ(init_routine(c.kind), c.init) << std::hex << c.kind;
    EXPECT_EQ(get(G, GameGlobals::content_spawn_hook_c), 0u) << "only the first kind offers the hook";
    EXPECT_EQ(init_routine(Data::kStoodSwitchKind), game::address_of<switch_block_stood_init>());
    EXPECT_EQ(get(G, GameGlobals::content_spawn_hook_c), game::address_of<switch_block_stood_spawn>());
}

TEST_P(TimerSwitchTest, EachKindStartsPresentAbsentOrHidden) {
    struct Case {
        uint16_t kind;
        uint8_t hidden, sub;
        bool unlisted;
        // The upper six bits are the class and the lower two belong to the instance number. 0x2D
        // is class 11 and 0x19 class 6, both with instance bits 1: hiding a block changes its
        // class and must keep its instance.
        uint8_t class_byte;  // from 0x2D (instance bits 1)
        uint32_t routine;
    };
    const Case cases[] = {
        {Data::kStoodSwitchKind, 0, 2, false, 0x2D, game::address_of<switch_block_stood_state_switch>()},
        {Data::kStoodTimedKind, 1, 0, true, 0x2D, game::address_of<switch_block_stood_state_absent>()},
        {Data::kStoodHiddenKind, 1, 1, true, 0x19, game::address_of<switch_block_stood_state_hidden>()},
        {Data::kHitSwitchKind, 0, 2, false, 0x2D, game::address_of<switch_block_hit_state_switch>()},
        {Data::kHitTimedKind, 1, 0, true, 0x2D, game::address_of<switch_block_hit_state_absent>()},
        {Data::kHitHiddenKind, 1, 1, true, 0x19, game::address_of<switch_block_hit_state_hidden>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The same block is set up again for each kind, so the fields are first given values no
        // init should leave: a hidden flag of 7 and a count of 9 would show a field that was not
        // written.
        put(kBlock, GameObject::id_class_byte, uint8_t{0x2D});
        put(kBlock, GameObject::hidden, uint8_t{7});
        put(kBlock, GameObject::kind_word, 9);
        // The fakes count calls over the whole test, so each case looks at the difference.
        const size_t off = unregistered->call_count();
        make_block(c.kind, 100.0f);
        EXPECT_EQ(get(kBlock, GameObject::hidden), c.hidden);
        EXPECT_EQ(get(kBlock, GameObject::mode), Data::kMode);
        EXPECT_EQ(get(kBlock, GameObject::sub_state), c.sub);
        EXPECT_EQ(get(kBlock, GameObject::state_routine), c.routine);
        EXPECT_EQ(unregistered->call_count() - off, c.unlisted ? 1u : 0u);
        EXPECT_EQ(get(kBlock, GameObject::id_class_byte), c.class_byte);
        EXPECT_EQ(get(kBlock, GameObject::kind_word), 0);
        EXPECT_EQ(get(kBlock, GameObject::motion_index), 0);
        EXPECT_EQ(get(kBlock, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(home(), 100.0f);
        EXPECT_EQ(get(kBlock, GameObject::target_velocity[1]), 4.0f + c.sub) << "the sub-state's descriptor";
        const bool stood =
            c.kind == Data::kStoodSwitchKind || c.kind == Data::kStoodTimedKind || c.kind == Data::kStoodHiddenKind;
        // Compared as an address in the loaded overlay, which fails in the second run if the init
        // stores the link-time address.
        EXPECT_EQ(get(gfx_of(kBlock), ObjGfx::frame_flags), base + (stood ? Data::kStoodGraphics : Data::kHitGraphics));
        EXPECT_EQ(
            get(header_of(kBlock), ProbeHeader::contact_routine),
            stood ? game::address_of<switch_block_stood_contact>() : game::address_of<switch_block_hit_contact>());
        if (stood) {
            EXPECT_EQ(get(kBlock, GameObject::local_pos[1]), 100.0f) << "press step 0 lies at the home height";
            EXPECT_EQ(get(kBlock, GameObject::local_scale[1]), 1.0f);
            EXPECT_EQ(get(kBlock, GameObject::frame_id), 0);
        } else {
            EXPECT_EQ(get(kBlock, GameObject::frame_id), 7) << "its step entry's pose";
        }
    }
}

TEST_P(TimerSwitchTest, WithoutWorkTheBlockIsDestroyedAndNotSetUp) {
    refuse_work = true;
    for (const uint16_t kind : {Data::kStoodSwitchKind, Data::kHitSwitchKind}) {
        // The routine is cleared so that finding 0 afterwards shows that the init stopped right
        // after destroying the block and did not go on to use the work it never got.
        put(kBlock, GameObject::state_routine, 0u);
        const size_t gone = destroy->call_count();
        caller.call_addr(init_routine(kind), kBlock);
        EXPECT_EQ(destroy->call_count(), gone + 1) << kind;
        EXPECT_EQ(get(kBlock, GameObject::state_routine), 0u) << kind;
    }
}

TEST_P(TimerSwitchTest, AStoodOnSwitchSinksWaitsTenFramesThenStartsTheTimer) {
    make_block(Data::kStoodSwitchKind, 100.0f);
    frame(kBlock);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), 2) << "nobody on it";
    EXPECT_EQ(riders->last_call().arg(0), kBlock);
    // Arguments are recorded as raw words, so the float 1.0 is compared by its bits.
    EXPECT_EQ(riders->last_call().arg(1), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(solid->last_call().arg(2), game::address_of<probe_entry_push_layered_biased>());
    EXPECT_EQ(solid->last_call().arg(3), std::bit_cast<uint32_t>(1.0f));

    put(kPlayer, GameObject::parent, kBlock);
    // The block has moved since it was set up at 100. Stepping on it takes a new home from where
    // it is now, 104 plus 10, and the press steps are measured from that 114.
    put(kBlock, GameObject::local_pos[1], 104.0f);
    frame(kBlock);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), 4);
    EXPECT_EQ(home(), 114.0f);
    EXPECT_EQ(last_sound(), Data::kPressSound);
    // Nine frames, one for each press step. The first is step 0, so it shows the block at the home
    // height and at full scale; the last has it at 122 and half its height.
    for (int n = 0; n <= 8; n++) {
        frame(kBlock);
        EXPECT_EQ(get(kBlock, GameObject::local_pos[1]), 114.0f + n) << n;
        EXPECT_EQ(get(kBlock, GameObject::local_scale[1]), 1.0f - 0.0625f * n) << n;
        EXPECT_EQ(get(kBlock, GameObject::sub_state), 4) << n;
    }
    frame(kBlock);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), 5) << "the tenth frame";
    EXPECT_EQ(get(kBlock, GameObject::kind_word), 10);
    // A timer that is already running shows two things: the wait leaves it alone, and the firing
    // sets it to the full count instead of adding to it.
    put(G, GameGlobals::timed_countdown, 300);
    // The wait begins at 10 and reaches 0 on its tenth frame without firing; the frame that finds
    // it already at 0 fires.
    for (int n = 9; n >= 0; n--) {
        frame(kBlock);
        EXPECT_EQ(get(kBlock, GameObject::kind_word), n);
        EXPECT_EQ(timer(), 300) << "still counting";
    }
    EXPECT_TRUE(effects.empty());
    frame(kBlock);
    EXPECT_EQ(timer(), Data::kSwitchFrames) << "restarted whatever it held";
    EXPECT_EQ(get(kBlock, GameObject::sub_state), 7);
    EXPECT_EQ(detach->last_call().arg(0), kBlock);
    EXPECT_EQ(unregistered->last_call().arg(0), kBlock);
    ASSERT_EQ(effects.size(), 1u);
    // The height is the home at 114 plus the last step's 8, and the depth is the block's 0 less
    // the 0.5 of kStoodEffectDepth.
    EXPECT_EQ(effects[0], (std::vector<float>{0.0f, 122.0f, -0.5f, 6.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    // Firing and removal take two frames: the block first lets its riders go and leaves the lists,
    // and its tree is released when sub-state 7 runs.
    frame(kBlock);
    EXPECT_EQ(released->last_call().arg(0), kBlock);
}

TEST_P(TimerSwitchTest, TimedBlocksShowWhileTheTimerRunsAndHideWhenItEnds) {
    for (const uint16_t kind : {Data::kStoodTimedKind, Data::kHitTimedKind}) {
        SCOPED_TRACE(kind);
        // The timer carries over from the kind before, so it is cleared before the block is made;
        // effects is emptied for the same reason, as the counts below start from none.
        put(G, GameGlobals::timed_countdown, 0);
        make_block(kind, 50.0f);
        effects.clear();
        frame(kBlock);
        EXPECT_EQ(get(kBlock, GameObject::sub_state), 0);
        EXPECT_TRUE(effects.empty());
        // One frame left is the smallest running value and is already enough to show the block.
        put(G, GameGlobals::timed_countdown, 1);
        const size_t listed_before = registered->call_count();
        frame(kBlock);
        EXPECT_EQ(get(kBlock, GameObject::sub_state), 3);
        EXPECT_EQ(get(kBlock, GameObject::hidden), 0);
        EXPECT_EQ(registered->call_count(), listed_before + 1);
        EXPECT_EQ(effects.size(), 1u);
        EXPECT_EQ(last_sound(), Data::kShowSound);
        EXPECT_EQ(level->last_call().arg(0), Data::kShowLevel);
        // The address the level fake returns, so the sound is played with the arguments whose
        // level was set, not with those of the pan helper.
        EXPECT_EQ(sound->last_call().arg(1), 0x800F95C0u);
        frame(kBlock);
        EXPECT_EQ(get(kBlock, GameObject::sub_state), 3) << "while it runs";
        // A speed is put in because hiding has to clear it; otherwise the block would come back
        // still falling.
        put(kBlock, GameObject::velocity[1], 2.0f);
        put(G, GameGlobals::timed_countdown, 0);
        frame(kBlock);
        EXPECT_EQ(get(kBlock, GameObject::sub_state), 0);
        EXPECT_EQ(get(kBlock, GameObject::hidden), 1);
        EXPECT_EQ(get(kBlock, GameObject::velocity[1]), 0.0f);
        EXPECT_EQ(unregistered->last_call().arg(0), kBlock);
        // One puff for showing and one for hiding.
        EXPECT_EQ(effects.size(), 2u);
    }
}

TEST_P(TimerSwitchTest, AShownTimedBlockIsASwitchToo) {
    put(G, GameGlobals::timed_countdown, 5);
    make_block(Data::kStoodTimedKind, 50.0f);
    frame(kBlock);
    put(kPlayer, GameObject::parent, kBlock);
    // Both reasons to leave sub-state 3 now hold in one frame: the player is on the block and the
    // timer is at 0. Being stood on must be looked at first, or the block would vanish from under
    // the player instead of firing.
    put(G, GameGlobals::timed_countdown, 0);
    frame(kBlock);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), 4) << "pressed, not hidden, though the timer ran out";
}

TEST_P(TimerSwitchTest, TheRevealFromBelowNeedsThePlayersStateReachAndFloorContact) {
    struct Case {
        const char* what;
        bool present;
        uint8_t mode, sub;
        float dx;
        uint32_t contact;
        bool revealed;
    };
    // Each refused row breaks one condition and keeps the others. The player must be in mode 1,
    // sub-state 15; the distance must be less than the reach, not equal to it; and one of the
    // contact bits in 0xF00 must be set, so 0x0FF does not count however many bits it has.
    const Case cases[] = {
        {"in state, near, touching", true, 1, 15, 3.0f, 0x100, true},
        {"to the other side", true, 1, 15, -3.0f, 0xF00, true},
        {"just inside the reach", true, 1, 15, 15.9f, 0x200, true},
        {"at the reach exactly", true, 1, 15, 16.0f, 0x100, false},
        {"another sub-state", true, 1, 14, 0.0f, 0x100, false},
        {"another mode", true, 2, 15, 0.0f, 0x100, false},
        {"not touching", true, 1, 15, 0.0f, 0x0FF, false},
        {"no player", false, 1, 15, 0.0f, 0x100, false},
    };
    for (const uint16_t kind : {Data::kStoodHiddenKind, Data::kHitHiddenKind}) {
        const bool stood = kind == Data::kStoodHiddenKind;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (stood ? " stood" : " hit"));
            // Begins as class 0 with instance bits 1; the init then moves it to the hidden class,
            // which gives the 0x19 expected when nothing is revealed.
            put(kBlock, GameObject::id_class_byte, uint8_t{0x01});
            make_block(kind, 50.0f);
            put(kBlock, GameObject::velocity[1], 0.0f);
            put(kBlock, GameObject::world_pos[0], 200.0f);
            // The hit block's reach is half as long again.
            put(kPlayer, GameObject::world_pos[0], 200.0f + c.dx * (stood ? 1.0f : 1.5f));
            put(kPlayer, GameObject::mode, c.mode);
            put(kPlayer, GameObject::sub_state, c.sub);
            put(set_of(kPlayer), ObjProbeSet::contact, c.contact);
            player_present = c.present;
            effects.clear();
            frame(kBlock);
            EXPECT_EQ(get(kBlock, GameObject::sub_state), c.revealed ? 2 : 1);
            EXPECT_EQ(get(kBlock, GameObject::hidden), c.revealed ? 0 : 1);
            EXPECT_EQ(effects.size(), c.revealed ? 1u : 0u);
            // A revealed block changes class again and keeps its instance bits of 1: 0x45 is class
            // 17 and 0x21 is class 8.
            const uint8_t shown_class = stood ? 0x45 : 0x21;
            EXPECT_EQ(get(kBlock, GameObject::id_class_byte), c.revealed ? shown_class : 0x19);
            // The stood-on block hops up at 2 when it is revealed, while the hit block stays
            // still. The speed was zeroed after the init so that nothing else can account for it.
            EXPECT_EQ(get(kBlock, GameObject::velocity[1]), c.revealed && stood ? -2.0f : 0.0f);
        }
    }
}

TEST_P(TimerSwitchTest, ThePlayerAtASideIsHeldOffIt) {
    struct Case {
        const char* what;
        float offset_x, half_x, offset_y, half_y, speed;
        float moved;
        uint32_t bits;
    };
    // The overlap is the half size less the offset: 8 less 2 moves the player by 1, while 8 less 7
    // is too little to move it. A speed of exactly 1 away from the block already counts as leaving
    // and is not added to. The contact bit is set in all the side rows, moved or not, and in
    // neither of the rows above and below.
    const Case cases[] = {
        {"side 1, overlapping, moving in", 2.0f, 8.0f, 0.0f, 8.0f, 0.5f, -1.0f, ObjWork::kContactPlusX},
        {"side 1, moving away fast", 2.0f, 8.0f, 0.0f, 8.0f, -1.0f, 0.0f, ObjWork::kContactPlusX},
        {"side 1, hardly overlapping", 7.0f, 8.0f, 0.0f, 8.0f, 0.5f, 0.0f, ObjWork::kContactPlusX},
        {"side 2, overlapping, moving in", -2.0f, 8.0f, 0.0f, 8.0f, -0.5f, 1.0f, ObjWork::kContactMinusX},
        {"side 2, moving away fast", -2.0f, 8.0f, 0.0f, 8.0f, 1.0f, 0.0f, ObjWork::kContactMinusX},
        {"above", 0.0f, 8.0f, 6.0f, 8.0f, 0.5f, 0.0f, 0},
        {"below", 0.0f, 8.0f, -6.0f, 8.0f, 0.5f, 0.0f, 0},
    };
    make_block(Data::kStoodSwitchKind);
    constexpr uint32_t kOffset = 0x80306000, kHalf = 0x80306010;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mem().write<float>(kOffset, c.offset_x);
        mem().write<float>(kOffset + 4, c.offset_y);
        mem().write<float>(kHalf, c.half_x);
        mem().write<float>(kHalf + 4, c.half_y);
        put(kPlayer, GameObject::local_pos[0], 50.0f);
        put(kPlayer, GameObject::velocity[0], c.speed);
        // A bit is already pending, and the contact must add its own to it, not replace it: the
        // player may touch several things in a frame.
        put(kPlayerWork, ObjWork::contact_pending, 0x1u);
        caller.call(switch_block_stood_contact, kBlock, kPlayer, kOffset, kHalf);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 50.0f + c.moved);
        EXPECT_EQ(get(kPlayerWork, ObjWork::contact_pending), 0x1u | c.bits);
    }
    put(kPartner, GameObject::local_pos[0], 50.0f);
    caller.call(switch_block_stood_contact, kBlock, kPartner, kOffset, kHalf);
    EXPECT_EQ(get(kPartner, GameObject::local_pos[0]), 50.0f) << "only the player";
}

TEST_P(TimerSwitchTest, AHitSwitchFliesUpAndFiresOnceBelowItsHome) {
    make_block(Data::kHitSwitchKind, 100.0f);
    caller.call(switch_block_hit_contact, kBlock, kPlayer);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), 2) << "the player does not knock it";
    caller.call(switch_block_hit_contact, kBlock, kPartner);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), 4);
    // Upward is negative, so the switch leaves at 3 up, and the flight's descriptor then pulls it
    // back by half a unit a frame.
    EXPECT_EQ(get(kBlock, GameObject::velocity[1]), -3.0f);
    EXPECT_EQ(get(header_of(kBlock), ProbeHeader::want_list1), 0);
    EXPECT_EQ(unregistered->last_call().arg(0), kBlock);
    EXPECT_EQ(last_sound(), Data::kHitSound);
    EXPECT_EQ(get(kBlock, GameObject::target_velocity[1]), 8.0f) << "the flight's descriptor";

    // Up 3, 2.5, ... back down; the motion is the engine's, so the test
    // moves it by the speed the state leaves.
    int frames = 0;
    // At half a unit less each frame, a start of 3 up takes about a dozen frames to come back to
    // the home height, which is why more than 10 are expected; the cap of 100 only ends a flight
    // that never does.
    while (get(kBlock, GameObject::sub_state) == 4 && frames < 100) {
        frame(kBlock);
        put(kBlock, GameObject::local_pos[1],
            get(kBlock, GameObject::local_pos[1]) + get(kBlock, GameObject::velocity[1]));
        frames++;
        // The timer must stay at 0 for the whole flight: being hit launches the switch, and
        // falling past its home is what fires it.
        if (get(kBlock, GameObject::sub_state) == 4) {
            EXPECT_EQ(timer(), 0);
        }
    }
    EXPECT_EQ(get(kBlock, GameObject::sub_state), 5);
    EXPECT_GT(frames, 10);
    EXPECT_EQ(timer(), Data::kSwitchFrames);
    EXPECT_EQ(released->last_call().arg(0), kBlock);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0][3], 5.0f);
    EXPECT_EQ(effects[0][4], 5.0f);
    // The block's depth of 0 less kHitEffectDepth, 0.25; the stood-on block uses a constant of its
    // own.
    EXPECT_EQ(effects[0][2], -0.25f);
}

TEST_P(TimerSwitchTest, TheFlightEndsOnlyStrictlyBelowTheHome) {
    make_block(Data::kHitSwitchKind, 100.0f);
    caller.call(switch_block_hit_contact, kBlock, kPartner);
    // The speed is cleared and the height set by hand, so the comparison with the home of 100 is
    // tested by itself: equal keeps flying, and a hundredth lower ends the flight.
    put(kBlock, GameObject::velocity[1], 0.0f);
    put(kBlock, GameObject::local_pos[1], 100.0f);
    frame(kBlock);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), 4) << "at its home";
    put(kBlock, GameObject::local_pos[1], 100.01f);
    frame(kBlock);
    EXPECT_EQ(get(kBlock, GameObject::sub_state), 5);
}

TEST_P(TimerSwitchTest, PuffsThroughAnEmptyEffectSlotAreSkipped) {
    make_block(Data::kStoodSwitchKind, 100.0f);
    // A slot can be empty in two ways, never used or given up, and both markers have to be
    // recognised. Neither is a routine, so the block must not call through it.
    for (const uint32_t empty : {game::ObjList::kEmpty, game::ObjList::kVacated}) {
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, empty);
        caller.call(switch_block_stood_effect, kBlock);
        caller.call(switch_block_hit_effect, kBlock);
    }
    EXPECT_TRUE(effects.empty());
}

TEST_P(TimerSwitchTest, TheRestingBlockAppliesItsPushOutOnlyWhenValid) {
    make_block(Data::kStoodSwitchKind, 100.0f);
    constexpr uint32_t kEntries = 0x80307000;
    put(header_of(kBlock), ProbeHeader::entries, kEntries);
    struct Case {
        uint32_t count;
        uint8_t valid;
        bool pushed;
    };
    // A push needs both an entry in the list and that entry marked valid. The last row leaves the
    // valid mark set with a count of 0, as a leftover entry would be, and it must be ignored.
    for (const Case c : {Case{1, 0, false}, Case{1, 1, true}, Case{0, 1, false}}) {
        put(header_of(kBlock), ProbeHeader::count, c.count);
        put(kEntries, game::ProbeEntry::valid, c.valid);
        const size_t before = push->call_count();
        // The speed grows by the descriptor's half unit to 3.5, well short of the limit of 6 for
        // sub-state 2, so the limit does not blur the result. It grows whether or not a push is
        // applied.
        put(kBlock, GameObject::velocity[1], 3.0f);
        caller.call(switch_block_stood_physics_step, kBlock);
        EXPECT_EQ(push->call_count() - before, c.pushed ? 1u : 0u) << c.count << " " << int{c.valid};
        EXPECT_EQ(get(kBlock, GameObject::velocity[1]), 3.5f);
        EXPECT_EQ(probes->last_call().arg(1), set_of(kBlock));
    }
    EXPECT_EQ(push->last_call().arg(2), game::address_of<removal_routine_empty>());
}

TEST_P(TimerSwitchTest, TheSpawnHookMakesASetUpSwitchOrNothing) {
    constexpr uint32_t kAt = 0x80306100;
    mem().write<float>(kAt, 10.0f);
    mem().write<float>(kAt + 4, 20.0f);
    mem().write<float>(kAt + 8, 30.0f);
    // The instance number is looked for first, so with none free nothing is created and there is
    // nothing to clean up.
    instance = game::ObjId::kNoInstance;
    EXPECT_EQ(caller.call(switch_block_stood_spawn, kAt), 0u);
    EXPECT_EQ(create->call_count(), 0u);
    instance = 0x205;
    // A failed creation gives back 0, and the missing object must not reach the pending list.
    create_result = 0;
    EXPECT_EQ(caller.call(switch_block_stood_spawn, kAt), 0u);
    EXPECT_EQ(listed->call_count(), 0u);
    create_result = kBlock;
    // The fake creation writes no kind code, but the init chooses the block's starting sub-state
    // by it, so the test supplies it.
    put(kBlock, GameObject::kind_code, Data::kStoodSwitchKind);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(switch_block_stood_spawn, kAt)), kBlock);
    EXPECT_EQ(get(kBlock, GameObject::id_low), 0x2C00) << "creation's id is kept";
    // The id asked for is the kind 0x45E6 in the upper half, then 0x4400 joined with the free
    // instance 0x205, which makes 0x4605.
    EXPECT_EQ(create->last_call().arg(0), 0x45E64605u);
    EXPECT_EQ(create->last_call().arg(1), std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(create->last_call().arg(2), std::bit_cast<uint32_t>(20.0f));
    EXPECT_EQ(create->last_call().arg(3), std::bit_cast<uint32_t>(30.0f));
    EXPECT_EQ(listed->last_call().arg(0), kBlock);
    EXPECT_EQ(get(kBlock, GameObject::state_routine), game::address_of<switch_block_stood_state_switch>())
        << "set up at once";
    // This time creation succeeds and the set-up fails. The hook must answer 0, since the address
    // it holds is that of a block already destroyed.
    refuse_work = true;
    const size_t gone = destroy->call_count();
    EXPECT_EQ(caller.call(switch_block_stood_spawn, kAt), 0u) << "its set-up destroyed it";
    EXPECT_EQ(destroy->call_count(), gone + 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TimerSwitchTest, ::testing::Values(kLink, 0x80600000u));

// These go on with the 0x400 spacing after kPartner, so gfx_of, set_of and header_of give them
// records that do not run into the others.
constexpr uint32_t kCarrier = 0x80300C00, kPiece = 0x80301000, kSwitch = 0x80301400, kCamera = 0x80330000;

// Adds the carrier, its piece and its hanging switch to the fixture above, and takes over its
// fakes, timer and effect recording.
class SwingingSwitchTest : public TimerSwitchTest {
protected:
    void SetUp() override {
        // Has to come first: it loads the overlay, sets base and writes the addresses used below.
        TimerSwitchTest::SetUp();
        mem().write<uint32_t>(base + Data::kCarrierStates + 4, game::address_of<swinging_switch_carrier_state>());
        mem().write<uint32_t>(base + Data::kCarrierMotions, kMotions + 0x400);
        put(kMotions + 0x400, MotionDescriptor::params[0], std::bit_cast<uint32_t>(2.0f));
        mem().write<uint32_t>(base + Data::kPieceStates + 4, game::address_of<swinging_switch_state_idle>());
        // The hanging switch's routines for its two sub-states lie side by side: word 2 serves
        // sub-state 0, hanging, and word 3 sub-state 1, knocked loose.
        mem().write<uint32_t>(base + Data::kSwitchStates + 8, game::address_of<swinging_switch_state_idle_again>());
        mem().write<uint32_t>(base + Data::kSwitchStates + 12, game::address_of<swinging_switch_state_loose>());
        // The first three numbers are the hanging switch's offset from the carrier and the last
        // three the piece's. All six differ, so a mixed-up axis or child shows in the turned
        // positions.
        const float placements[6] = {2.0f, 3.0f, 4.0f, 5.0f, -6.0f, 0.5f};
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(base + Data::kPlacements + 4 * i, placements[i]);
        // The two swing constants differ on purpose: a change of speed by 0.25 or by 0.5 tells
        // which one was used.
        const float constants[][2] = {{Data::kSwingDeceleration, 0.25f},
                                      {Data::kSwingAcceleration, 0.5f},
                                      {Data::kSwitchEffectDepth, 0.125f},
                                      {Data::kSwitchFall, 0.5f}};
        for (const auto& c : constants) mem().write<float>(base + static_cast<uint32_t>(c[0]), c[1]);
        put(base + Data::kSwitchEntries, ObjStateEntry::start_routine, kEntryStart);
        put(base + Data::kSwitchEntries, ObjStateEntry::frame_ids, kFrames);
        for (const uint32_t o : {kCarrier, kPiece, kSwitch}) {
            make<GameObject>(o).set(GameObject::gfx, gfx_of(o)).set(GameObject::probe_set, set_of(o));
            make<ObjProbeSet>(set_of(o)).set(ObjProbeSet::header, header_of(o));
            make<ProbeHeader>(header_of(o)).set(ProbeHeader::want_list1, int16_t{5});
        }
        put(kCarrier, GameObject::kind_code, Data::kCarrierKind);
        put(G, GameGlobals::camera, kCamera);
        put(kCamera, game::CameraRecord::top_left[1], 30.0f);
        // The angle is in degrees. It comes in f12 and the result goes back in f0, the registers
        // the calling convention uses for a first float argument and a float result.
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::cos(zadove_freg(ctx, 12).fl * 3.14159265358979 / 180.0));
        });
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = static_cast<float>(std::sin(zadove_freg(ctx, 12).fl * 3.14159265358979 / 180.0));
        });
        // Attaching is only recorded, so the children's parent fields stay as they are; a test
        // that depends on the parent sets it itself.
        attach = &replace<object_child_attach>("attach");
        detach_child = &replace<object_detach>("detach child");
    }
    // The queue answers the carrier's two creations in the order it makes them, the piece first
    // and then the switch.
    void make_group() {
        create_queue = {kPiece, kSwitch};
        caller.call(swinging_switch_carrier_init, kCarrier);
    }
    uint32_t work_word(game::Field<uint32_t> field) const { return get(get(kCarrier, GameObject::work), field); }
    FakeFunction *attach = nullptr, *detach_child = nullptr;
};

TEST_P(SwingingSwitchTest, TheCarrierMakesThePieceThenTheSwitchOnItsArm) {
    make_group();
    EXPECT_EQ(destroy->call_count(), 0u);
    // A single piece of work is asked for, the carrier's own; it holds both children and the speed
    // of the swing.
    EXPECT_EQ(work_sizes, (std::vector<uint32_t>{game::SwingingGroupWork::kSize}));
    ASSERT_EQ(create->call_count(), 2u);
    // The upper half is the kind and 0x205 the instance. The switch also has 0x2000, which is 8
    // shifted left by 10.
    EXPECT_EQ(create->calls()[0].arg(0), 0x46540205u);
    EXPECT_EQ(create->calls()[1].arg(0), 0x46552205u) << "class 8";
    // The switch is created at the origin; its real place comes from the carrier, which works it
    // out anew each frame.
    for (int i = 1; i < 4; i++) EXPECT_EQ(create->calls()[1].arg(i), 0u);
    // Unlike the spawn hook, the carrier joins the instance number to the low id that creation
    // gave: 0x2C00 with 0x205.
    for (const uint32_t c : {kPiece, kSwitch}) EXPECT_EQ(get(c, GameObject::id_low), 0x2C00 | 0x205);
    ASSERT_EQ(attach->call_count(), 2u);
    EXPECT_EQ(attach->calls()[0].arg(0), kCarrier);
    EXPECT_EQ(attach->calls()[0].arg(1), kPiece);
    EXPECT_EQ(attach->calls()[1].arg(1), kSwitch);
    ASSERT_EQ(registered->call_count(), 1u);
    EXPECT_EQ(registered->last_call().arg(0), kSwitch) << "only the switch is solid";
    EXPECT_EQ(work_word(game::SwingingGroupWork::piece), kPiece);
    EXPECT_EQ(work_word(game::SwingingGroupWork::hanging_switch), kSwitch);
    EXPECT_EQ(get(get(kCarrier, GameObject::work), game::SwingingGroupWork::angular_speed), 0.0f);
    EXPECT_EQ(get(kCarrier, GameObject::local_rot[2]), 22.5f);
    // The camera's top is at 30 and the carrier goes 50 higher: 30 less 50 is -20.
    EXPECT_EQ(get(kCarrier, GameObject::local_pos[1]), -20.0f) << "50 above the camera's top";
    EXPECT_EQ(get(kCarrier, GameObject::state_routine), game::address_of<swinging_switch_carrier_state>());
    EXPECT_EQ(get(kCarrier, GameObject::target_velocity[0]), 2.0f) << "its descriptor";
    EXPECT_EQ(get(kCarrier, GameObject::motion_routine), game::address_of<object_motion_default>());
}

TEST_P(SwingingSwitchTest, ACarrierWithoutWorkOrEitherChildDestroysItself) {
    struct Case {
        const char* what;
        bool refuse;
        uint32_t instance;
        std::vector<uint32_t> made;
        size_t creations;
    };
    // The number of creations shows how far each attempt got: work and instance number are both
    // settled before anything is made, and a failed piece stops the switch from being made. Even
    // when the piece exists, the carrier destroys just itself, with a single call.
    const Case cases[] = {{"no work", true, 0x205, {kPiece, kSwitch}, 0},
                          {"no instance", false, game::ObjId::kNoInstance, {kPiece, kSwitch}, 0},
                          {"no piece", false, 0x205, {0, kSwitch}, 1},
                          {"no switch", false, 0x205, {kPiece, 0}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refuse_work = c.refuse;
        instance = c.instance;
        const size_t gone = destroy->call_count(), made = create->call_count();
        create_queue = c.made;
        caller.call(swinging_switch_carrier_init, kCarrier);
        EXPECT_EQ(destroy->call_count(), gone + 1);
        EXPECT_EQ(destroy->last_call().arg(0), kCarrier);
        EXPECT_EQ(create->call_count() - made, c.creations);
    }
}

TEST_P(SwingingSwitchTest, TheSwingIsBoundedOnlyOnTheSideItIsPushedToward) {
    struct Case {
        float angle, speed, angle_after, speed_after;
    };
    // The angle moves by the old speed first, and the new angle then decides the change of speed:
    // 1.0 plus 0.5 is past the middle, so 0.5 loses 0.25. In the second row the old angle was past
    // the middle and the new one, 0, is not, so the speed gains 0.5. The bound is 3 each way, but
    // a speed being reduced is checked only against -3 and one being raised only against 3, so 3.5
    // becomes 3.25 and not 3.
    const Case cases[] = {
        {1.0f, 0.5f, 1.5f, 0.25f},      // past the middle: slowed
        {0.5f, -0.5f, 0.0f, 0.0f},      // exactly at the middle counts as not past it: sped up
        {5.0f, -2.9f, 2.1f, -3.0f},     // slowed beyond the bound: held at it
        {-5.0f, 2.8f, -2.2f, 3.0f},     // sped beyond the bound: held at it
        {5.0f, 3.5f, 8.5f, 3.25f},      // slowed from above the bound: not lowered to it
        {-10.0f, -4.0f, -14.0f, -3.5f}  // sped from below the bound: not raised to it
    };
    make_group();
    const uint32_t w = get(kCarrier, GameObject::work);
    for (const Case& c : cases) {
        put(kCarrier, GameObject::local_rot[2], c.angle);
        put(w, game::SwingingGroupWork::angular_speed, c.speed);
        caller.call(swinging_switch_swing_step, kCarrier);
        EXPECT_FLOAT_EQ(get(kCarrier, GameObject::local_rot[2]), c.angle_after) << c.angle << " " << c.speed;
        EXPECT_FLOAT_EQ(get(w, game::SwingingGroupWork::angular_speed), c.speed_after) << c.angle << " " << c.speed;
    }
}

TEST_P(SwingingSwitchTest, TheChildrenAreTurnedOntoTheArmEachFrame) {
    make_group();
    // With no speed the swing step leaves the angle at 90, so the children are turned by exactly
    // the angle set here.
    put(get(kCarrier, GameObject::work), game::SwingingGroupWork::angular_speed, 0.0f);
    put(kCarrier, GameObject::local_rot[2], 90.0f);  // and at rest: still 90 after the swing
    put(kCarrier, GameObject::velocity[0], 0.0f);
    for (const uint32_t c : {kPiece, kSwitch}) {
        // The carrier must put scale and pose back on every frame, so they are spoiled first.
        put(c, GameObject::local_scale[0], 3.0f);
        put(c, GameObject::pose, 1);
    }
    caller.call(swinging_switch_carrier_state, kCarrier);
    ASSERT_EQ(get(kCarrier, GameObject::local_rot[2]), 90.0f);
    // At 90 degrees (x, y) turns to (y, -x).
    const float want[2][3] = {{3.0f, -2.0f, 4.0f}, {-6.0f, -5.0f, 0.5f}};
    const uint32_t kids[2] = {kSwitch, kPiece};
    for (int i = 0; i < 2; i++) {
        for (int a = 0; a < 3; a++) EXPECT_NEAR(get(kids[i], GameObject::local_pos[a]), want[i][a], 1e-5) << i << a;
        EXPECT_EQ(get(kids[i], GameObject::local_scale[0]), 1.0f);
        EXPECT_EQ(get(kids[i], GameObject::local_scale[1]), 1.0f);
        EXPECT_EQ(get(kids[i], GameObject::pose), 0);
        // The children also take the carrier's angle as their own, so they stay in line with the
        // arm.
        EXPECT_EQ(get(kids[i], GameObject::local_rot[2]), 90.0f);
    }
}

TEST_P(SwingingSwitchTest, TheChildrenSetUpShownAndStill) {
    caller.call(swinging_switch_piece_init, kPiece);
    caller.call(swinging_switch_init, kSwitch);
    EXPECT_EQ(get(kPiece, GameObject::state_routine), game::address_of<swinging_switch_state_idle>());
    EXPECT_EQ(get(kSwitch, GameObject::state_routine), game::address_of<swinging_switch_state_idle_again>());
    EXPECT_EQ(get(gfx_of(kPiece), ObjGfx::frame_flags), base + Data::kPieceGraphics);
    EXPECT_EQ(get(gfx_of(kSwitch), ObjGfx::frame_flags), base + Data::kSwitchGraphics);
    EXPECT_EQ(get(header_of(kSwitch), ProbeHeader::contact_routine), game::address_of<swinging_switch_contact>());
    EXPECT_EQ(get(kSwitch, GameObject::frame_id), 7) << "its step entry's pose";
    for (const uint32_t c : {kPiece, kSwitch}) {
        // No motion routine: while they hang, the carrier alone places them, and a motion of their
        // own would work against it. The switch gets one when it is knocked loose.
        EXPECT_EQ(get(c, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(c, GameObject::hidden), 0);
        EXPECT_EQ(get(c, GameObject::mode), Data::kMode);
        EXPECT_EQ(get(c, GameObject::sub_state), 0);
    }
}

TEST_P(SwingingSwitchTest, AHitSwitchFallsLooseAndFiresSixtyNineFramesLater) {
    make_group();
    // The fake attach did not set the parent, and the contact finds the carrier to release through
    // it.
    put(kSwitch, GameObject::parent, kCarrier);
    caller.call(switch_block_hit_init, kSwitch);  // any state; the contact sets its own
    caller.call(swinging_switch_init, kSwitch);
    caller.call(swinging_switch_contact, kSwitch, kPlayer);
    EXPECT_EQ(get(kSwitch, GameObject::sub_state), 0) << "the player does not knock it";
    caller.call(swinging_switch_contact, kSwitch, kPartner);
    // The switch has to be off the carrier by the time the carrier's tree is released, or it would
    // be released along with it and never fire.
    EXPECT_EQ(detach_child->last_call().arg(0), kSwitch);
    EXPECT_EQ(released->last_call().arg(0), kCarrier) << "the carrier and its piece go";
    EXPECT_EQ(unregistered->last_call().arg(0), kSwitch);
    EXPECT_EQ(get(header_of(kSwitch), ProbeHeader::want_list1), 0);
    EXPECT_EQ(get(kSwitch, GameObject::state_routine), game::address_of<swinging_switch_state_loose>());
    // The count starts at 68: it takes 68 frames to reach 0, and the frame that finds it at 0
    // fires, which makes 69.
    EXPECT_EQ(get(kSwitch, GameObject::kind_word), 68);
    EXPECT_EQ(get(kSwitch, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(last_sound(), Data::kHitSound);
    put(kSwitch, GameObject::world_pos[0], 40.0f);
    put(kSwitch, GameObject::world_pos[1], 50.0f);
    put(kSwitch, GameObject::world_pos[2], 1.0f);
    // The first frame already adds the fall of 0.5, so -3.5 means that the contact sent the switch
    // off at 4 upward.
    const float speeds[] = {-3.5f, -3.0f};
    for (int n = 67; n >= 0; n--) {
        frame(kSwitch);
        EXPECT_EQ(get(kSwitch, GameObject::kind_word), n);
        if (67 - n < 2) {
            EXPECT_EQ(get(kSwitch, GameObject::velocity[1]), speeds[67 - n]);
        }
    }
    // Gaining 0.5 on each of the 68 frames would take the speed far past 5, so this shows that the
    // limit holds.
    EXPECT_EQ(get(kSwitch, GameObject::velocity[1]), 5.0f) << "held at its limit";
    EXPECT_EQ(timer(), 0);
    EXPECT_TRUE(effects.empty());
    frame(kSwitch);
    EXPECT_EQ(timer(), Data::kSwitchFrames) << "the 69th frame";
    EXPECT_EQ(released->last_call().arg(0), kSwitch);
    ASSERT_EQ(effects.size(), 1u);
    // The puff appears at the switch's world position, which was set by hand above; its depth is 1
    // less the 0.125 of kSwitchEffectDepth.
    EXPECT_EQ(effects[0], (std::vector<float>{40.0f, 50.0f, 0.875f, 5.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_P(SwingingSwitchTest, ASwitchHitWithoutACarrierRemovesNothingElse) {
    caller.call(swinging_switch_init, kSwitch);
    const size_t before = released->call_count();
    // No parent was ever set, so there is no carrier to release. The switch must notice that and
    // still go loose, which is sub-state 1.
    caller.call(swinging_switch_contact, kSwitch, kPartner);
    EXPECT_EQ(released->call_count(), before);
    EXPECT_EQ(get(kSwitch, GameObject::sub_state), 1);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SwingingSwitchTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
