// The horizontally pulsing object at its link address and elsewhere: its
// init keeps the mode its creator set, and the pulsing mode swings its x
// scale (and its offset with it) between the two targets.
#include <bit>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/mode_table_kinds.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjStateEntry;
using game::ObjStepBlock;
using game::PulsingWork;
using Data = game::PulsingOverlay;
using zadove::test::FakeFunction;

constexpr uint32_t kRom = 0xC63C80, kLink = 0x80517110;
// The descriptors and pose list are the test's own, while the entries are written into the
// overlay's table, since the init finds them there by index.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kMotions = 0x80310000, kPoses = 0x80312000;
constexpr uint32_t kStart = 0x807E0000, kStep = 0x807E0100;

// Sets up an object in the pulsing mode, with fake start and step routines that move one pose a
// frame. The pulse itself is the overlay's code: it eases velocity[1] toward target_velocity[1]
// and uses the result as a width factor, while the work keeps the starting x that the offset is
// computed from.
class PulsingTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* start = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Both modes share one descriptor list and differ only in their state routine, so any
        // difference in behaviour between them comes from the state.
        for (uint32_t mode : {1u, 2u}) {
            mem().write<uint32_t>(base + Data::kMotions + 4 * mode, kMotions);
            mem().write<uint32_t>(base + Data::kStateTable + 4 * mode,
                                  mode == 1 ? game::address_of<pulsing_object_state_animate>()
                                            : game::address_of<pulsing_object_state_pulse>());
        }
        // Descriptor 1: entry 1, a target of its own that the init replaces.
        const uint32_t d = kMotions + MotionDescriptor::kSize;
        // Variant 1 selects the second entry of the overlay's table, which is why the entry below
        // is written one entry size in.
        put(d, MotionDescriptor::entry_variant, 1);
        // The 9 must not survive: the init has to overwrite this target with the overlay's first
        // target of 1.5.
        put(d, MotionDescriptor::params[1], std::bit_cast<uint32_t>(9.0f));
        const uint32_t e = base + Data::kEntries + ObjStateEntry::kSize;
        put(e, ObjStateEntry::start_routine, kStart);
        put(e, ObjStateEntry::frame_ids, kPoses);
        // Sixteen poses, 80 to 95, leave room for the longest run here, whose eight frames end on
        // 88.
        for (uint16_t i = 0; i < 16; i++) mem().write<uint16_t>(kPoses + 2u * i, static_cast<uint16_t>(80 + i));
        // The sum reflects the target at each turn: 2 - 1.5 = 0.5, then 2 - 0.5 = 1.5. Half the
        // sum, 1, is the middle of the swing and also the factor it starts from.
        mem().write<float>(base + Data::kPulseSum, 2.0f);
        mem().write<float>(base + Data::kFirstTarget, 1.5f);
        mem().write<float>(base + Data::kPulseStep, 0.25f);
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::hidden, 1).set(GameObject::mode, 2);
        put(kObject, GameObject::base_scale[0], 2.0f);
        // Differs from the x scale so that a write to the wrong axis would show.
        put(kObject, GameObject::local_scale[1], 0.75f);
        put(kObject, GameObject::local_pos[0], 10.0f);
        put(kObject, GameObject::motion_routine, 0x80048000u);
        start = &fake(kStart, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0))),
                         kStep);
        });
        fake(kStep, "step").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            wr<int32_t>(rdram, at, rd<int32_t>(rdram, at) + 1);
        });
    }
    void init() { caller.call(pulsing_object_init, kObject); }
    // The routine is read afresh for each frame, so a change of state would take effect on the
    // next one.
    void frame() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }
    // The factor is held in the object's second speed slot, not in its scale, which also carries
    // the base scale.
    float factor() { return get(kObject, GameObject::velocity[1]); }
};

TEST_P(PulsingTest, EntryAnswersTheInitForEveryKind) {
    for (uint16_t kind : {0x0000, 0x4321}) {
        mem().write<uint16_t>(0x80170000, kind);
        EXPECT_EQ(call_u32(pulsing_object_entry, 0x80170000u), game::address_of<pulsing_object_init>());
    }
    EXPECT_EQ(game::address_of<pulsing_object_init>(), base + 0x108);
}

TEST_P(PulsingTest, InitKeepsTheCreatorsModeAndStartsThePulseFromRest) {
    init();
    const uint32_t w = get(kObject, GameObject::work);
    // The allocator is not replaced in this test, and the work it gives lies within the object's
    // own record.
    EXPECT_EQ(w, GameObject::inline_work.at(kObject));
    EXPECT_EQ(get(w, PulsingWork::origin_x), 10.0f);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kObject, GameObject::mode), 2);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<pulsing_object_state_pulse>());
    EXPECT_EQ(get(kObject, GameObject::motion_index), 1);
    EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::chain),
              base + Data::kEntries + ObjStateEntry::kSize);
    EXPECT_EQ(start->call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 80);
    EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 1.5f);
    EXPECT_EQ(get(kObject, GameObject::velocity_step[1]), 0.25f);
    // A factor of 1 leaves the width at its base scale, so the pulse begins without a jump.
    EXPECT_EQ(factor(), 1.0f);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
}

// The work field is filled beforehand, so reading 0 afterwards shows that the failed result was
// stored over the old pointer. Hidden staying at 1 and start not being called show that the init
// returns straight after the destroy.
TEST_P(PulsingTest, WithoutWorkTheObjectGoesAtOnce) {
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy").returns(1);
    put(kObject, GameObject::work, 0x80301000u);
    init();
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kObject);
    EXPECT_EQ(get(kObject, GameObject::work), 0u);
    EXPECT_EQ(get(kObject, GameObject::hidden), 1) << "nothing else is set up";
    EXPECT_EQ(start->call_count(), 0u);
}

TEST_P(PulsingTest, TheFactorSwingsBetweenTheTargetAndItsReflection) {
    init();
    std::vector<float> factors, targets;
    for (int i = 0; i < 8; i++) {
        frame();
        factors.push_back(factor());
        targets.push_back(get(kObject, GameObject::target_velocity[1]));
        EXPECT_EQ(get(kObject, GameObject::local_scale[0]), 2.0f * factor());
        // The offset is scaled by the full width, base scale included, from the x kept at the
        // init: the first frame gives 10 * 2 * 1.25 = 25. Scaling the current x instead would
        // compound from frame to frame.
        EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 10.0f * 2.0f * factor());
    }
    // Quarters are exact in binary floating point, so the factors can be compared for equality.
    EXPECT_EQ(factors, (std::vector<float>{1.25f, 1.5f, 1.25f, 1.0f, 0.75f, 0.5f, 0.75f, 1.0f}));
    // The target is reflected on the very frame the factor reaches it: frame 2 arrives at 1.5 and
    // already shows 0.5, and frame 6 arrives at 0.5 and shows 1.5.
    EXPECT_EQ(targets, (std::vector<float>{1.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(get(kObject, GameObject::local_scale[1]), 0.75f) << "the height never changes";
    EXPECT_EQ(get(kObject, GameObject::frame_id), 88) << "and it animates";
}

// The factor starts on its target, and the reflection 2 - 1 = 1 gives the same target again, so
// the step of 0.25 never gets a distance to cover. The width then rests at base scale 2, and an x
// of 0 stays 0 whatever the scale.
TEST_P(PulsingTest, AFirstTargetOfOneNeverMovesAndAZeroOffsetStaysZero) {
    mem().write<float>(base + Data::kFirstTarget, 1.0f);
    put(kObject, GameObject::local_pos[0], 0.0f);
    init();
    for (int i = 0; i < 4; i++) frame();
    EXPECT_EQ(factor(), 1.0f);
    EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 1.0f);
    EXPECT_EQ(get(kObject, GameObject::local_scale[0]), 2.0f);
    EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 0.0f);
}

TEST_P(PulsingTest, TheOtherModeOnlyAnimates) {
    put(kObject, GameObject::mode, 1);
    // Unlike the base scale of 2, so a state that wrote the width would be noticed; likewise x
    // must stay at 10 rather than become 20.
    put(kObject, GameObject::local_scale[0], 0.5f);
    init();
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<pulsing_object_state_animate>());
    for (int i = 0; i < 3; i++) frame();
    EXPECT_EQ(get(kObject, GameObject::local_scale[0]), 0.5f);
    EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 10.0f);
    // The factor still reads the init's 1 because the animating state does not ease it toward its
    // target.
    EXPECT_EQ(factor(), 1.0f);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 83);
}

// The second address moves the overlay away from where it was linked, so an address left
// unadjusted in it would make these tests fail.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PulsingTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
