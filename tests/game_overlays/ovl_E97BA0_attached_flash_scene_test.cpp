// The attached flash in a scene on the real object core, creation and
// attachment, at its link address and elsewhere: the hook its entry installs
// hangs a flash on a listed object, which runs with it for nine frames and
// then goes, leaving the object without children.
#include "game/records/attached_flash.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::AttachedFlashOverlay;

constexpr uint32_t kRom = 0xE97BA0, kLink = 0x80798950;
constexpr uint16_t kReceiverKind = 0x4100;

class AttachedFlashScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    AttachedFlashScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        add_overlay_kind(D::kKind, kRom);
        add_kind_with_init(kReceiverKind, routine("the receiver's init").addr());
    }
    uint32_t base = 0;
};

TEST_P(AttachedFlashScene, HangsOnTheReceiverForNineFrames) {
    const uint32_t receiver = place(kReceiverKind, 150.0f, 90.0f);
    step();
    const uint32_t kind_code = scene_memory(4);
    mem().write<uint16_t>(kind_code, D::kKind);
    caller.call_addr(base, kind_code);
    const uint32_t hook = get(GameGlobals::kAddress, GameGlobals::trail_effect_hook);
    ASSERT_EQ(hook, game::address_of<attached_flash_spawn>());
    put(receiver, GameObject::pose, 1);
    const uint32_t at = scene_memory(12);
    mem().write<float>(at, 4.0f);
    mem().write<float>(at + 4, -6.0f);
    mem().write<float>(at + 8, 0.0f);
    const auto flash = static_cast<uint32_t>(caller.call_addr(hook, at, receiver));
    ASSERT_NE(flash, 0u);
    EXPECT_EQ(children(receiver), (std::vector<uint32_t>{flash}));
    EXPECT_EQ(get(flash, GameObject::pose), 1);
    EXPECT_EQ(get(flash, GameObject::local_pos[0]), 4.0f);
    EXPECT_EQ(get(flash, GameObject::local_pos[1]), -6.0f);
    int frames = 0;
    while (live(flash) && frames < 30) {
        step();
        frames++;
    }
    EXPECT_EQ(frames, 10) << "its set-up frame, then nine more";
    EXPECT_TRUE(children(receiver).empty());
    EXPECT_TRUE(live(receiver));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, AttachedFlashScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
