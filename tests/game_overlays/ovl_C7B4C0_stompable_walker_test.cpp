// The stompable walker at its link address and elsewhere: its init over the
// overlay's tables, the contact by side and by what the player does, the
// walking frame with its carrier test, random turns and wall turns, the
// stun, the sinking carrier, the footsteps and the carrier pick-up.
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/stompable_walker.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ObjStepBlock;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::StompableWalkerOverlay;
using W = game::StompableWalkerWork;

// Each test runs with the overlay loaded at kLink and once more at another address, so expected
// addresses have to be built from base and never from kLink.
constexpr uint32_t kRom = 0xC7B4C0, kLink = 0x80534610;
// Scratch memory laid out by hand. The blocks must not overlap: a structure that outgrows the gap
// to the next address would silently change its neighbour's fields.
constexpr uint32_t kObj = 0x80376000, kGfx = 0x80376400, kMotion = 0x80376500, kEntries = 0x80376600;
constexpr uint32_t kPoses = 0x80376700, kPlayer = 0x80377000, kSet = 0x80377400, kHeader = 0x80377500;
constexpr uint32_t kParent = 0x80378000, kParentWork = 0x80379000, kPlayerWork = 0x8037A000;
constexpr uint32_t kVector = 0x8037C000, kHalf = 0x8037C010, kKindId = 0x8037C020;
constexpr uint32_t kRoutine = 0x80702000;  // per-frame routines: kRoutine + 0x10 * (7 mode + sub-state)
// These lie above the state routine addresses, which start at kRoutine and go up by 0x10, so a
// pointer to one kind of routine can't be mistaken for the other.
constexpr uint32_t kIndexRoutine = 0x80702800, kStep = 0x80702900;

// Gives each mode and sub-state its own address, so the pointer stored in an object tells which
// table slot it came from. Mode 1, sub-state 3 gives 0x80702000 + 0x10 * 10 = 0x807020A0. Nothing
// is installed at these addresses: the tests compare them and call the walker's state functions
// directly.
uint32_t state_routine(uint32_t mode, uint32_t sub) { return kRoutine + 0x10 * (7 * mode + sub); }

// Runs the walker's functions one call at a time on hand-built objects. The overlay's tables are
// overwritten with known values and the sound requests are replaced by fakes, so a test sees which
// request was made and with which arguments. Everything a test does not replace itself runs for
// real.
class StompableWalkerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // Has to come before the table writes below, which go into the loaded image. A failure
        // here ends the setup and keeps the test body from running.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Init writes through both pointers: the graphics address goes into kGfx and the two
        // contact routines into the header behind kSet. They must be linked before init is called.
        make<GameObject>(kObj).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kSet);
        put(kSet, ObjProbeSet::header, kHeader);
        // All sub-states share one motion table and one entry table. A change of sub-state
        // therefore shows in the routine pointer, while the motion index alone decides the
        // direction.
        for (uint32_t i = 0; i < D::kSubStates; i++) {
            mem().write<uint32_t>(base + D::kMotionTables + 4 * i, kMotion);
            mem().write<uint32_t>(base + D::kEntryTables + 4 * i, kEntries);
        }
        // Both mode rows are filled, with different addresses, so a routine taken from the wrong
        // row fails expect_state, which accepts mode 1 only.
        for (uint32_t mode = 0; mode < 2; mode++)
            for (uint32_t sub = 0; sub < D::kSubStates; sub++)
                mem().write<uint32_t>(base + D::kStateRoutines + D::kStateRow * mode + 4 * sub,
                                      state_routine(mode, sub));
        for (uint32_t i = 0; i < 2; i++) mem().write<uint32_t>(base + D::kIndexRoutines + 4 * i, kIndexRoutine);
        // A value chosen by the test, which init must copy to tuning[1]. The 20 and 160 expected
        // beside it are not written here.
        mem().write<float>(base + D::kTuning, 36.5f);
        // Descriptor 0 toward -x, 1 toward +x, at 2 a frame in steps of 0.5;
        // entry 0 of each (the second entry shows pose 9).
        for (uint32_t d = 0; d < 2; d++) {
            const uint32_t m = kMotion + MotionDescriptor::kSize * d;
            put(m, MotionDescriptor::pose, static_cast<int32_t>(d));
            mem().write<float>(m + 8, d == 0 ? -2.0f : 2.0f);
            mem().write<float>(m + 20, 0.5f);
        }
        for (uint32_t e = 0; e < 2; e++) put(kEntries + ObjStateEntry::kSize * e, ObjStateEntry::frame_ids, kPoses);
        mem().write<uint16_t>(kPoses, 3);
        mem().write<uint16_t>(kPoses + 2, 4);
        // The kind code sits in the upper 16 bits of the id. The contact test later overwrites the
        // kind code alone to turn this object into something other than the player.
        make<GameObject>(kPlayer)
            .set(GameObject::id, uint32_t{game::KindCode::kPlayer} << 16)
            .set(GameObject::work, kPlayerWork);
        player = &replace<player_find>("player").returns(kPlayer);
        index_routine = &fake(kIndexRoutine, "motion routine");
        effect = &replace<sound_request_effect>("one-shot sound");
        // By default a held column counts as still playing, so stopping the footsteps reaches the
        // stop request. With 0 the column is only forgotten.
        busy = &replace<sound_request_table_busy>("table sound busy").returns(1);
        // The column number handed out. It must turn up in the object's sound_column once the
        // footsteps start.
        start = &replace<sound_request_table_start_free>("table sound start").returns(4);
        update = &replace<sound_request_table_update>("table sound update");
        stop = &replace<sound_request_table_stop>("table sound stop");
    }
    // Places the walker at x = 500, to the +x side of the player at 100 in the carrier test. The
    // pick-up test relies on it too: 500 less the carrier's 100 gives the local x of 400.
    void init() {
        put(kObj, GameObject::world_pos[0], 500.0f);
        caller.call(stompable_walker_init, kObj);
    }
    // Valid only after init, which allocates the block. It is read from the object each time
    // because the address is not fixed by the test.
    uint32_t work() const { return get(kObj, GameObject::work); }
    // Checks the stored routine along with the numbers, since a sub-state whose routine pointer
    // was left behind would go on running the old state.
    void expect_state(uint32_t sub, int32_t motion) {
        EXPECT_EQ(get(kObj, GameObject::mode), 1);
        EXPECT_EQ(get(kObj, GameObject::sub_state), sub);
        EXPECT_EQ(get(kObj, GameObject::motion_index), motion);
        EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(1, sub));
    }
    uint32_t base = 0;
    FakeFunction *player = nullptr, *index_routine = nullptr, *effect = nullptr;
    FakeFunction *busy = nullptr, *start = nullptr, *update = nullptr, *stop = nullptr;
};

TEST_P(StompableWalkerTest, EntryAndInit) {
    EXPECT_EQ(game::address_of<stompable_walker_entry>(), base);
    // The answer does not depend on the kind, not even for 0x1234; it only moves with the load
    // address. At kLink it is 0x80534610 + 0xD68 = 0x80535378.
    for (uint16_t kind : {0x41A7, 0x41AE, 0x1234}) {
        mem().write<uint16_t>(kKindId, kind);
        EXPECT_EQ(call_u32(stompable_walker_entry, kKindId), base + 0xD68);
    }
    // Both start at the opposite of what is expected afterwards, so the checks below can pass only
    // if init writes them.
    put(kObj, GameObject::hidden, 1);
    put(game::ObjectRun::change_flag, 0);
    init();
    ASSERT_NE(work(), 0u);
    EXPECT_EQ(get(kObj, GameObject::fullness), 0xFF);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kObj, GameObject::sound_column), D::kNoColumn);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kGraphics);
    expect_state(0, 0);
    // The speed of descriptor 0, taken over as the target when motion 0 is set.
    EXPECT_EQ(get(kObj, GameObject::target_velocity[0]), -2.0f);
    EXPECT_EQ(get(work(), W::tuning[0]), 20.0f);
    EXPECT_EQ(get(work(), W::tuning[1]), 36.5f);
    EXPECT_EQ(get(work(), W::tuning[2]), 160.0f);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<stompable_walker_remove>());
    // Two separate slots: the first takes the routine that picks up a carrier, the second the one
    // that reacts to the player.
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<stompable_walker_ride_contact>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<stompable_walker_contact>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);

    // The first frame walks.
    caller.call(stompable_walker_state_start, kObj);
    expect_state(1, 0);

    // Clears what the first init stored, the removal routine included. Without this the last check
    // would find the old pointer.
    make<GameObject>(kObj).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kSet);
    // With no work memory, init destroys the object once and leaves before installing the removal
    // routine.
    replace<object_work_alloc>("work memory").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(stompable_walker_init, kObj);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::removal_routine), 0u);
}

// One contact routine has three outcomes. From above, an ordinary player bounces and stuns the
// walker, while a grabbing player takes it over; from below or beside the player is hurt. A walker
// already in sub-state 4 answers a touch from above with another takeover, whatever the player's
// sub-state.
TEST_P(StompableWalkerTest, ContactBySideAndByWhatThePlayerDoes) {
    FakeFunction& bounce = replace<shared_state_request_knock_up>("bounce");
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt");
    FakeFunction& take = replace<shared_state_request_takeover>("take over");
    init();
    mem().write<float>(kHalf, 10.0f);
    mem().write<float>(kHalf + 4, 10.0f);
    struct Case {
        const char* what;
        uint16_t kind;
        uint32_t walker_sub, player_sub;
        float vx, vy;  // the contact vector: (0, 9) is side 3
        uint32_t sub_after;
        size_t bounces, hurts, takes;
        uint16_t bits_left;
    };
    // The last column shows which contact bits are spent. A stomp clears 0x2 (0xFFFF to 0xFFFD), a
    // touch while held clears 0x4 (0xFFFB), and a grab clears both (0xFFF9). A hurt, or an object
    // that is not the player, clears none.
    const Case cases[] = {
        {"stomped", game::KindCode::kPlayer, 1, 0, 0.0f, 9.0f, 3, 1, 0, 0, 0xFFFD},
        {"grabbed", game::KindCode::kPlayer, 1, D::kPlayerGrabbing, 0.0f, 9.0f, 4, 0, 0, 1, 0xFFF9},
        {"below", game::KindCode::kPlayer, 1, 0, 0.0f, -9.0f, 1, 0, 1, 0, 0xFFFF},
        {"beside", game::KindCode::kPlayer, 1, 0, 9.0f, 0.0f, 1, 0, 1, 0, 0xFFFF},
        {"held", game::KindCode::kPlayer, 4, 0, 0.0f, 9.0f, 4, 0, 0, 1, 0xFFFB},
        {"not the player", 0x4002, 1, 0, 0.0f, 9.0f, 1, 0, 0, 0, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the walker back for each case, since a stomp or a grab in the case before has
        // changed its sub-state.
        caller.call(stompable_walker_set_state, kObj, 1u, c.walker_sub, 1u);
        // A speed that is not zero, so that the stomp's reset of x to 0 can be seen.
        put(kObj, GameObject::velocity[0], 2.0f);
        put(work(), W::contact_bits, uint16_t{0xFFFF});
        put(kPlayer, GameObject::kind_code, c.kind);
        put(kPlayer, GameObject::sub_state, static_cast<uint8_t>(c.player_sub));
        mem().write<float>(kVector, c.vx);
        mem().write<float>(kVector + 4, c.vy);
        // The fakes keep counting through the whole loop, so each case compares against the counts
        // taken just before its call.
        const size_t b = bounce.call_count(), h = hurt.call_count(), t = take.call_count();
        const size_t sounds = effect->call_count();
        caller.call(stompable_walker_contact, kObj, kPlayer, kVector, kHalf);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.sub_after);
        EXPECT_EQ(bounce.call_count() - b, c.bounces);
        EXPECT_EQ(hurt.call_count() - h, c.hurts);
        EXPECT_EQ(take.call_count() - t, c.takes);
        EXPECT_EQ(get(work(), W::contact_bits), c.bits_left);
        if (c.hurts != 0) {
            EXPECT_EQ(hurt.last_call().arg(0), kPlayer);
            EXPECT_EQ(hurt.last_call().arg(1), kObj);
            EXPECT_EQ(hurt.last_call().arg(2), kVector);
            EXPECT_EQ(hurt.last_call().arg(3), 0u);
        }
        if (c.takes != 0) {
            EXPECT_EQ(take.last_call().arg(0), kPlayer);
            EXPECT_EQ(take.last_call().arg(1), kObj);
        }
        if (c.bounces != 0) {
            EXPECT_EQ(bounce.last_call().arg(0), kPlayer);
            EXPECT_EQ(get(kObj, GameObject::velocity[0]), 0.0f);
            EXPECT_EQ(get(kObj, GameObject::velocity[1]), 1.0f);
            ASSERT_EQ(effect->call_count(), sounds + 1);
            EXPECT_EQ(effect->last_call().arg(0), D::kStompSound);
        } else {
            EXPECT_EQ(effect->call_count(), sounds);
        }
    }
}

// The carrier's bits count only if there is a carrier, it has work memory and the walker's own
// kIgnoreParent bit is clear. Either 0x2 or 0x4 then turns the walker toward the player; 0x1 does
// not.
TEST_P(StompableWalkerTest, WalkingAsksItsCarrierOnlyWhenItCanAnswer) {
    init();
    put(kPlayer, GameObject::world_pos[0], 100.0f);  // on the -x side: facing it is motion 0
    make<GameObject>(kParent).set(GameObject::work, kParentWork);
    struct Case {
        const char* what;
        uint32_t parent, parent_work;
        uint16_t bits, frame_bits;
        int32_t motion_after;
    };
    // Each case starts with motion 1, away from the player, so a 0 in the last column means it
    // turned. The first two cases keep 0x2 set in kParentWork, where it can't be reached: once the
    // parent is null, once the parent's work pointer is.
    const Case cases[] = {
        {"no carrier", 0, kParentWork, 0x2, 0, 1},
        {"carrier without work", kParent, 0, 0x2, 0, 1},
        {"carrier quiet", kParent, kParentWork, 0x1, 0, 1},
        {"carrier bit 2", kParent, kParentWork, 0x2, 0, 0},
        {"carrier bit 4", kParent, kParentWork, 0x4, 0, 0},
        {"told to ignore it", kParent, kParentWork, 0x4, W::kIgnoreParent, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting in sub-state 2 makes the expected sub-state 1 a real change made by the walk.
        caller.call(stompable_walker_set_state, kObj, 1u, 2u, 1u);
        put(kObj, GameObject::parent, c.parent);
        put(kParent, GameObject::work, c.parent_work);
        put(kParentWork, game::ObjWork::rider_turn_bits, c.bits);
        put(work(), W::frame_bits, c.frame_bits);
        caller.call(stompable_walker_state_walk, kObj);
        expect_state(1, c.motion_after);
        // The frame bits last for one frame: the walk clears them, so kIgnoreParent has to be set
        // again for each frame it should cover.
        EXPECT_EQ(get(work(), W::frame_bits), 0);
        EXPECT_EQ(index_routine->last_call().arg(0), kObj);
    }
    // The walk of sub-state 2 never asks.
    put(kObj, GameObject::parent, kParent);
    // Both turning bits are set at once, yet motion 1 and sub-state 2 must stay.
    put(kParentWork, game::ObjWork::rider_turn_bits, uint16_t{0x6});
    caller.call(stompable_walker_set_state, kObj, 1u, 2u, 1u);
    caller.call(stompable_walker_state_walk_on, kObj);
    expect_state(2, 1);
}

// kind_word counts the frames. On the 120th it starts again from 0 and a random draw sets the
// number of turn requests. Each request is then spent on one turn, but only when the step routine
// reports the end of its sequence.
TEST_P(StompableWalkerTest, TurnRequestsAreDrawnEvery120FramesAndSpentAtSequenceEnds) {
    init();
    // With this fixed draw the walk comes out with two requests, enough to see one spent while
    // another waits.
    replace<random_next>("random").returns(0x7FFF);
    FakeFunction& step = fake(kStep, "step routine").returns(0);
    caller.call(stompable_walker_set_state, kObj, 1u, 1u, 1u);
    for (int frame = 1; frame <= 120; frame++) {
        // Planted again before each call, so the number of step calls does not depend on what the
        // previous frame left in the step block.
        put(GameObject::step_block.at(kObj), ObjStepBlock::routine, kStep);
        caller.call(stompable_walker_state_walk, kObj);
        ASSERT_EQ(get(work(), W::turn_requests), frame < 120 ? 0 : 2) << frame;
    }
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    // The one call falls in frame 120 itself: the draw comes first, and the step routine is asked
    // in the same frame.
    EXPECT_EQ(step.call_count(), 1u) << "a step is asked for only once a request is drawn";
    put(GameObject::step_block.at(kObj), ObjStepBlock::routine, kStep);
    caller.call(stompable_walker_state_walk, kObj);
    EXPECT_EQ(get(work(), W::turn_requests), 2) << "the sequence goes on";
    // From here each walk ends a sequence. Requests go 2, 1, 0 and the motion goes 1, 0, 1, so two
    // turns bring the walker back to its first direction.
    step.returns(1);
    put(GameObject::step_block.at(kObj), ObjStepBlock::routine, kStep);
    caller.call(stompable_walker_state_walk, kObj);
    EXPECT_EQ(get(work(), W::turn_requests), 1);
    EXPECT_EQ(get(kObj, GameObject::motion_index), 0) << "turned round";
    put(GameObject::step_block.at(kObj), ObjStepBlock::routine, kStep);
    caller.call(stompable_walker_state_walk, kObj);
    EXPECT_EQ(get(work(), W::turn_requests), 0);
    caller.call(stompable_walker_state_walk, kObj);
    expect_state(1, 1);
}

// A contact turns the walker only if it lies ahead: motion 1 meets +x and becomes 0, motion 0
// meets -x and becomes 1. A contact behind it or with the floor leaves the motion alone; otherwise
// a wall it had just turned from could turn it back.
TEST_P(StompableWalkerTest, WallsTurnItOnlyOnTheSideItFaces) {
    init();
    struct Case {
        uint32_t facing, contact;
        int32_t after;
    };
    const Case cases[] = {
        {1, ObjProbeSet::kPlusXContact, 0},
        {1, ObjProbeSet::kMinusXContact, 1},
        {0, ObjProbeSet::kMinusXContact, 1},
        {0, ObjProbeSet::kPlusXContact | ObjProbeSet::kFloorContact, 0},
    };
    for (const Case& c : cases) {
        put(kObj, GameObject::motion_index, static_cast<int32_t>(c.facing));
        put(kSet, ObjProbeSet::contact, c.contact);
        caller.call(stompable_walker_wall_turn, kObj);
        EXPECT_EQ(get(kObj, GameObject::motion_index), c.after) << c.facing << " " << c.contact;
    }
}

TEST_P(StompableWalkerTest, StunnedSilentFor60FramesThenWalks) {
    init();
    // The walk and the stun share this counter. Going into the stun must drop the 30, or the
    // leftover would shift the 60 frames checked below.
    put(kObj, GameObject::kind_word, 30);  // counted by the walk before
    caller.call(stompable_walker_set_state, kObj, 1u, 3u, 1u);
    // Set after the state change, so it is the stunned routine that has to stop column 4 and let
    // it go.
    put(kObj, GameObject::sound_column, int16_t{4});
    // 59 calls leave it stunned and the 60th returns it to the walk, with the same motion and the
    // counter at 0 for the next 120 frames.
    for (int i = 0; i < 59; i++) caller.call(stompable_walker_state_stunned, kObj);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 3);
    EXPECT_EQ(get(kObj, GameObject::sound_column), D::kNoColumn);
    ASSERT_GE(stop->call_count(), 1u);
    EXPECT_EQ(stop->calls()[0].arg(0), D::kMoveSoundRow);
    EXPECT_EQ(stop->calls()[0].arg(1), 4u);
    caller.call(stompable_walker_state_stunned, kObj);
    expect_state(1, 1);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
}

TEST_P(StompableWalkerTest, ASinkingCarrierTakesItDown) {
    init();
    // Replaced so the walker's own fields and the sound requests can still be checked after it has
    // been let go.
    FakeFunction& release = replace<object_tree_release>("release");
    // A carrier of another kind comes first: merely having a parent must not release the walker.
    make<GameObject>(kParent).set(GameObject::kind_code, uint16_t{0x400F});
    put(kObj, GameObject::parent, kParent);
    caller.call(stompable_walker_state_riding, kObj);
    EXPECT_EQ(release.call_count(), 0u);
    put(kParent, GameObject::kind_code, D::kSinkingParent);
    // A held column is needed here, since the footsteps are stopped only if there is one to stop.
    put(kObj, GameObject::sound_column, int16_t{2});
    caller.call(stompable_walker_state_riding, kObj);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kObj);
    ASSERT_EQ(effect->call_count(), 1u);
    EXPECT_EQ(effect->last_call().arg(0), D::kFallSound);
    EXPECT_EQ(stop->call_count(), 1u);
}

// sound_column ties the calls together: the first takes a column from the start request and stores
// it, later ones update that same column instead of starting a second sound, and stopping sets it
// back to kNoColumn.
TEST_P(StompableWalkerTest, FootstepsTakeAColumnFollowAndStop) {
    init();
    put(kObj, GameObject::screen_x, 160);
    caller.call(stompable_walker_keep_sound, kObj);
    ASSERT_EQ(start->call_count(), 1u);
    EXPECT_EQ(start->last_call().arg(0), D::kMoveSoundRow);
    EXPECT_EQ(get(kObj, GameObject::sound_column), 4);
    caller.call(stompable_walker_keep_sound, kObj);
    EXPECT_EQ(start->call_count(), 1u);
    ASSERT_EQ(update->call_count(), 1u);
    EXPECT_EQ(update->last_call().arg(1), 4u);
    // A column that no longer plays is not stopped, but let go.
    busy->returns(0);
    caller.call(stompable_walker_stop_sound, kObj);
    EXPECT_EQ(stop->call_count(), 0u);
    EXPECT_EQ(get(kObj, GameObject::sound_column), D::kNoColumn);
    // Removal: stopped, then the default release.
    busy->returns(1);
    // Differs from the 4 the start request returns, so the stop must use the column stored in the
    // object.
    put(kObj, GameObject::sound_column, int16_t{6});
    FakeFunction& release = replace<object_release_hook_default>("default release");
    caller.call(stompable_walker_remove, kObj);
    ASSERT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(stop->last_call().arg(1), 6u);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kObj);
}

// Being touched is not enough: the probe set must name the object as what the walker stands on,
// and the walker must not have a parent yet.
TEST_P(StompableWalkerTest, StandingOnAnObjectMakesItTheCarrier) {
    init();
    FakeFunction& adopt = replace<object_child_adopt>("adopt");
    make<GameObject>(kParent).set(GameObject::world_pos, {100.0f, 40.0f, 0.0f});
    put(kObj, GameObject::world_pos[1], 30.0f);
    caller.call(stompable_walker_ride_contact, kObj, kParent);
    EXPECT_EQ(adopt.call_count(), 0u) << "only what it stands on";
    put(kSet, ObjProbeSet::carrier, kParent);
    caller.call(stompable_walker_ride_contact, kObj, kParent);
    ASSERT_EQ(adopt.call_count(), 1u);
    EXPECT_EQ(adopt.last_call().arg(0), kParent);
    EXPECT_EQ(adopt.last_call().arg(1), kObj);
    // The position relative to the carrier: 500 - 100 = 400 and 30 - 40 = -10. As the adoption is
    // a fake, the contact routine itself must have written these.
    EXPECT_EQ(get(kObj, GameObject::local_pos[0]), 400.0f);
    EXPECT_EQ(get(kObj, GameObject::local_pos[1]), -10.0f);
    // Set by hand because the faked adoption does not link the two. With a parent in place, the
    // same contact must not adopt again.
    put(kObj, GameObject::parent, kParent);
    caller.call(stompable_walker_ride_contact, kObj, kParent);
    EXPECT_EQ(adopt.call_count(), 1u) << "once carried";
}

// The second address shows that the walker's code and table pointers work away from the link
// address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, StompableWalkerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
