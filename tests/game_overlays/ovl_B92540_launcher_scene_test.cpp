// The launcher in a scene on the real object core, at its link address and
// elsewhere: placed, it makes its ten held objects as its children through
// the game's creation (they make none of their own) and sends them out at
// the player in turn, seven frames apart, with the launch sound; it waits on
// one that has not come back and sends it again once it has. Destroyed, it
// gives back all it and its children made.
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
        // Mode 1: a ready object launches at the player; one sent out keeps
        // re-applying its state until it is made ready again. The held
        // objects are of the launcher's kind and run the same table and the
        // kind's init, which makes them no held objects of their own.
        const uint32_t row = base + Data::kRoutines + Data::kRoutineRow;
        mem().write<uint32_t>(row, game::address_of<launcher_state_send_at_player>());
        mem().write<uint32_t>(row + 4, game::address_of<launcher_state_reapply>());
        mem().write<float>(base + Data::kAimFactor, 0.5f);
        add_overlay_kind(Data::kKind, kRom);
    }
    uint32_t work(uint32_t o) { return get(o, GameObject::work); }
    bool out(uint32_t h) { return get(h, GameObject::sub_state) != 0; }

    uint32_t base = 0;
};

TEST_P(LauncherScene, SendsItsTenHeldAtThePlayerInTurn) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t launcher = place(Data::kKind, 400.0f, 100.0f);
    step();
    ASSERT_TRUE(live(launcher));
    ASSERT_NE(work(launcher), 0u);
    EXPECT_EQ(get(work(launcher), LauncherWork::count), 10);
    std::vector<uint32_t> made;
    for (uint32_t k = 0; k < LauncherWork::kSlots; k++) made.push_back(get(work(launcher), LauncherWork::held[k]));
    std::vector<uint32_t> kids = children(launcher), sorted = made;
    std::sort(kids.begin(), kids.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(kids, sorted) << "each held one its child";
    for (uint32_t h : made) {
        EXPECT_EQ(get(h, GameObject::kind_code), Data::kKind);
        EXPECT_EQ(get(h, GameObject::attach_mode), GameObject::kAttachOffset);
        EXPECT_EQ(world_x(h), 400.0f) << "at the launcher";
    }

    // The frame each is sent out on.
    std::vector<int> sent(made.size(), -1);
    for (int frame = 0; frame < 80; frame++) {
        step();
        for (size_t k = 0; k < made.size(); k++)
            if (sent[k] < 0 && out(made[k])) sent[k] = frame;
    }
    EXPECT_EQ(records_in_use(), records_before + 11) << "the launcher and its ten, no more";
    for (uint32_t h : made) {
        EXPECT_TRUE(children(h).empty());
        EXPECT_EQ(get(work(h), LauncherWork::count), 0);
    }
    for (size_t k = 0; k < made.size(); k++) {
        ASSERT_GE(sent[k], 0) << k;
        if (k > 0) {
            EXPECT_EQ(sent[k] - sent[k - 1], 7) << k;
        }
    }
    // Aimed at the player far to the left and below: the fastest speeds
    // the aim allows, and the lift.
    EXPECT_EQ(get(made[0], GameObject::velocity[0]), -Data::kMaxSpeedX);
    EXPECT_EQ(get(made[0], GameObject::velocity[1]), Data::kMaxSpeedY + Data::kLift);
    EXPECT_FALSE(one_shots().empty());
    for (int32_t id : one_shots()) EXPECT_EQ(id, static_cast<int32_t>(Data::kLaunchSound));

    // The turn is back at the first, which is still out: it waits.
    EXPECT_EQ(get(work(launcher), LauncherWork::turn), 0);
    step(20);
    EXPECT_EQ(get(work(launcher), LauncherWork::turn), 0);
    // Back and ready, it goes again.
    put(made[0], GameObject::sub_state, uint8_t{0});
    step(2);
    EXPECT_TRUE(out(made[0]));
    EXPECT_EQ(get(work(launcher), LauncherWork::turn), 1);

    caller.call(object_destroy, launcher);
    step(3);
    EXPECT_FALSE(live(launcher));
    for (uint32_t h : made) EXPECT_FALSE(live(h));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, LauncherScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
