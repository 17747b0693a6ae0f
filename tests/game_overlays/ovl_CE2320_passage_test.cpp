// The opening and closing passage at its link address and elsewhere: its
// init and queue, the wait for the player, the scale and colour steps of
// its opening and closing, the passing of the queue with the countdown
// after it, and the hand-over of one object.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/passage.h"
#include "game/records/spawn_points.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::PopList;
using zadove::test::FakeFunction;
using D = game::PassageOverlay;

// Runs the passage's routines one call at a time against hand-written memory and checks the fields
// they leave behind. The fixture loads the overlay at the tested base, writes its state table and
// tuning values, and replaces the services it calls with fakes. A test fills the queue, calls
// init, then calls a state routine directly, one call standing for one frame. The work record at
// kWork carries the queue, its count, the object just taken out and the wait counter from one
// state to the next.
constexpr uint32_t kRom = 0xCE2320, kLink = 0x805ABB90;
constexpr uint32_t kObj = 0x80300000, kWork = 0x80310000, kGfx = 0x80302000;
constexpr uint32_t kPlayer = 0x80304000, kOther = 0x80305000, kThird = 0x80306000;
constexpr uint32_t kRoutine = 0x80702000;

// The parameter is the address the overlay is loaded at. Table and constant writes have to go
// through base, while the objects and the work record stay at fixed addresses in both runs.
class PassageTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Twelve distinct made-up addresses, so that a routine read back from an object tells
        // which table entry it came from. They are compared and not called: the tests call the
        // state routines by name.
        for (uint32_t i = 0; i < 12; i++) word(D::kStateRoutines + 4 * i, kRoutine + 0x10 * i);
        // The steps, the arrival scale and the depths are sums of powers of two, so adding them is
        // exact in float and the tests can compare with EXPECT_EQ instead of a tolerance.
        const std::pair<uint32_t, float> values[] = {
            {D::kDepthThreshold, 10.0f}, {D::kNearDepth, -5.0f}, {D::kFarDepth, 25.0f},   {D::kArrivalScale, 0.25f},
            {D::kOpenStepX, 0.5f},       {D::kOpenStepY, 0.25f}, {D::kCloseStepY, -0.5f}, {D::kCloseStepX, -0.25f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::world_pos, {120.0f, 60.0f, 4.0f})
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        make<GameObject>(kPlayer).set(GameObject::id, uint32_t{game::ObjId::kPlayerKind} << 16);
        make<GameObject>(kOther).set(GameObject::id, 0x41000000u);
        make<GameObject>(kThird).set(GameObject::id, 0x41000001u);
        // Besides returning the record, the fake stores it in the object's work field, which the
        // later states read.
        replace<object_work_alloc>("work memory").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
            game::ret(ctx, kWork);
        });
        // Plays the part of the collecting service: it copies queued into the slots but counts
        // just the non-zero entries. A zero therefore leaves a hole, and {kOther, 0, kThird} fills
        // three slots with a count of 2.
        collect = &replace<stage_room_collect_for_arrival>("collect").does([this](uint8_t* rdram, zadove_context*) {
            int16_t n = 0;
            for (uint32_t i = 0; i < queued.size(); i++) {
                wr<uint32_t>(rdram, kWork + PopList::kSlots + 4 * i, queued[i]);
                n = static_cast<int16_t>(n + (queued[i] != 0 ? 1 : 0));
            }
            PopList::count.set(rdram, kWork, n);
        });
        detach = &replace<object_detached_add>("detach").returns(1);
        restore = &replace<player_linked_objects_restore>("hand-over preparation");
        sound = &replace<sound_request_effect>("sound");
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    void init() { caller.call(passage_init, kObj); }
    // The state table has six entries for mode 0 before those of mode 1, so sub-state s of mode 1
    // is entry 6 + s. Sub-state 1, for example, must give kRoutine + 0x70.
    void expect_sub(uint32_t sub) {
        EXPECT_EQ(get(kObj, GameObject::mode), 1);
        EXPECT_EQ(get(kObj, GameObject::sub_state), sub);
        EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine + 0x10 * (6 + sub));
    }
    uint32_t base = 0;
    std::vector<uint32_t> queued;
    FakeFunction *collect = nullptr, *detach = nullptr, *restore = nullptr, *sound = nullptr;
};

TEST_P(PassageTest, InitQueuesTheLinkedObjectsAndWaits) {
    EXPECT_EQ(call_u32(passage_entry, 0u), base + 0x498);
    queued = {kOther, kPlayer};
    // Cleared first, so that the 1 read after init must have been written by it.
    put(game::ObjectRun::change_flag, 0);
    init();
    EXPECT_EQ(get(kObj, GameObject::work), kWork);
    ASSERT_EQ(collect->call_count(), 1u);
    EXPECT_EQ(collect->last_call().arg(0), kObj);
    EXPECT_EQ(collect->last_call().arg(1), kWork);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kDrawFlags);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 0);
    // Init installs the wait routine itself; had it gone through the table, one of the made-up
    // addresses would be here.
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<passage_state_wait>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);

    // Waiting: one object a frame comes out of the queue; only the player
    // is kept, and the passage opens for it.
    caller.call(passage_state_wait, kObj);
    EXPECT_EQ(get(kWork, PopList::popped_player), 0u) << "not the player: dropped";
    EXPECT_EQ(get(kWork, PopList::count), 1);
    caller.call(passage_state_wait, kObj);
    EXPECT_EQ(get(kWork, PopList::popped_player), kPlayer);
    // Set by hand so the next call has something to clear: opening must show the passage as well
    // as give it the arrival scale.
    put(kObj, GameObject::hidden, 1);
    caller.call(passage_state_wait, kObj);
    expect_sub(1);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kObj, GameObject::local_scale[0]), 0.25f);
    EXPECT_EQ(get(kObj, GameObject::local_scale[1]), 0.25f);

    // No work memory: the passage goes.
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // This replacement returns 0 without touching the object, whose work field still holds kWork
    // from the first init. The zero expected below must therefore come from init itself.
    replace<object_work_alloc>("no work memory").returns(0);
    // Cleared so that a zero afterwards proves init stopped before it set any state.
    put(kObj, GameObject::state_routine, 0u);
    init();
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::work), 0u);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
}

TEST_P(PassageTest, ScalesStopExactlyAtTheirLimitsAndTheColourStaysInRange) {
    init();
    struct Case {
        const char* what;
        zadove_func_ptr routine;
        uint32_t sub;
        uint32_t axis;
        float scale, after;
        uint8_t colour, colour_after;
        uint32_t sub_after;
    };
    // A scale moves on to the next sub-state once it has gone past its limit, not on reaching it:
    // 1.25 + 0.25 = 1.5 stays in sub-state 2, while 1.375 + 0.25 = 1.625 is cut to 1.5 and goes to
    // 3. Closing is cut at 0.1 in the same way. The colour moves by 16 and is held to 0..255, so
    // 250 gives 255 and 10 gives 0.
    const Case cases[] = {
        {"opening x", passage_state_open_x, 1, 0, 0.75f, 1.25f, 100, 116, 1},
        {"opening x past", passage_state_open_x, 1, 0, 1.25f, 1.5f, 250, 255, 2},
        {"opening y at the limit", passage_state_open_y, 2, 1, 1.25f, 1.5f, 100, 116, 2},
        {"opening y past", passage_state_open_y, 2, 1, 1.375f, 1.5f, 100, 116, 3},
        {"closing y past", passage_state_close_y, 4, 1, 0.5f, 0.1f, 10, 0, 5},
        {"closing x", passage_state_close_x, 5, 0, 1.0f, 0.75f, 100, 84, 5},
        {"closing x past", passage_state_close_x, 5, 0, 0.25f, 0.1f, 100, 84, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        caller.call(passage_set_state, kObj, 1u, c.sub);
        put(kObj, GameObject::hidden, 0);
        put(kObj, GameObject::local_scale[c.axis], c.scale);
        // The axis is 0 or 1, so 1 - axis is the other one. It gets a value of its own to show
        // that the routine leaves it alone.
        put(kObj, GameObject::local_scale[1 - c.axis], 0.75f);
        // The first three components get 0x33 and the fourth the case's colour. All four must end
        // at the fourth's new value, so a routine that stepped each component by itself would
        // fail.
        for (uint32_t i = 0; i < 4; i++) put(kGfx, game::ObjGfx::prim_colour[i], uint8_t{0x33});
        put(kGfx, game::ObjGfx::prim_colour[3], c.colour);
        caller.call(c.routine, kObj);
        EXPECT_EQ(get(kObj, GameObject::local_scale[c.axis]), c.after);
        EXPECT_EQ(get(kObj, GameObject::local_scale[1 - c.axis]), 0.75f);
        for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(get(kGfx, game::ObjGfx::prim_colour[i]), c.colour_after) << i;
        expect_sub(c.sub_after);
        EXPECT_EQ(get(kObj, GameObject::hidden), c.sub == 5 && c.sub_after == 0 ? 1 : 0) << "hidden once closed";
    }
}

TEST_P(PassageTest, PassingHandsEachOverThenCountsDownByHalvesAndCloses) {
    // The hole in the middle must cost no frame and hand nothing over.
    queued = {kOther, 0u, kThird};
    init();
    caller.call(passage_set_state, kObj, 1u, 3u);
    put(kWork, PopList::popped_player, kPlayer);  // the player that opened it
    std::vector<uint32_t> handed;
    // Replaces the plain success of SetUp with one that also records the order. It has to return 1
    // still, since a 0 would leave the same object waiting on the following frame.
    detach->does([&handed](uint8_t* rdram, zadove_context* ctx) {
        handed.push_back(game::arg_u32(rdram, ctx, 0));
        game::ret(ctx, 1);
    });
    std::vector<uint32_t> waits;
    // The cap of 30 ends the loop if the passage never leaves sub-state 3. The expected run takes
    // 14 frames: five to hand over three objects, eight to halve 192 down to 0, and one more that
    // finds 0 and starts closing.
    for (int frame = 0; frame < 30 && get(kObj, GameObject::sub_state) == 3; frame++) {
        caller.call(passage_state_pass, kObj);
        waits.push_back(get(kWork, PopList::wait_counter));
    }
    EXPECT_EQ(handed, (std::vector<uint32_t>{kPlayer, kOther, kThird}));
    // The player at once, then each queued one the frame after it is taken;
    // after the last, 192 halved down to 0, and closing.
    EXPECT_EQ(waits, (std::vector<uint32_t>{192, 0, 192, 0, 192, 96, 48, 24, 12, 6, 3, 1, 0, 0}));
    expect_sub(4);
    EXPECT_EQ(get(kWork, PopList::count), 0);
}

TEST_P(PassageTest, AHandOverPlacesTheObjectAtItsNewDepth) {
    init();
    struct Case {
        float passage_z, depth;
    };
    // The threshold is 10: a passage at 4 sends the object to the near depth, -5, and one exactly
    // at 10 already counts as beyond it and gives 25.
    for (const Case& c : {Case{4.0f, -5.0f}, Case{10.0f, 25.0f}}) {
        SCOPED_TRACE(c.passage_z);
        put(kObj, GameObject::world_pos[2], c.passage_z);
        put(kOther, GameObject::hidden, 1);
        put(kWork, PopList::popped_player, kOther);
        caller.call(passage_hand_over, kObj, kWork, kOther);
        EXPECT_EQ(get(kOther, GameObject::local_pos[0]), 120.0f);
        EXPECT_EQ(get(kOther, GameObject::local_pos[1]), 60.0f);
        EXPECT_EQ(get(kOther, GameObject::local_pos[2]), c.depth);
        EXPECT_EQ(get(kOther, GameObject::world_pos[2]), c.depth) << "its world place refreshed";
        EXPECT_EQ(get(kOther, GameObject::hidden), 0);
        EXPECT_EQ(get(kOther, GameObject::motion_routine), game::address_of<motion_standard>());
        EXPECT_EQ(restore->last_call().arg(0), kOther);
        EXPECT_EQ(get(kWork, PopList::popped_player), 0u);
        EXPECT_EQ(get(kWork, PopList::wait_counter), D::kHandOverWait);
        EXPECT_EQ(sound->last_call().arg(0), D::kHandOverSound);
        EXPECT_EQ(sound->last_call().arg(1), 0u);
    }
    // Not detached: nothing happens, and it is tried again next frame.
    detach->returns(0);
    // The successful hand-overs above left a routine here, so it is cleared to show that a refused
    // one writes nothing.
    put(kOther, GameObject::motion_routine, 0u);
    put(kWork, PopList::popped_player, kOther);
    put(kWork, PopList::wait_counter, 0u);
    caller.call(passage_set_state, kObj, 1u, 3u);
    caller.call(passage_state_pass, kObj);
    caller.call(passage_state_pass, kObj);
    // Two from the cases above and one from each of the two frames, which shows the retry.
    EXPECT_EQ(detach->call_count(), 4u);
    EXPECT_EQ(get(kWork, PopList::popped_player), kOther);
    EXPECT_EQ(get(kOther, GameObject::motion_routine), 0u);
}

// Runs each test twice. At 0x80600000 the overlay lies 0x54470 above its link address, so a
// pointer that was not relocated would miss the values written through base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PassageTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
