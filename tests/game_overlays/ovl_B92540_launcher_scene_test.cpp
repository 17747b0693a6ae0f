// The launcher in a scene on the real object core, at its link address and
// elsewhere: placed, it makes its ten held objects as its children, sends
// them out one a frame in turn with the launch sound, waits on one that
// has not come back, and destroyed, gives back all it made.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/launcher.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::LauncherWork;
using Data = game::LauncherOverlay;

constexpr uint32_t kRom = 0xB92540, kLink = 0x804322E0;

class LauncherScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    LauncherScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Mode 1, sub-kind 0 sends out as they are.
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow, game::address_of<launcher_state_send_out>());
        add_overlay_kind(Data::kKind, kRom);
    }
    uint32_t work(uint32_t o) { return get(o, GameObject::work); }
    uint32_t held(uint32_t o, uint32_t k) { return get(work(o), LauncherWork::held[k]); }

    uint32_t base = 0;
};

TEST_P(LauncherScene, MakesTenHeldAndSendsThemOutInTurn) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t launcher = place(Data::kKind, 160.0f, 100.0f);
    step();
    ASSERT_TRUE(live(launcher));
    ASSERT_NE(work(launcher), 0u);
    EXPECT_EQ(get(work(launcher), LauncherWork::count), 10);
    std::vector<uint32_t> made;
    for (uint32_t k = 0; k < LauncherWork::kSlots; k++) made.push_back(held(launcher, k));
    std::vector<uint32_t> kids = children(launcher);
    std::sort(kids.begin(), kids.end());
    std::vector<uint32_t> sorted = made;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(kids, sorted) << "each held one its child";
    for (uint32_t h : made) {
        EXPECT_EQ(get(h, GameObject::kind_code), Data::kKind);
        EXPECT_EQ(get(h, GameObject::attach_mode), GameObject::kAttachOffset);
    }
    const size_t sounds_before = one_shots().size();

    // One a frame: three frames send out the first three.
    step(3);
    for (uint32_t k = 0; k < 3; k++) EXPECT_EQ(get(made[k], GameObject::sub_state), 1) << k;
    EXPECT_EQ(get(made[3], GameObject::sub_state), 0);
    EXPECT_EQ(get(work(launcher), LauncherWork::turn), 3);
    EXPECT_EQ(one_shots().size(), sounds_before + 3);
    EXPECT_EQ(one_shots().back(), static_cast<int32_t>(Data::kLaunchSound));

    // The rest go, the turn comes round to the first, which has not come
    // back: the launcher waits on it.
    step(7);
    EXPECT_EQ(get(work(launcher), LauncherWork::turn), 0);
    step(5);
    EXPECT_EQ(get(work(launcher), LauncherWork::turn), 0);
    EXPECT_EQ(one_shots().size(), sounds_before + 10);
    // Back again, it is sent out at once.
    put(made[0], GameObject::sub_state, uint8_t{0});
    step();
    EXPECT_EQ(get(made[0], GameObject::sub_state), 1);
    EXPECT_EQ(get(work(launcher), LauncherWork::turn), 1);

    caller.call(func_800445A4, launcher);
    step(3);
    EXPECT_FALSE(live(launcher));
    for (uint32_t h : made) EXPECT_FALSE(live(h));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, LauncherScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
