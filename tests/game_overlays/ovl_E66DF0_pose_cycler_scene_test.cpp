// The pose cycler and the holder in a scene on the real object core,
// creation, instance numbers, attachment and category lists, at the
// overlay's link address and elsewhere: the holder carries its two objects
// either side of it; a cycler on a carrier takes its display variant from
// where the carrier stands and steps its poses only while it moves.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/scrolling_mover.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::PoseCyclerOverlay;
using Work = game::PoseCyclerWork;

constexpr uint32_t kRom = 0xE66DF0, kLink = 0x8075FB80;
constexpr uint16_t kHolder = 0x4646, kCarrier = 0x4700;

class PoseCyclerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Only the second row of the state table is filled, entries 2 and 3 at offsets 8 and 12,
    // because both kinds run in mode 1. Likewise only pose row 1 gets numbers, 20 to 35, so a
    // frame number in that range shows that row 1 was read.
    PoseCyclerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 8, game::address_of<pose_cycler_state_idle>());
        mem().write<uint32_t>(base + Data::kStateTable + 12, game::address_of<pose_cycler_step_with_carrier>());
        for (uint32_t s = 0; s < 16; s++) mem().write<uint32_t>(base + Data::kPoses + Data::kPoseRow + 4 * s, 20 + s);
        for (const uint16_t kind : {kHolder, Data::kCyclerKind}) add_overlay_kind(kind, kRom);
        add_kind_with_init(Data::kHeldKind, routine("held init").addr());
        add_kind_with_init(kCarrier, routine("carrier init").addr());
    }
    uint32_t base = 0;
};

// The held objects sit 46 to the left and right of the holder, so a holder at 200 gives 154 and
// 246 in world coordinates.
TEST_P(PoseCyclerScene, TheHolderCarriesItsTwoObjectsEitherSide) {
    const uint32_t holder = place(kHolder, 200.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(holder));
    const std::vector<uint32_t> held = children(holder);
    ASSERT_EQ(held.size(), 2u);
    const uint32_t w = get(holder, GameObject::work);
    for (uint32_t side = 0; side < 2; side++) {
        SCOPED_TRACE(side);
        EXPECT_EQ(Work::held.get(rdram(), w, side), held[side]);
        EXPECT_EQ(get(held[side], GameObject::kind_code), Data::kHeldKind);
        EXPECT_EQ(get(held[side], GameObject::pose), static_cast<int32_t>(side));
        EXPECT_FLOAT_EQ(world_x(held[side]), side == 0 ? 154.0f : 246.0f);
    }
    // The low ten bits of an id are the instance number; the holder asks for one number and uses
    // it for both objects.
    EXPECT_EQ(get(held[0], GameObject::id) & 0x3FF, get(held[1], GameObject::id) & 0x3FF) << "one instance number";
    EXPECT_EQ(get(holder, GameObject::hidden), 1);
}

TEST_P(PoseCyclerScene, ACyclerStepsItsPosesOnlyWhileItsCarrierMoves) {
    const uint32_t carrier = place(kCarrier, 20.0f, 100.0f);
    step();
    // The cycler reads from its carrier's work whether the carrier rests, so the carrier is given
    // a block by hand.
    const uint32_t carrier_work = scene_memory(0x238);
    put(carrier, GameObject::work, carrier_work);
    const uint32_t cycler = create(new_id(Data::kCyclerKind), 0.0f, 28.0f);
    ASSERT_NE(cycler, 0u);
    // The parent and the facing must be set before the next step, which runs the cycler's init:
    // the variant comes from the parent's x and the pose row from the facing, here row 1.
    caller.call(object_child_attach, carrier, cycler);
    put(cycler, GameObject::pose, 1);
    step();
    ASSERT_TRUE(live(cycler));
    EXPECT_EQ(get(cycler, GameObject::variant), 2) << "a carrier at x 20";
    EXPECT_EQ(get(get(cycler, GameObject::gfx), game::ObjGfx::palette),
              get(get(cycler, GameObject::kind_desc), game::ObjKindDesc::image_data) + 512);
    std::vector<uint16_t> poses;
    for (int i = 0; i < 6; i++) {
        step();
        poses.push_back(get(cycler, GameObject::frame_id));
    }
    EXPECT_EQ(poses, (std::vector<uint16_t>{20, 20, 21, 21, 22, 22}));
    put(carrier_work, game::ScrollingMoverWork::at_rest, 1u);
    // Eight steps would be four poses if the cycle still ran.
    step(8);
    EXPECT_EQ(get(cycler, GameObject::frame_id), 22);
    put(carrier_work, game::ScrollingMoverWork::at_rest, 0u);
    step(2);
    // Two steps reach the next pose, and no further, whether one or two frames of the last one
    // were left.
    EXPECT_EQ(get(cycler, GameObject::frame_id), 23);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PoseCyclerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
