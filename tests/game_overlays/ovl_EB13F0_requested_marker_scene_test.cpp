// The requested marker in a scene on the real pool, creation, draw
// selectors and lists, at its link address and elsewhere: the hook its entry
// installs makes one marker at the place given, listed and shown; a second
// request while it is there makes none, and once it has gone the next
// request makes it again.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/requested_marker.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::RequestedMarkerOverlay;

constexpr uint32_t kRom = 0xEB13F0, kLink = 0x807BA3F0;
constexpr uint16_t kKind = 0x4006, kOtherKind = 0x4100;

class RequestedMarkerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RequestedMarkerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<float>(base + D::kScale, 2.0f);
        add_overlay_kind(kKind, kRom);
        add_kind_with_init(kOtherKind, routine("the other's init").addr());
    }
    uint32_t request(uint32_t facing_of, float x) {
        const uint32_t hook = get(GameGlobals::kAddress, GameGlobals::landing_hook);
        return static_cast<uint32_t>(caller.call_addr(hook, x, 50.0f, std::bit_cast<uint32_t>(0.0f), facing_of));
    }
    uint32_t base = 0;
};

TEST_P(RequestedMarkerScene, OneMarkerAtATime) {
    const uint32_t other = place(kOtherKind, 10.0f, 10.0f);
    step();
    put(other, GameObject::pose, 1);
    const uint32_t code = scene_memory(4);
    mem().write<uint16_t>(code, kKind);
    caller.call_addr(base, code);
    ASSERT_EQ(get(GameGlobals::kAddress, GameGlobals::landing_hook), game::address_of<requested_marker_spawn>());

    const uint32_t marker = request(other, 80.0f);
    ASSERT_NE(marker, 0u);
    EXPECT_EQ(request(other, 90.0f), 0u) << "the pool holds one";
    step();
    EXPECT_EQ(objects_of_kind(kKind), (std::vector<uint32_t>{marker}));
    EXPECT_EQ(get(marker, GameObject::local_pos[0]), 80.0f);
    EXPECT_EQ(get(marker, GameObject::local_pos[1]), 50.0f);
    EXPECT_EQ(get(marker, GameObject::local_scale[1]), 2.0f);
    EXPECT_EQ(get(marker, GameObject::pose), 1);
    EXPECT_EQ(get(marker, GameObject::hidden), 0);
    EXPECT_EQ(get(marker, GameObject::mode), 1);

    caller.call(object_tree_release, marker);
    step(3);
    const uint32_t again = request(other, 120.0f);
    ASSERT_NE(again, 0u);
    step();
    EXPECT_EQ(objects_of_kind(kKind), (std::vector<uint32_t>{again}));
    EXPECT_EQ(get(again, GameObject::local_pos[0]), 120.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RequestedMarkerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
