// The attached flicker at its link address and elsewhere: the service put
// in its slot at every entry, the child made and placed by its parent's
// scale (or nothing when no instance number or record is free), the init
// and the three poses a third of the frames each.
#include <tuple>
#include <vector>

#include "game/records/attached_flicker.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using Data = game::AttachedFlickerOverlay;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
// Checks how the flicker is offered, made, set up and animated, with the object creation and the
// attachment faked. The service works on a parent and returns the child, while the init and the
// frame routine work on the child alone, so they are called on a ready-made record. The init
// clears the tick in the step block and the frame routine takes the pose from it, so the pose test
// has to run the init first.
constexpr uint32_t kRom = 0xDF6A90, kLink = 0x806DEE30;
constexpr uint32_t kRegistry = 0x80330000, kKindCode = 0x80333000;
constexpr uint32_t kParent = 0x80300000, kChild = 0x80302000, kGfx = 0x80304000;

class AttachedFlickerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        mem().write<float>(base() + Data::kDepth, -3.0f);
        make<GameObject>(kChild).set(GameObject::gfx, kGfx);
        // Parent scale 0.5, 1, 1.5: different values, so that the child's offsets show which
        // component each was worked out from.
        for (uint32_t i = 0; i < 3; i++) put(kParent, GameObject::local_scale[i], 0.5f * static_cast<float>(i + 1));
    }
    uint32_t base() const { return GetParam(); }
};

TEST_P(AttachedFlickerTest, EveryEntryPutsTheServiceInItsSlot) {
    // The put answers 0 here, and the entry must still return the init.
    FakeFunction& put_slot = replace<pointer_list_put>("put in slot").returns(0);
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(call_u32(attached_flicker_entry, kKindCode), game::address_of<attached_flicker_init>());
    // Unlike a service that is offered only in an empty slot, this one is put there again at every
    // entry.
    ASSERT_EQ(put_slot.call_count(), 2u) << "whatever the slot held";
    EXPECT_EQ(std::tuple(put_slot.last_call().arg(0), put_slot.last_call().arg(1), put_slot.last_call().arg(2)),
              std::tuple(kRegistry, 31u, game::address_of<attached_flicker_service_make>()));
}

TEST_P(AttachedFlickerTest, ServiceMakesAChildPlacedByTheParentsScaleOrNothing) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x210);
    FakeFunction& create = replace<object_create>("create").returns(kChild);
    FakeFunction& attach = replace<object_child_attach>("attach");
    EXPECT_EQ(call_u32(attached_flicker_service_make, kParent), kChild);
    EXPECT_EQ(instance.last_call().arg(0), 0x45BAu);
    // The upper half is the kind 0x45BA. The lower half is 0x1E10, which is the instance number
    // 0x210 with 0x1C00 added.
    EXPECT_EQ(std::tuple(create.last_call().arg(0), create.last_call().arg(1), create.last_call().arg(2),
                         create.last_call().arg(3)),
              std::tuple(0x45BA1E10u, 0u, 0u, 0u));
    EXPECT_EQ(std::tuple(attach.last_call().arg(0), attach.last_call().arg(1)), std::tuple(kParent, kChild));
    EXPECT_EQ(record<GameObject>(kChild).get_all(GameObject::local_scale), (std::vector<float>{0.5f, 1.0f, 1.5f}));
    // The offset is 4 times the parent's first scale and -24 times its second: 4 * 0.5 = 2 and -24
    // * 1 = -24. The third value is the overlay's depth of -3, not scaled.
    EXPECT_EQ(record<GameObject>(kChild).get_all(GameObject::local_pos), (std::vector<float>{2.0f, -24.0f, -3.0f}));
    // No instance number free: nothing is made; no record: nothing attached.
    instance.returns(1023);
    EXPECT_EQ(call_u32(attached_flicker_service_make, kParent), 0u);
    // The number is asked for before the record, so a failure there leaves the creation uncalled.
    // In the same way the attachment waits for a record that exists.
    EXPECT_EQ(create.call_count(), 1u);
    instance.returns(0x210);
    create.returns(0);
    EXPECT_EQ(call_u32(attached_flicker_service_make, kParent), 0u);
    EXPECT_EQ(attach.call_count(), 1u);
}

TEST_P(AttachedFlickerTest, InitShowsItInItsOneState) {
    // Hidden and a tick of 7 are set beforehand so that the checks below prove the init clears
    // them, as a reused record would need.
    put(kChild, GameObject::hidden, 1);
    put(GameObject::step_block.at(kChild), game::ObjStepBlock::tick, 7u);
    call_u32(attached_flicker_init, kChild);
    EXPECT_EQ(get(kChild, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base() + Data::kGraphics);
    EXPECT_EQ(get(kChild, GameObject::hidden), 0u);
    EXPECT_EQ(std::tuple(get(kChild, GameObject::mode), get(kChild, GameObject::sub_state)), std::tuple(1, 0));
    EXPECT_EQ(get(kChild, GameObject::state_routine), game::address_of<attached_flicker_state_cycle>());
    EXPECT_EQ(get(GameObject::step_block.at(kChild), game::ObjStepBlock::tick), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
}

TEST_P(AttachedFlickerTest, ThePosesRunZeroOneTwoChangingOnEveryThirdFrame) {
    call_u32(attached_flicker_init, kChild);
    std::vector<int> poses;
    for (int i = 0; i < 9; i++) {
        call_u32(attached_flicker_state_cycle, kChild);
        poses.push_back(get(kChild, GameObject::frame_id));
    }
    // The tick starts at 0 and counts before the pose is chosen, a third of it rounded down: ticks
    // 1 and 2 give pose 0, 3 to 5 give 1, 6 to 8 give 2, and the ninth frame is back at 0. That is
    // why the first run of pose 0 is one frame shorter than the others.
    EXPECT_EQ(poses, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 0}));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, AttachedFlickerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
