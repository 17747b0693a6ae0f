// The bouncing trigger at its link address and elsewhere: the entry and the
// shared record, the set-up, what sets it off, the bounce steps and
// landings, the drops' pace, the settling, the end (a missing count record
// left alone), and the shared record ending every other trigger.
#include "game/records/bouncing_trigger.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

#include <bit>

namespace {

using game::BouncePose;
using game::BounceStep;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using Data = game::BouncingTriggerOverlay;
using Work = game::BouncingTriggerWork;
using Shared = game::SignalRecord;

// A trigger goes through waiting, bouncing, settling, dropping and ending, and the tests check
// each stage with the game's object, sound and player functions faked. The fixture fills the
// overlay's state, step and pose tables, with the real state routines in the state table, so
// frame() runs whatever state the object is in. Triggers share one record whose active field
// starts at 0, is set when one is set off, and once cleared makes those past waiting go. That is
// why tests that start in a later state set active to 1 after set_up, which resets the record.
// Objects, bursts and sounds are not really made but recorded for comparison.
constexpr uint32_t kRom = 0xD082D0, kLink = 0x805DA040;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kPlayer = 0x80301000, kPlayerProbes = 0x80301400,
                   kPlayerWork = 0x80302000;
constexpr uint32_t kChildren = 0x80310000;
// Five motion records of 0x100 bytes, one for each state, all zero.
constexpr uint32_t kMotions = 0x80318000;
constexpr uint32_t kRegistry = 0x80320000, kSlots = 0x80320100, kBurstService = 0x807D0100;
constexpr uint32_t kCountRecord = 0x80321000;

// The arguments of one object_create call: the id, with the kind in its upper half, and the
// position.
struct Made {
    uint32_t id;
    float x, y, z;
};

// The fakes are in place before the constructor's body runs, and the player is left in a pose that
// meets the conditions for setting a trigger off, so a test only has to spoil the one it is about.
class BouncingTriggerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BouncingTriggerTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const uint32_t routines[5] = {
            game::address_of<bouncing_trigger_state_waiting>(), game::address_of<bouncing_trigger_state_bouncing>(),
            game::address_of<bouncing_trigger_state_settling>(), game::address_of<bouncing_trigger_state_dropping>(),
            game::address_of<bouncing_trigger_state_ending>()};
        for (uint32_t s = 0; s < 5; s++) {
            // These are the overlay's real routines, so the state_routine that a mode change takes
            // from the table can be called directly.
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * s, routines[s]);
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, kMotions + 0x100 * s);
        }
        for (uint32_t i = 0; i < 0x500; i += 4) mem().write<uint32_t>(kMotions + i, 0);
        // Steps of 2 frames each; step i shows pose row i % 4: lift 4 i,
        // scale (1 + i / 4, 1 - i / 8).
        for (uint32_t i = 0; i < Data::kBounceSteps; i++) {
            const uint32_t step = base + Data::kSteps + BounceStep::kSize * i;
            put(step, BounceStep::pose_row, static_cast<int32_t>(i % 4));
            put(step, BounceStep::frames, 2);
        }
        // Row 0 leaves the trigger unlifted and unscaled. Row 3, the furthest, lifts it by 12 and
        // scales it by 1.75 and 0.625.
        for (uint32_t r = 0; r < 4; r++) {
            const uint32_t pose = base + Data::kPoseRows + BouncePose::kSize * r;
            put(pose, BouncePose::lift, static_cast<int32_t>(4 * r));
            put(pose, BouncePose::scale_x, 1.0f + 0.25f * static_cast<float>(r));
            put(pose, BouncePose::scale_y, 1.0f - 0.125f * static_cast<float>(r));
        }
        // Four different offsets, so a z coordinate tells which one was used. From a trigger at
        // 10, the landing burst is at 9, the settling burst at 8, the drops at 7 and the flyers at
        // 6.
        const float depths[4] = {1.0f, 2.0f, 3.0f, 4.0f};
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(base + Data::kBurstDepthA + 4 * i, depths[i]);
        object(Data::kFastKind);
        make<GameObject>(kPlayer)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::probe_set, kPlayerProbes)
            .set(GameObject::mode, Data::kPlayerMode)
            .set(GameObject::sub_state, Data::kPlayerSubState);
        make<game::ObjProbeSet>(kPlayerProbes).set(game::ObjProbeSet::contact, 0x100u);
        // Carrying nothing, the player can be handed on at the end. One case of the end test gives
        // it a piece to carry.
        put(kPlayerWork, game::ObjWork::carried_piece, 0u);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // No service is offered at first, so bursts are skipped until a test calls offer_bursts.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        put(GameGlobals::kAddress, GameGlobals::count_record, kCountRecord);
        put(kCountRecord, game::CountRecord::state, 0);
        find_player.returns(kPlayer);
        // The number appears as the low bits of the created ids: 600 is 0x258, so a flyer's id is
        // 0x453C0258.
        instance.returns(600);
        create.does([this](uint8_t*, zadove_context* ctx) {
            // Recorded before the creation can be refused, so a failed attempt still counts in
            // made.
            made.push_back({static_cast<uint32_t>(ctx->r4), std::bit_cast<float>(static_cast<uint32_t>(ctx->r5)),
                            std::bit_cast<float>(static_cast<uint32_t>(ctx->r6)),
                            std::bit_cast<float>(static_cast<uint32_t>(ctx->r7))});
            // The address follows from the length of made, so after made.clear() the next object
            // is at kChildren again.
            const uint32_t child = refuse_create ? 0 : kChildren + 0x400 * static_cast<uint32_t>(made.size() - 1);
            if (child != 0) make<GameObject>(child);
            ctx->r2 = static_cast<int32_t>(child);
        });
    }
    // Makes the trigger's record anew and clears its display record, so nothing from an earlier
    // case remains.
    void object(uint16_t kind) {
        make<GameObject>(kObj)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_code, kind);
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(kGfx + i, 0);
    }
    // A trigger of the kind set up at (100, 50, 10), the shared record as the
    // entry of a fresh kind leaves it.
    void set_up(uint16_t kind = Data::kFastKind) {
        object(kind);
        put(kObj, GameObject::local_pos[0], 100.0f);
        put(kObj, GameObject::local_pos[1], 50.0f);
        put(kObj, GameObject::local_pos[2], 10.0f);
        // The set-up only moves the local position, so the world position it leads to is written
        // by hand, with the 6 already taken off y: 50 becomes 44.
        for (uint32_t i = 0; i < 3; i++)
            put(kObj, GameObject::world_pos[i], get(kObj, GameObject::local_pos[i]) + (i == 1 ? -6.0f : 0.0f));
        // Publishing clears the shared record, so a test has to set its active field after set_up
        // and not before.
        caller.call(bouncing_trigger_publish);
        caller.call(bouncing_trigger_init, kObj);
        w = get(kObj, GameObject::work);
    }
    // Runs the routine the object itself holds, so a change of state takes effect on the next
    // call.
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    uint32_t shared() const { return base + Data::kShared; }
    // Puts a fake burst service in its slot. It copies the ten floats it is given at once, as the
    // caller's block need not outlast the call.
    void offer_bursts() {
        mem().write<uint32_t>(kSlots + 4 * Data::kBurstSlot, kBurstService);
        fake(kBurstService, "burst").does([this](uint8_t*, zadove_context* ctx) {
            std::vector<float> words;
            for (uint32_t i = 0; i < 10; i++)
                words.push_back(mem().read<float>(static_cast<uint32_t>(ctx->r4) + 4 * i));
            bursts.push_back(words);
        });
    }
    uint8_t sub() const { return get(kObj, GameObject::sub_state); }

    uint32_t base = 0, w = 0;
    // Makes object_create return 0, as when no record is free.
    bool refuse_create = false;
    // Grows over the whole test unless it is cleared, and the tests that look at made[0] in a loop
    // clear it in each round.
    std::vector<Made> made;
    std::vector<std::vector<float>> bursts;
    zadove::test::FakeFunction& find_player = replace<player_find>("player");
    zadove::test::FakeFunction& instance = replace<kind_free_instance_number>("instance");
    zadove::test::FakeFunction& create = replace<object_create>("create");
    zadove::test::FakeFunction& listed = replace<object_pending_add>("list");
    zadove::test::FakeFunction& event = replace<sound_request_event>("event");
    zadove::test::FakeFunction& sound = replace<sound_request_effect>("sound");
    zadove::test::FakeFunction& release = replace<object_tree_release>("release");
    zadove::test::FakeFunction& destroy = replace<object_destroy>("destroy");
    zadove::test::FakeFunction& hand_on = replace<shared_state_request_mode_7>("hand on");
};

TEST_P(BouncingTriggerTest, TheEntryServesThreeKindsAndTwoStartTheSharedRecord) {
    struct Case {
        uint16_t kind;
        bool served, publishes;
    };
    // The slow kind is served but leaves the shared record alone, so a slow trigger loaded later
    // does not reset one in use. An unknown kind is answered with 0 and publishes nothing.
    const Case cases[] = {
        {Data::kFastKind, true, true},
        {Data::kSlowKind, true, false},
        {Data::kLateKind, true, true},
        {0x4539, false, false},
    };
    for (const Case& c : cases) {
        // Marks that a publishing kind has to overwrite and the others have to leave: a made-up
        // pointer, and 5 in both fields.
        put(GameGlobals::kAddress, GameGlobals::signal_record, 0x80123456u);
        put(shared(), Shared::signal, 5);
        put(shared(), Shared::active, 5);
        // The entry reads the kind from the address it is given.
        mem().write<uint16_t>(0x80200000u, c.kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)),
                  c.served ? game::address_of<bouncing_trigger_init>() : 0u)
            << std::hex << c.kind;
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::signal_record), c.publishes ? shared() : 0x80123456u);
        EXPECT_EQ(get(shared(), Shared::active), c.publishes ? 0 : 5);
        EXPECT_EQ(get(shared(), Shared::signal), c.publishes ? 0 : 5);
    }
    // The routine's address moves with the overlay, at the same distance from wherever it was
    // loaded.
    EXPECT_EQ(game::address_of<bouncing_trigger_init>(), base + 0x94C);
}

TEST_P(BouncingTriggerTest, TheSetUpLiftsItAndWaitsOrGoesWithoutWork) {
    // The fields from here to the hidden flag get values that the set-up must replace, so a field
    // it left alone would fail its check.
    put(kObj, GameObject::local_pos[1], 50.0f);
    put(kObj, GameObject::pose, 1);
    put(kObj, GameObject::kind_word, 5);
    put(kObj, GameObject::frame_id, uint16_t{7});
    put(kObj, GameObject::offscreen_routine, 0x80001234u);
    put(kObj, GameObject::hidden, uint8_t{1});
    caller.call(bouncing_trigger_init, kObj);
    w = get(kObj, GameObject::work);
    // The real allocator runs here and gives the work area inside the object. The second half
    // replaces it to make it fail.
    EXPECT_EQ(w, GameObject::inline_work.at(kObj));
    EXPECT_EQ(get(kObj, GameObject::local_pos[1]), 44.0f);
    // The resting height is taken after the lift, and the bounce poses are measured from it.
    EXPECT_EQ(get(w, Work::rest_y), 44.0f);
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
    EXPECT_EQ(sub(), Data::kWaiting);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<bouncing_trigger_state_waiting>());
    EXPECT_EQ(get(kObj, GameObject::pose), 0);
    EXPECT_EQ(get(kObj, GameObject::motion_index), 0);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 0);
    EXPECT_EQ(get(kObj, GameObject::offscreen_routine), 0u);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(destroy.call_count(), 0u);

    // The object is made anew, so its state routine starts at 0 and any later step of the set-up
    // would show.
    object(Data::kFastKind);
    replace<object_work_alloc>("work").returns(0);
    caller.call(bouncing_trigger_init, kObj);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u) << "nothing else is set up";
}

TEST_P(BouncingTriggerTest, OnlyThePlayerStandingCloseInItsWaitingPoseSetsItOff) {
    struct Case {
        float dx;
        uint8_t mode, sub;
        uint32_t contact;
        bool dropping, player, sets_off;
    };
    // The player must be less than 80 away on either side, in mode 1 and sub-state 15. Either of
    // the contact bits 0x100 and 0x800 counts as standing, and the bits in 0x0F0 do not. A trigger
    // that is still dropping cannot be set off again.
    const Case cases[] = {
        {79.5f, 1, 15, 0x100, false, true, true},  {-79.5f, 1, 15, 0x800, false, true, true},
        {80.0f, 1, 15, 0x100, false, true, false}, {-80.0f, 1, 15, 0x100, false, true, false},
        {0.0f, 2, 15, 0x100, false, true, false},  {0.0f, 1, 14, 0x100, false, true, false},
        {0.0f, 1, 15, 0x0F0, false, true, false},   // not standing
        {0.0f, 1, 15, 0x100, true, true, false},    // still dropping
        {0.0f, 1, 15, 0x100, false, false, false},  // no player
    };
    for (const Case& c : cases) {
        set_up();
        made.clear();
        put(kPlayer, GameObject::world_pos[0], 100.0f + c.dx);
        put(kPlayer, GameObject::mode, c.mode);
        put(kPlayer, GameObject::sub_state, c.sub);
        put(kPlayerProbes, game::ObjProbeSet::contact, c.contact);
        put(w, Work::dropping, c.dropping ? 1 : 0);
        // The countdown of the drops: it falls to 4 only in the case that is still dropping, which
        // shows that the drops go on while the trigger waits.
        put(kObj, GameObject::kind_word, 5);
        find_player.returns(c.player ? kPlayer : 0u);
        // Events add up over the cases, so each one compares the difference.
        const size_t events = event.call_count();
        frame();
        EXPECT_EQ(sub(), c.sets_off ? Data::kBouncing : Data::kWaiting) << c.dx << " " << int{c.mode} << " " << c.sub;
        EXPECT_EQ(event.call_count() - events, c.sets_off ? 1u : 0u);
        EXPECT_EQ(get(shared(), Shared::active), c.sets_off ? 1 : 0);
        EXPECT_EQ(get(shared(), Shared::signal), c.sets_off ? 1 : 0);
        EXPECT_EQ(get(kObj, GameObject::kind_word), c.player && c.dropping ? 4 : 5) << "the drops run with a player";
        if (c.sets_off) {
            EXPECT_EQ(event.last_call().arg(0), 9u);
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0].id, 0x47190000u | 600);
            // The marker is at x 200 in both cases that set it off, with the player at 179.5 and
            // at 20.5, so its place does not depend on the player.
            EXPECT_EQ(made[0].x, 200.0f);
            EXPECT_EQ(made[0].y, 44.0f - 13.0f);
            EXPECT_EQ(made[0].z, 10.0f);
            EXPECT_EQ(listed.last_call().arg(0), kChildren);
        } else {
            EXPECT_TRUE(made.empty());
        }
    }
}

TEST_P(BouncingTriggerTest, EachBounceStepShowsItsPoseFromItsFirstFrame) {
    set_up();
    // Mirrors the fixture's step table, in which step i uses pose row i % 4.
    const auto pose_of = [](uint32_t step) { return step % 4; };
    // Step 0's pose is not shown before the first wrap; every step lasts 2.
    for (uint32_t call = 1; call <= 2 * Data::kBounceSteps + 2; call++) {
        caller.call(bouncing_trigger_bounce_frame, kObj);
        // Calls 1 and 2 are step 0, calls 3 and 4 step 1, and the two calls after a full round are
        // step 0 again.
        const uint32_t step = (call - 1) / 2 % Data::kBounceSteps;
        EXPECT_EQ(static_cast<uint32_t>(get(w, Work::step)), step) << call;
        EXPECT_EQ(get(w, Work::step_frames), static_cast<int32_t>((call - 1) % 2 + 1)) << call;
        const bool shown = call > 2;
        const float lift = shown ? 4.0f * static_cast<float>(pose_of(step)) : 0.0f;
        // The lift is taken from the resting height and not from the height before, so step 3 is
        // at 44 - 12 = 32 and errors cannot add up over the bounces.
        EXPECT_EQ(get(kObj, GameObject::local_pos[1]), shown ? 44.0f - lift : 44.0f) << call;
        if (shown) {
            EXPECT_EQ(get(kObj, GameObject::local_scale[0]), 1.0f + 0.25f * static_cast<float>(pose_of(step)));
        }
        // A bounce is counted when the steps wrap, on the first call of the new round.
        EXPECT_EQ(get(w, Work::bounces), call > 2 * Data::kBounceSteps ? 1 : 0) << call;
    }
}

TEST_P(BouncingTriggerTest, ALandingMakesAFlyerABurstASoundAndAShakeAndTheFirstStartsTheDrops) {
    offer_bursts();
    set_up();
    caller.call(bouncing_trigger_set_mode, kObj, 1u, uint32_t{Data::kBouncing}, 0u);
    // With the record inactive, a bouncing trigger would go at once and never land.
    put(shared(), Shared::active, 1);
    // The step before the landing, at its last frame.
    put(w, Work::step, static_cast<int32_t>(Data::kLandingStep) - 1);
    // Two frames are the full length of a step, so the next frame enters the landing step.
    put(w, Work::step_frames, 2);
    frame();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].id, 0x453C0000u | 600);
    EXPECT_EQ(made[0].x, 100.0f);
    EXPECT_EQ(made[0].y, 44.0f - 30.0f);
    EXPECT_EQ(made[0].z, 10.0f - 4.0f);
    // The flyer starts upwards, as height decreases in that direction.
    EXPECT_EQ(get(kChildren, GameObject::velocity[1]), -6.0f);
    EXPECT_EQ(sound.last_call().arg(0), 68u);
    EXPECT_EQ(get(game::Rumble::strength[0]), 30);
    EXPECT_EQ(get(game::Rumble::hold[0]), 10);
    EXPECT_EQ(get(game::Rumble::decay[0]), 9);
    ASSERT_EQ(bursts.size(), 1u);
    // Read after the frame, because the landing has set the height that the burst is placed from.
    const float y = get(kObj, GameObject::local_pos[1]);
    // The landing's pose (row 0) is unscaled.
    EXPECT_EQ(bursts[0], (std::vector<float>{0, 100.0f, y - 20.0f, 10.0f - 1.0f, 4.0f, 2.0f, 0, -2.0f, 0, 0}));
    EXPECT_EQ(get(w, Work::dropping), 1);
    EXPECT_EQ(get(kObj, GameObject::kind_word), Data::kFirstDropDelay);

    // A later landing does not start the drops again; with no effect
    // service offered its burst is skipped.
    mem().write<uint32_t>(kSlots + 4 * Data::kBurstSlot, ObjList::kEmpty);
    // With bounces already counted this is not the first landing, and dropping is cleared to show
    // that it stays so.
    put(w, Work::bounces, 3);
    put(w, Work::dropping, 0);
    put(w, Work::step, static_cast<int32_t>(Data::kLandingStep) - 1);
    put(w, Work::step_frames, 2);
    frame();
    // The flyer is made even though there is no service for the burst.
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(bursts.size(), 1u);
    EXPECT_EQ(get(w, Work::dropping), 0);
    // The seventh bounce done: it settles.
    put(w, Work::bounces, 7);
    frame();
    EXPECT_EQ(sub(), Data::kSettling);
    // The count is cleared on the way out, so a trigger that bounces again starts from 0.
    EXPECT_EQ(get(w, Work::bounces), 0);
    EXPECT_EQ(get(w, Work::settle), Data::kSettleFrames);
}

TEST_P(BouncingTriggerTest, SevenDropsComeAtTheKindsPace) {
    for (const auto& [kind, gap] :
         {std::pair{Data::kFastKind, 20}, std::pair{Data::kSlowKind, 121}, std::pair{Data::kLateKind, 121}}) {
        set_up(kind);
        made.clear();
        // The two values that the first landing leaves, written by hand so that the drops can run
        // without the bounces.
        put(w, Work::dropping, 1);
        put(kObj, GameObject::kind_word, Data::kFirstDropDelay);
        std::vector<int> at;
        // Long enough for the slowest kind, whose seventh drop comes on frame 73 + 6 * 121 = 799,
        // and for an eighth to show if there were one.
        for (int n = 1; n <= 2000; n++) {
            const size_t before = made.size();
            caller.call(bouncing_trigger_drop_frame, kObj);
            if (made.size() > before) at.push_back(n);
        }
        std::vector<int> expected;
        // The first drop comes on frame 73 for all three kinds, and only the gap depends on the
        // kind: the fast one drops on 73, 93 and so on up to 193.
        for (int i = 0; i < 7; i++) expected.push_back(73 + gap * i);
        EXPECT_EQ(at, expected) << std::hex << kind;
        EXPECT_EQ(get(w, Work::dropping), 0);
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made[0].id, 0x41150000u | 600);
        EXPECT_EQ(made[0].x, 100.0f);
        // The drops start 250 above the resting height, at -206.
        EXPECT_EQ(made[0].y, 44.0f - 250.0f);
        EXPECT_EQ(made[0].z, 10.0f - 3.0f);
    }
    // No free instance number, or no record: no drop, and nothing listed.
    for (const bool no_instance : {true, false}) {
        set_up();
        made.clear();
        // The value 1023 means that no number is free, and then object_create is not even called.
        instance.returns(no_instance ? 1023 : 600);
        refuse_create = !no_instance;
        const size_t listings = listed.call_count();
        caller.call(bouncing_trigger_make_drop, kObj);
        // A refused record was still asked for, so made counts one attempt, but a null object must
        // not reach the pending list.
        EXPECT_EQ(made.size(), no_instance ? 0u : 1u);
        EXPECT_EQ(listed.call_count(), listings);
    }
}

TEST_P(BouncingTriggerTest, ItSettlesOnItsNineteenthFrameThenWaitsForTheDrops) {
    offer_bursts();
    set_up();
    put(shared(), Shared::active, 1);
    caller.call(bouncing_trigger_set_mode, kObj, 1u, uint32_t{Data::kSettling}, 0u);
    // The bounce that normally loads this count is passed over, so the test loads it.
    put(w, Work::settle, Data::kSettleFrames);
    put(w, Work::dropping, 1);
    // Far more than the frames run here, so no drop falls due and the burst and the sound can only
    // come from settling.
    put(kObj, GameObject::kind_word, 1000);
    // Eighteen frames change nothing to be seen. The nineteenth hides the trigger, makes the burst
    // and moves on.
    for (int n = 1; n <= 18; n++) frame();
    EXPECT_EQ(sub(), Data::kSettling);
    EXPECT_TRUE(bursts.empty());
    frame();
    EXPECT_EQ(sub(), Data::kDropping);
    EXPECT_EQ(get(kObj, GameObject::hidden), 1);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0][3], 10.0f - 2.0f);
    EXPECT_EQ(sound.last_call().arg(0), 68u);
    frame();
    EXPECT_EQ(sub(), Data::kDropping) << "the drops are still coming";
    // Stands for the seventh drop, after which the next frame goes to the ending state and loads
    // its countdown.
    put(w, Work::dropping, 0);
    frame();
    EXPECT_EQ(sub(), Data::kEnding);
    EXPECT_EQ(get(kObj, GameObject::kind_word), Data::kEndFrames);
}

TEST_P(BouncingTriggerTest, TheEndWaitsForThePlayerThenHandsItOnAndGoes) {
    struct Case {
        bool active;
        uint32_t carried, count_record;
        bool hands_on;
    };
    // An active trigger hands the player on only when it carries nothing, and otherwise waits. One
    // whose record has ended goes without handing on or touching the count record.
    const Case cases[] = {
        {true, 0, kCountRecord, true},
        {true, 0, 0, true},  // no count record: nothing written through it
        {true, 0x80400000u, kCountRecord, false},
        {false, 0, kCountRecord, false},
    };
    for (const Case& c : cases) {
        set_up();
        caller.call(bouncing_trigger_set_mode, kObj, 1u, uint32_t{Data::kEnding}, 0u);
        // Two frames count this down, and the third is the first that can release the trigger.
        put(kObj, GameObject::kind_word, 2);
        put(shared(), Shared::active, c.active ? 1 : 0);
        put(kPlayerWork, game::ObjWork::carried_piece, c.carried);
        put(GameGlobals::kAddress, GameGlobals::count_record, c.count_record);
        put(kCountRecord, game::CountRecord::state, 0);
        // A mark in low memory that must come through every case unchanged, above all the one
        // where the count record is null.
        mem().write<uint32_t>(0x80000008u, 0x5A5A5A5Au);
        const size_t releases = release.call_count(), hands = hand_on.call_count();
        frame();
        frame();
        EXPECT_EQ(release.call_count(), releases) << "its frames first";
        frame();
        // There are two ways to go, by handing the player on or by finding the record inactive.
        // With a piece being carried neither applies, and the trigger stays.
        const bool released = c.hands_on || !c.active;
        EXPECT_EQ(release.call_count() - releases, released ? 1u : 0u);
        EXPECT_EQ(hand_on.call_count() - hands, c.hands_on ? 1u : 0u);
        EXPECT_EQ(get(kCountRecord, game::CountRecord::state), c.hands_on && c.count_record != 0 ? 2 : 0);
        EXPECT_EQ(mem().read<uint32_t>(0x80000008u), 0x5A5A5A5Au);
        if (c.hands_on) {
            EXPECT_EQ(hand_on.last_call().arg(0), kPlayer);
            EXPECT_EQ(event.last_call().arg(0), 18u);
            // Clearing the record is what makes the other triggers go, as the next test shows.
            EXPECT_EQ(get(shared(), Shared::active), 0);
        }
    }
}

TEST_P(BouncingTriggerTest, OnceTheSharedRecordHasEndedEveryTriggerPastWaitingGoes) {
    // The ending state is not in the list because the test before covers it with an inactive
    // record.
    for (uint8_t s : {Data::kWaiting, Data::kBouncing, Data::kSettling, Data::kDropping}) {
        set_up();
        caller.call(bouncing_trigger_set_mode, kObj, 1u, uint32_t{s}, 0u);
        put(shared(), Shared::active, 0);
        // A running drop countdown serves as the sign of work done: it falls from 5 to 4 for the
        // waiting trigger and stays 5 for one that goes.
        put(w, Work::dropping, 1);
        put(kObj, GameObject::kind_word, 5);
        // Far out of reach, so that the waiting trigger is not set off and stays in its state.
        put(kPlayer, GameObject::world_pos[0], 1000.0f);
        const size_t releases = release.call_count();
        frame();
        const bool goes = s != Data::kWaiting;
        EXPECT_EQ(release.call_count() - releases, goes ? 1u : 0u) << int{s};
        if (goes) {
            EXPECT_EQ(release.last_call().arg(0), kObj);
        }
        EXPECT_EQ(get(kObj, GameObject::kind_word), goes ? 5 : 4) << "a trigger that goes runs nothing else";
    }
}

// The second address is 0x25FC0 above the first, which shows whether the code and its tables work
// from the place they were loaded at.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, BouncingTriggerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
