// The dropping block and the arc pendulum at their link address and
// elsewhere: inits that go without work memory or a rope, the block's climb,
// fall and rebounds, the turn at the end of each pose loop, the swing, and
// who gets hurt.
#include <bit>
#include <tuple>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hanging_hazards.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::ArcPendulumWork;
using game::BlockRopeWork;
using game::GameGlobals;
using game::GameObject;
using game::HazardPoseStep;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::PendulumRopeWork;
using game::ProbeHeader;
using game::StageDesc;
using game::StageDescSet;
using zadove::test::FakeFunction;
using Overlay = game::HangingHazardOverlay;

// kRom picks the overlay to load and kLink is the first of the two load addresses in the list at
// the end.
constexpr uint32_t kRom = 0xC20AA0, kLink = 0x804C1770;
// Fixed addresses in emulated memory stand in for objects a real stage would allocate, so a test
// can compare a stored pointer with a constant. kObj is the hazard under test, whichever of the
// two kinds that is.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kWork = 0x80300800, kRope = 0x80301000, kRopeWork = 0x80302000;
constexpr uint32_t kPlayer = 0x80304000, kStage = 0x80305000, kFrames = 0x80306000, kOther = 0x80309400;

// The parameter is the load address, so each test body runs once per address. Expectations on
// overlay data are written as base plus an offset, which fails if the code keeps an address from
// one fixed load place.
class HangingHazardTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // The fakes are kept as pointers because tests change their results and read their call
    // records after SetUp. Their counts add up over a whole test, so loops compare with a count
    // taken before the call.
    FakeFunction* alloc = nullptr;
    FakeFunction* destroy = nullptr;
    FakeFunction* instance = nullptr;
    FakeFunction* create = nullptr;
    FakeFunction* attach = nullptr;
    FakeFunction* list = nullptr;

    void SetUp() override {
        base = GetParam();
        // A fatal failure here keeps the test body from running, so no test calls into an overlay
        // that is not loaded.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // By default the three calls an init depends on all succeed: work memory, a free instance
        // number and a new object. A test that wants a failure overrides one of them.
        alloc = &replace<object_work_alloc>("work").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        instance = &replace<kind_free_instance_number>("instance").returns(0x203);
        create = &replace<object_create>("create").returns(kRope);
        attach = &replace<object_child_attach>("attach");
        list = &replace<object_category_lists_register>("category lists");
        // hidden starts at 1 so that the init's clearing of it can be seen.
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::hidden, 1);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        // The rope's id_low starts with just its top six bits set. The block's init has to keep
        // them and fill in the low ten: 0xFC00 with number 0x203 gives 0xFE03.
        make<GameObject>(kRope).set(GameObject::id_low, 0xFC00).set(GameObject::work, kRopeWork);
        // Block: variant 1 counts down to the climb (2), 0 to the fall (3).
        const uint32_t states = base + Overlay::kBlockStates + Overlay::kBlockStateRow;
        // A slot's position in this row is the sub_state value that selects it. The cycle test
        // walks them in the order 1, 2, 0, 3, 4 and back to 1.
        wr<uint32_t>(rdram(), states + 0, game::address_of<hanging_hazard_block_wait_then_climb>());
        wr<uint32_t>(rdram(), states + 4, game::address_of<hanging_hazard_block_wait_then_fall>());
        wr<uint32_t>(rdram(), states + 8, game::address_of<hanging_hazard_block_state_climb>());
        wr<uint32_t>(rdram(), states + 12, game::address_of<hanging_hazard_block_state_fall>());
        wr<uint32_t>(rdram(), states + 16, game::address_of<hanging_hazard_block_state_rebound>());
        wr<uint32_t>(rdram(), base + Overlay::kPendulumStates + 4,
                     game::address_of<hanging_hazard_pendulum_state_swing>());
        // One descriptor array for every variant: n gives facing n and a
        // falling target of 8 by steps of 1.
        constexpr uint32_t kMotions = 0x80307000;
        // All five pointers lead to the same array, so a test's result does not depend on which
        // variant an init picks.
        for (uint32_t v = 0; v < 5; v++) wr<uint32_t>(rdram(), base + Overlay::kBlockMotions + 4 * v, kMotions);
        wr<uint32_t>(rdram(), base + Overlay::kPendulumMotions, kMotions);
        for (uint32_t n = 0; n < 2; n++) {
            // Descriptors are 44 bytes apart. Descriptor 1 differs from descriptor 0 just in this
            // facing, which is how the turn test tells that the second one was taken.
            wr<int32_t>(rdram(), kMotions + 44 * n + 4, static_cast<int32_t>(n));
            wr<float>(rdram(), kMotions + 44 * n + 12, 8.0f);
            wr<float>(rdram(), kMotions + 44 * n + 24, 1.0f);
        }
        for (uint32_t entries : {Overlay::kBlockEntries, Overlay::kPendulumEntries}) {
            const uint32_t routine = entries == Overlay::kBlockEntries
                                         ? game::address_of<hanging_hazard_block_pose_start>()
                                         : game::address_of<hanging_hazard_pendulum_pose_start>();
            // Here and in the next line the third and fourth words of the entry are filled: the
            // routine that starts the pose and the table of frame numbers.
            wr<uint32_t>(rdram(), base + entries + 8, routine);
            wr<uint32_t>(rdram(), base + entries + 12, kFrames);
        }
        // The frame numbers start at 100 so that a frame_id shows which step it came from: 103 is
        // step 3, 100 is step 0, and an untouched small value stands out.
        for (uint32_t i = 0; i < 16; i++) wr<uint16_t>(rdram(), kFrames + 2 * i, static_cast<uint16_t>(100 + i));
        // Steps 0..13 of 2 frames each, step index 13 - record.
        for (uint32_t steps : {Overlay::kBlockSteps, Overlay::kPendulumSteps})
            for (uint32_t r = 0; r <= HazardPoseStep::kLast; r++) {
                // A record is 8 bytes, the step first and then its length in frames. The steps run
                // backwards, so moving on one record lowers the step by one.
                wr<int32_t>(rdram(), base + steps + 8 * r, static_cast<int32_t>(13 - r));
                wr<uint32_t>(rdram(), base + steps + 8 * r + 4, 2u);
            }
        // This limit is compared with a squared distance, so 100 means a range of 10 units.
        wr<float>(rdram(), base + Overlay::kHearing, 100.0f);
        // Both this factor and the next are negative because y grows downwards: a falling block
        // has a positive speed, and the product sends it up again.
        wr<float>(rdram(), base + Overlay::kImpactFactor, -0.5f);
        wr<float>(rdram(), base + Overlay::kReboundFactor, -0.25f);
        wr<float>(rdram(), base + Overlay::kSineFactor, -0.1f);
        wr<float>(rdram(), base + Overlay::kStartSpeed, 2.0f);
        StageDescSet::current.set(rdram(), GameGlobals::stage_descs.at(GameGlobals::kAddress), kStage);
        make<StageDesc>(kStage).set(StageDesc::step_factor_x, 1.0f).set(StageDesc::step_factor_y, 0.5f);
    }

    zadove::test::Record<GameObject> obj() { return record<GameObject>(kObj); }
    // One game frame for the block: the state routine stored in the object runs first, then the
    // speed it left is added to the height. The frame counts in the cycle test depend on this
    // order, since a state sees a move one frame after setting its speed.
    void frame() {
        caller.call_addr(obj().get(GameObject::state_routine), kObj);
        // The default motion's part that matters here.
        obj().set(GameObject::local_pos, 1, obj().get(GameObject::local_pos, 1) + obj().get(GameObject::velocity, 1));
    }
};

TEST_P(HangingHazardTest, EntryServesTheTwoKinds) {
    // The overlay's entry sits at its first address. It takes a pointer to a 16-bit kind and gives
    // back that kind's init, or 0 for a kind it does not serve, such as 0x4121, the block's rope.
    for (auto [kind, init] :
         {std::tuple{0x411Fu, game::address_of<hanging_hazard_block_init>()},
          std::tuple{0x4120u, game::address_of<hanging_hazard_pendulum_init>()}, std::tuple{0x4121u, 0u}}) {
        wr<uint16_t>(rdram(), 0x80308000, static_cast<uint16_t>(kind));
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80308000u)), init) << std::hex << kind;
    }
}

TEST_P(HangingHazardTest, BlockInitHangsItFromItsRope) {
    // The height must end up in the work memory as the rest height, the 9 must be cleared, and
    // frame 3 must be read as the starting step before frame_id is overwritten.
    obj().set(GameObject::local_pos, 1, 40.0f).set(GameObject::kind_word, 9).set(GameObject::frame_id, 3);
    caller.call(hanging_hazard_block_init, kObj);
    EXPECT_EQ(destroy->call_count(), 0u);
    // Eight bytes hold the rest height as a float at 0 and a halfword at 4, which the pose loop
    // test reads.
    EXPECT_EQ(alloc->last_call().arg(1), 8u);
    EXPECT_FLOAT_EQ(rd<float>(rdram(), kWork), 40.0f);
    EXPECT_EQ(obj().get(GameObject::mode), 1);
    EXPECT_EQ(obj().get(GameObject::sub_state), 1);
    EXPECT_EQ(obj().get(GameObject::state_routine), game::address_of<hanging_hazard_block_wait_then_fall>());
    EXPECT_EQ(obj().get(GameObject::kind_word), 0);
    EXPECT_EQ(obj().get(GameObject::hidden), 0);
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + Overlay::kBlockGraphics);
    EXPECT_EQ(record<ProbeHeader>(kHeader).get(ProbeHeader::contact_routine),
              game::address_of<hanging_hazard_block_contact>());
    // The id joins the rope's kind 0x4121 in the upper half with the instance number 0x203 in the
    // lower half.
    EXPECT_EQ(create->last_call().arg(0), 0x41210203u);
    EXPECT_EQ(create->last_call().arg(1), 0u);
    // The position arrives as raw float bits, hence the bit casts: the rope is placed 24 units
    // above the block's origin.
    EXPECT_EQ(create->last_call().arg(2), std::bit_cast<uint32_t>(-24.0f));
    EXPECT_EQ(create->last_call().arg(3), std::bit_cast<uint32_t>(0.01f));
    EXPECT_EQ(record<GameObject>(kRope).get(GameObject::id_low), 0xFE03);
    EXPECT_EQ(attach->last_call().arg(1), kRope);
    // It is the rope that goes into the category lists, not the block. The pendulum's init makes
    // no such call.
    EXPECT_EQ(list->last_call().arg(0), kRope);
    // The entry's start routine, then the step taken from the pose as it was.
    const uint32_t block = GameObject::step_block.at(kObj);
    EXPECT_EQ(rd<uint32_t>(rdram(), ObjStepBlock::routine.at(block)),
              game::address_of<hanging_hazard_block_pose_step>());
    // Step 3 comes from the old frame_id, and the frame table then turns it into 103. Taking the
    // step after the new frame was stored would give another number.
    EXPECT_EQ(rd<int32_t>(rdram(), ObjStepBlock::step.at(block)), 3);
    EXPECT_EQ(obj().get(GameObject::frame_id), 103);
}

TEST_P(HangingHazardTest, InitsGoWithoutWorkOrRope) {
    enum Fault { kNoWork, kNoInstance, kNoObject };
    for (auto init : {hanging_hazard_block_init, hanging_hazard_pendulum_init})
        for (Fault fault : {kNoWork, kNoInstance, kNoObject}) {
            // All three results are set again on each pass, so just one fault is active at a time
            // and nothing is left over from the pass before.
            alloc->returns(fault == kNoWork ? 0 : kWork);
            // 1023 is the answer that means no number is free, so it must not be built into an id.
            instance->returns(fault == kNoInstance ? 1023 : 0x203);
            create->returns(fault == kNoObject ? 0 : kRope);
            const size_t before = destroy->call_count(), attached = attach->call_count();
            // A stale pointer is planted so the test can tell that a failed allocation stores 0
            // over it instead of leaving the old value.
            obj().set(GameObject::work, 0x1234u);
            caller.call(init, kObj);
            EXPECT_EQ(destroy->call_count(), before + 1) << fault;
            EXPECT_EQ(attach->call_count(), attached) << fault;
            if (fault == kNoWork) {
                EXPECT_EQ(obj().get(GameObject::work), 0u);
            }
        }
    EXPECT_EQ(list->call_count(), 0u);
}

TEST_P(HangingHazardTest, BlockClimbsFallsAndReboundsThroughItsCycle) {
    // Without a player no sound is requested, so the sound routines need no fakes in this test.
    replace<player_find>("player").returns(0);
    caller.call(hanging_hazard_block_init, kObj);  // rest height 0
    frame();                                       // countdown 0: the climb starts at once
    EXPECT_EQ(obj().get(GameObject::sub_state), 2);
    // The counter rises once per frame run. When the state changes, the loop condition fails
    // before the increment, so frames is the exact number of climbing frames. The 1000 limit stops
    // a block that never leaves the state.
    int frames = 0;
    while (obj().get(GameObject::sub_state) == 2 && frames++ < 1000) frame();
    // After 224 frames the block is at -112, which is not yet above the limit. Frame 225 takes it
    // to -112.5, and frame 226 sees that and changes state.
    EXPECT_EQ(frames, 226);  // -0.5 a frame until above 112
    EXPECT_EQ(obj().get(GameObject::sub_state), 0);
    // kind_word serves as the wait's countdown here and as the number of rebounds left in state 4,
    // so its meaning depends on sub_state.
    EXPECT_EQ(obj().get(GameObject::kind_word), 100);
    // A wait changes state on the frame that finds the count at 0, so a count of 100 takes 101
    // frames.
    for (int i = 0; i <= 100; i++) frame();
    EXPECT_EQ(obj().get(GameObject::sub_state), 3);
    record<GameObject>(kRope).set(GameObject::kind_code, 0x4121);
    // The attach call is a fake, so the test links the rope itself. Using slot 3 with the earlier
    // ones empty makes the block search its children by kind.
    obj().set(GameObject::children, 3, kRope);
    frames = 0;
    while (obj().get(GameObject::sub_state) == 3 && frames++ < 1000) frame();
    EXPECT_EQ(obj().get(GameObject::sub_state), 4);
    EXPECT_EQ(obj().get(GameObject::kind_word), 3);
    // The impact reaches the rope through the rope's own work memory. These are the two fields
    // from which the rope's quiver is worked out.
    EXPECT_FLOAT_EQ(BlockRopeWork::amplitude.get(rdram(), kRopeWork), 16.0f);
    EXPECT_FLOAT_EQ(BlockRopeWork::frames_left.get(rdram(), kRopeWork), 90.0f);
    EXPECT_LT(obj().get(GameObject::velocity, 1), 0.0f);  // bounced
    // Three rebounds, each counted coming down past the rest height.
    std::vector<int32_t> counts;
    for (int i = 0; i < 2000 && obj().get(GameObject::sub_state) == 4; i++) {
        const int32_t before = obj().get(GameObject::kind_word);
        frame();
        if (obj().get(GameObject::kind_word) != before) counts.push_back(obj().get(GameObject::kind_word));
    }
    // The 50 is not a rebound: once the count has reached 0 the block returns to state 1, and
    // kind_word takes the length of the next wait.
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 1, 0, 50}));
    EXPECT_EQ(obj().get(GameObject::sub_state), 1);
}

TEST_P(HangingHazardTest, ReboundsCountOnlyGoingDown) {
    caller.call(hanging_hazard_block_init, kObj);
    // The state is entered directly, without the climb and the fall. The rest height is 0 from the
    // init above.
    caller.call(hanging_hazard_block_set_state, kObj, 1, 4, 0);
    // At 5 the block is already below its rest height, so the direction of its speed is all that
    // decides whether a rebound is counted.
    obj().set(GameObject::kind_word, 2).set(GameObject::local_pos, 1, 5.0f);
    obj().set(GameObject::velocity, 1, -4.0f);  // rising: -3 after the step
    caller.call(hanging_hazard_block_state_rebound, kObj);
    EXPECT_EQ(obj().get(GameObject::kind_word), 2);
    // The routine is called without the motion, so the height is still 5. The step of 1 brings the
    // speed from -1 to 0, and 0 belongs to the downward side.
    obj().set(GameObject::velocity, 1, -1.0f);  // 0 after the step counts
    caller.call(hanging_hazard_block_state_rebound, kObj);
    EXPECT_EQ(obj().get(GameObject::kind_word), 1);
}

TEST_P(HangingHazardTest, ImpactSoundOnlyWithinHearing) {
    FakeFunction& player = replace<player_find>("player");
    FakeFunction& pan = replace<sound_args_pan>("pan").returns(0x800F95B0);
    FakeFunction& sound = replace<sound_request_effect>("sound");
    make<GameObject>(kPlayer).set(GameObject::world_pos, 0, 6.0f).set(GameObject::world_pos, 1, 8.0f);
    obj().set(GameObject::screen_x, 30).set(GameObject::screen_y, 40);
    // With the player at (6, 8), x = 0 gives 36 + 64 = 100, which equals the limit and is not
    // heard. x = 0.5 gives 30.25 + 64 = 94.25 and is heard. Without a player there is no sound at
    // any distance.
    for (auto [who, x, heard] :
         {std::tuple{0u, 0.0f, false}, std::tuple{kPlayer, 0.0f, false}, std::tuple{kPlayer, 0.5f, true}}) {
        player.returns(who);
        obj().set(GameObject::world_pos, 0, x);
        const size_t before = sound.call_count();
        caller.call(hanging_hazard_block_sound, kObj, 0x6C);
        EXPECT_EQ(sound.call_count(), before + (heard ? 1 : 0)) << x;
    }
    EXPECT_EQ(sound.last_call().arg(0), 0x6Cu);
    EXPECT_EQ(sound.last_call().arg(1), 0x800F95B0u);
    // The pan is worked out from the block's screen position, not from its place in the world.
    EXPECT_EQ(pan.last_call().arg(0), 30u);
    EXPECT_EQ(pan.last_call().arg(1), 40u);
}

TEST_P(HangingHazardTest, PoseLoopWrapsAndTurnsRound) {
    caller.call(hanging_hazard_block_init, kObj);
    wr<uint32_t>(rdram(), base + Overlay::kBlockSteps + 4, 0u);  // ends after one frame
    const uint32_t block = GameObject::step_block.at(kObj);
    std::vector<int32_t> steps;
    // -1 means no turn so far. It also ends the loop at the first turn, and the limit of 40 leaves
    // room beyond the expected 26.
    int turned_at = -1;
    for (int i = 0; i < 40 && turned_at < 0; i++) {
        const int32_t facing = obj().get(GameObject::pose);
        caller.call(hanging_hazard_block_step_and_turn, kObj);
        // The step is stored before the turn is looked for, so the list also holds the frame on
        // which the wrap happens.
        steps.push_back(rd<int32_t>(rdram(), ObjStepBlock::step.at(block)));
        if (obj().get(GameObject::pose) != facing) turned_at = i;
    }
    // Frame 0 ends the first record and gives step 12. Two frames per step then bring step 0 at
    // frame 24, it stays through frame 25, and frame 26 wraps.
    EXPECT_EQ(turned_at, 26);  // 1 + 13 x 2 frames, then the wrap
    EXPECT_EQ(steps[0], 12);
    EXPECT_EQ(steps[25], 0);
    EXPECT_EQ(steps[26], 0);  // the wrap leaves the step
    EXPECT_EQ(rd<int16_t>(rdram(), kWork + 4), 0);
    // The turn moves on to motion descriptor 1 and takes its facing, which SetUp made 1.
    EXPECT_EQ(obj().get(GameObject::pose), 1);
    EXPECT_EQ(obj().get(GameObject::motion_index), 1);
    EXPECT_EQ(obj().get(GameObject::frame_id), 100);
}

TEST_P(HangingHazardTest, PendulumSwingsAndTurnsItsRope) {
    // Fixed results make the expected speeds plain arithmetic, whatever angle the routine passes
    // in.
    replace<angle_sine>("sine").returns_f(0.5f);
    replace<angle_cosine>("cosine").returns_f(0.8f);
    obj().set(GameObject::local_pos, 0, 10.0f).set(GameObject::local_pos, 1, 20.0f).set(GameObject::pose, 1);
    caller.call(hanging_hazard_pendulum_init, kObj);
    EXPECT_EQ(alloc->last_call().arg(1), ArcPendulumWork::kSize);
    EXPECT_EQ(create->last_call().arg(0), 0x41220203u);
    EXPECT_EQ(create->last_call().arg(2), 0u);
    // The pendulum had pose 1 on entry, so a 0 here shows that the rope does not get that older
    // pose.
    EXPECT_EQ(record<GameObject>(kRope).get(GameObject::pose), 0);  // the init faced it 0
    EXPECT_EQ(list->call_count(), 0u);
    EXPECT_EQ(obj().get(GameObject::state_routine), game::address_of<hanging_hazard_pendulum_state_swing>());
    EXPECT_EQ(record<ProbeHeader>(kHeader).get(ProbeHeader::contact_routine),
              game::address_of<hanging_hazard_pendulum_contact>());
    // The pendulum is moved 2 units off the x it had at the init, to show that the speed makes up
    // for the distance from the starting point.
    obj().set(GameObject::local_pos, 0, 12.0f);
    obj().set(GameObject::children, 0, kOther).set(GameObject::children, 1, kRope);  // not a rope, then the rope
    make<GameObject>(kOther).set(GameObject::kind_code, 0x4121);
    record<GameObject>(kRope).set(GameObject::kind_code, 0x4122);
    caller.call(hanging_hazard_pendulum_state_swing, kObj);
    EXPECT_FLOAT_EQ(rd<float>(rdram(), kWork), 2.0f);
    EXPECT_FLOAT_EQ(obj().get(GameObject::local_rot, 2), 2.0f);
    // The speed is the way from the present x to the point on the arc: 115 + 10 - 12 = 113. An
    // error in position is therefore made good by the next move instead of adding up.
    EXPECT_FLOAT_EQ(obj().get(GameObject::velocity, 0), 0.5f * 230.0f + 10.0f - 12.0f);
    EXPECT_FLOAT_EQ(obj().get(GameObject::velocity, 1), (0.8f - 1.0f) * (0.5f * 230.0f));
    // The angle takes the start speed first, 0 + 2 = 2. Then the sine times -0.1 slows the swing,
    // 2 - 0.05 = 1.95.
    EXPECT_FLOAT_EQ(rd<float>(rdram(), kWork + 4), 2.0f - 0.05f);
    EXPECT_FLOAT_EQ(PendulumRopeWork::angle.get(rdram(), kRopeWork), 2.0f);
    // A rope without work memory hears nothing.
    record<GameObject>(kRope).set(GameObject::work, 0u);
    // There is nothing to compare: the call has to come back without using the null work pointer.
    caller.call(hanging_hazard_pendulum_state_swing, kObj);
}

TEST_P(HangingHazardTest, OnlyThePlayerIsHurt) {
    FakeFunction& hurt = replace<shared_state_request_contact>("shared state");
    // Kind 0x4002 is close to the player's 0x4001, so a handler that tests too few bits of the
    // kind would be caught.
    make<GameObject>(kPlayer).set(GameObject::kind_code, 0x4002);
    for (auto handler : {hanging_hazard_block_contact, hanging_hazard_pendulum_contact})
        caller.call(handler, kObj, kPlayer, 0x80309000u);
    EXPECT_EQ(hurt.call_count(), 0u);
    record<GameObject>(kPlayer).set(GameObject::kind_code, 0x4001);
    for (auto handler : {hanging_hazard_block_contact, hanging_hazard_pendulum_contact})
        caller.call(handler, kObj, kPlayer, 0x80309000u);
    ASSERT_EQ(hurt.call_count(), 2u);
    // The order is turned round on the way: the handler gets the hazard first, while the request
    // names the player first and the hazard second.
    EXPECT_EQ(hurt.last_call().arg(0), kPlayer);
    EXPECT_EQ(hurt.last_call().arg(1), kObj);
    EXPECT_EQ(hurt.last_call().arg(2), 0x80309000u);
    EXPECT_EQ(hurt.last_call().arg(3), 0u);
}

// The second address is far from the link address, so overlay pointers that were not adjusted at
// load time would miss.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, HangingHazardTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
