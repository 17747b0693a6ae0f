// The growing object's holder at its link address and elsewhere: it enters
// mode 1 with its descriptor, eases its vertical speed, and makes and
// attaches a child of its growing kind whenever it has none.
#include <bit>
#include <tuple>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/growing_holder.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::GrowingHolderOverlay;
using game::MotionDescriptor;
using game::ObjGfx;
using zadove::test::FakeFunction;

// Drives the holder's init and its state routine on a hand-built record, with object creation and
// instance numbering replaced by stubs. Init loads the motion descriptor stored in the overlay; a
// frame then eases the vertical speed and, if the holder has no child and its counter is zero,
// asks for an instance number, creates the child and attaches it. The stubs return fixed values,
// so the tests can check the exact creation arguments and the links between the two records.
constexpr uint32_t kRom = 0xC69BF0;
constexpr uint32_t kLink = 0x80521BA0;
constexpr uint32_t kHolder = 0x80300000, kGfx = 0x80300400, kChild = 0x80301000;

class GrowingHolderTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* create = nullptr;
    FakeFunction* instance = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        wr<uint32_t>(rdram(), base + GrowingHolderOverlay::kStateTable + 4,
                     game::address_of<growing_holder_state_hold>());
        // The descriptor: y target 2.0 at 0.5 a frame.
        const uint32_t d = base + GrowingHolderOverlay::kMotion;
        put(d, MotionDescriptor::entry_variant, 0);
        put(d, MotionDescriptor::pose, 1);
        wr<float>(rdram(), d + 12, 2.0f);
        wr<float>(rdram(), d + 24, 0.5f);
        // hidden, kind_word and motion_index start at values that init must replace with 0, so a
        // missing write fails the init test.
        make<GameObject>(kHolder)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 3)
            .set(GameObject::motion_index, 7)
            .set(GameObject::id, 0x41DC0200u);
        make<GameObject>(kChild).set(GameObject::magic, GameObject::kMagic);
        put(kGfx, ObjGfx::frame_flags, 0u);
        // The number returned here becomes the low half of the child's id; the child's kind fills
        // the upper half.
        instance = &replace<kind_free_instance_number>("instance").returns(0x203);
        create = &replace<object_create>("create").returns(kChild);
    }

    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base)), kHolder); }
    // Calls the state routine alone. The motion routine that init installs is not run by this, so
    // the speed changes seen in the tests come from the state routine.
    void frame() { caller.call_addr(holder().get(GameObject::state_routine), kHolder); }
    zadove::test::Record<GameObject> holder() { return record<GameObject>(kHolder); }
};

TEST_P(GrowingHolderTest, InitEntersModeOneWithTheDescriptor) {
    put(game::ObjectRun::change_flag, 0);
    init();
    EXPECT_EQ(holder().get(GameObject::mode), 1);
    EXPECT_EQ(holder().get(GameObject::state_routine), game::address_of<growing_holder_state_hold>());
    EXPECT_EQ(holder().get(GameObject::kind_word), 0);
    EXPECT_EQ(holder().get(GameObject::motion_index), 0);
    EXPECT_EQ(holder().get(GameObject::pose), 1);
    EXPECT_EQ(holder().get(GameObject::target_velocity, 1), 2.0f);
    EXPECT_EQ(holder().get(GameObject::hidden), 0);
    EXPECT_EQ(holder().get(GameObject::fullness), 255);
    // Only the installed address is checked; no test in this fixture calls the default motion.
    EXPECT_EQ(holder().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + GrowingHolderOverlay::kGraphics);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(GrowingHolderTest, MakesAndAttachesTheChildOfItsKind) {
    for (const auto& [holder_kind, child_kind] : {std::tuple{0x41DCu, 0x41DAu}, std::tuple{0x41DDu, 0x41DBu}}) {
        // Both records are reset for each pair. The child count left at 1 by the first pass would
        // otherwise keep the second holder kind from making its child.
        make<GameObject>(kChild).set(GameObject::magic, GameObject::kMagic);
        record<GameObject>(kHolder).set(GameObject::child_count, int16_t{0}).set(GameObject::children, {0u});
        put(kHolder, GameObject::kind_code, static_cast<uint16_t>(holder_kind));
        init();
        frame();
        EXPECT_EQ(instance->last_call().arg(0), child_kind);
        const auto& call = create->last_call();
        // The id joins kind and instance, for example 0x41DA0203 for holder kind 0x41DC. The
        // floats are compared as their bit patterns because the arguments are read back as raw
        // words.
        EXPECT_EQ(std::tuple(call.arg(0), call.arg(1), call.arg(2), call.arg(3)),
                  std::tuple(child_kind << 16 | 0x203, 0u, std::bit_cast<uint32_t>(-10.0f),
                             std::bit_cast<uint32_t>(-0.001f)));
        // Attaching writes both sides: the holder's count and first child slot, and the child's
        // parent.
        EXPECT_EQ(holder().get(GameObject::child_count), 1);
        EXPECT_EQ(holder().get(GameObject::children, 0), kChild);
        EXPECT_EQ(get(kChild, GameObject::parent), kHolder);
    }
}

// Only the count is set and no child address is stored, so a nonzero count by itself is what stops
// creation.
TEST_P(GrowingHolderTest, AHolderWithAnyChildMakesNone) {
    init();
    put(kHolder, GameObject::child_count, int16_t{1});
    for (int i = 0; i < 3; i++) frame();
    EXPECT_EQ(create->call_count(), 0u);
}

// A creation result of 0 must not be attached: the count stays 0, which is also what makes the
// next frame try again. Once the stub returns a child, the fourth frame attaches it.
TEST_P(GrowingHolderTest, WithoutAChildMadeItTriesAgainEveryFrame) {
    create->returns(0);
    init();
    for (int i = 0; i < 3; i++) frame();
    EXPECT_EQ(create->call_count(), 3u);
    EXPECT_EQ(holder().get(GameObject::child_count), 0);
    create->returns(kChild);
    frame();
    EXPECT_EQ(holder().get(GameObject::child_count), 1);
}

TEST_P(GrowingHolderTest, ASetCounterHoldsTheChildBack) {
    init();
    // Set after init because init clears this counter; set earlier, it would be lost and the frame
    // would make a child.
    put(kHolder, GameObject::kind_word, 1);
    frame();
    EXPECT_EQ(create->call_count(), 0u);
}

// The vertical speed climbs by 0.5 a frame from 0 and stops at the target 2.0, so the fifth frame
// repeats the fourth. The horizontal speed has a target of 0 and a step of 1 and would fall to 4
// after one frame if it were eased too, but it stays at 5.
TEST_P(GrowingHolderTest, EasesOnlyItsVerticalSpeed) {
    init();
    // Written after init, which loads the target and step values from the descriptor and would
    // replace these.
    record<GameObject>(kHolder).set(GameObject::velocity, {5.0f, 0.0f, 0.0f}).set(GameObject::target_velocity, 0, 0.0f);
    put(kHolder, GameObject::velocity_step[0], 1.0f);
    std::vector<float> ys;
    for (int i = 0; i < 5; i++) {
        frame();
        ys.push_back(holder().get(GameObject::velocity, 1));
    }
    EXPECT_EQ(ys, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f, 2.0f}));
    EXPECT_EQ(holder().get(GameObject::velocity, 0), 5.0f);
}

// The child kinds, tables and descriptor must be found from either base, so both runs expect
// identical results.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, GrowingHolderTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
