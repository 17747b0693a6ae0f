// The carrying platforms in a scene on the real object core, riding links,
// rider placement and the view record, at their link address and
// elsewhere: the view holder locks the view and sets its zoom as the player
// boards and unlocks it as he leaves; a rising platform springs up past its
// target height and keeps swinging about it.
#include <algorithm>

#include "game/records/carrying_platform.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_link.h"
#include "game/records/object_kinds.h"
#include "game/records/view.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ViewRecord;
using Data = game::CarryingPlatformOverlay;

constexpr uint32_t kRom = 0xC777D0, kLink = 0x80530920;

class CarryingPlatformScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CarryingPlatformScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * (Data::kState + Data::kSubState),
                              game::address_of<carrying_platform_state_spring>());
        mem().write<uint32_t>(base + Data::kEntries, scene_memory(game::ObjStateEntry::kSize));
        mem().write<float>(base + Data::kSpringGain, 0.02f);
        for (uint16_t kind : {Data::kViewHolder, Data::kSinking, Data::kRising}) {
            set_box(kind, 16, 8);
            add_overlay_kind(kind, kRom);
        }
    }
    // The player lands on the platform as the riding pass attaches a rider.
    void board(uint32_t platform) {
        const uint32_t link = scene_memory(game::ObjLink::kSize);
        put(link, game::ObjLink::a, player);
        put(link, game::ObjLink::a_probe_set, get(player, GameObject::probe_set));
        put(link, game::ObjLink::b, platform);
        put(link, game::ObjLink::budget, game::ObjLink::kBudget);
        caller.call(rider_attach, link);
    }
    uint32_t view() const { return get(GameGlobals::kAddress, GameGlobals::view); }
    bool locked() const { return (get(view(), ViewRecord::flags) & ViewRecord::kLock) != 0; }
    uint32_t base = 0;
};

TEST_P(CarryingPlatformScene, TheViewIsHeldWhileThePlayerRidesTheHolder) {
    const uint32_t holder = place(Data::kViewHolder, 64.0f, 152.0f);
    step(2);
    ASSERT_TRUE(live(holder));
    EXPECT_FALSE(locked());
    board(holder);
    step(2);
    ASSERT_EQ(get(player, GameObject::parent), holder) << "riding it";
    EXPECT_TRUE(locked());
    EXPECT_EQ(get(view(), ViewRecord::zoom_target), 171.0f);
    EXPECT_EQ(get(view(), ViewRecord::zoom_speed), -1.0f);
    // The view may be set otherwise while he rides: the holder does not set it again.
    put(view(), ViewRecord::zoom_target, 300.0f);
    step(3);
    EXPECT_EQ(get(view(), ViewRecord::zoom_target), 300.0f);
    caller.call(carrier_riders_detach, holder);
    step(2);
    EXPECT_FALSE(locked());
    EXPECT_TRUE(live(holder)) << "it stays";
    EXPECT_EQ(y(holder), 152.0f);
}

TEST_P(CarryingPlatformScene, ARisingPlatformSwingsAboutItsTargetWithoutSettling) {
    const uint32_t platform = place(Data::kRising, 300.0f, 200.0f);  // its target at 300
    step();
    ASSERT_TRUE(live(platform));
    float high = -1e9f, low = 1e9f;
    for (int i = 0; i < 400; i++) {
        step();
        if (i >= 200) {
            high = std::max(high, y(platform));
            low = std::min(low, y(platform));
        }
    }
    EXPECT_LT(low, 210.0f) << "back near where it started";
    EXPECT_GT(high, 390.0f) << "and as far past the target";
    EXPECT_EQ(x(platform), 300.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CarryingPlatformScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
