// The flag-driven display group in a scene on the real object creation,
// child slots and object run, at its link address and elsewhere: the
// controller placed by the stage builds its children from the flag word as
// it stands, the mark rides on the first child, and every member stands in
// mode 1 with the pose the option gives.
#include <vector>

#include "game/records/flag_display_group.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/save_data.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using Data = game::FlagDisplayGroupOverlay;

constexpr uint32_t kRom = 0xCB3ED0, kLink = 0x8057D740;

class FlagDisplayGroupScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FlagDisplayGroupScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (uint32_t k = 0; k < Data::kFlagBits; k++) {
            const auto kind = static_cast<uint16_t>(0x4210 + k);
            mem().write<uint16_t>(base + Data::kFlagKinds + 2 * k, kind);
            mem().write<float>(base + Data::kFlagX + 4 * k, 40.0f + 20.0f * static_cast<float>(k));
            mem().write<float>(base + Data::kFlagY + 4 * k, 60.0f);
            add_overlay_kind(kind, kRom);
        }
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<flag_display_group_state_stand>());
        for (const uint16_t kind : {Data::kControllerKind, Data::kRowKind, Data::kMarkKind})
            add_overlay_kind(kind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(FlagDisplayGroupScene, TheGroupStandsAsTheFlagsWereAtItsStart) {
    put(GameGlobals::kAddress, GameGlobals::stage_flags, 0x09u | 2u << 14);  // bits 0 and 3, a row of two
    put(game::SaveArea::kAddress, game::SaveArea::option_word, 1u << 26);
    const uint32_t controller = place(Data::kControllerKind, 0.0f, 0.0f, 3.0f);
    step();
    ASSERT_TRUE(live(controller));
    const std::vector<uint32_t> group = children(controller);
    ASSERT_EQ(group.size(), 4u);
    std::vector<uint16_t> kinds;
    for (uint32_t o : group) kinds.push_back(get(o, GameObject::kind_code));
    EXPECT_EQ(kinds, (std::vector<uint16_t>{0x4210, 0x4213, Data::kRowKind, Data::kRowKind}));
    EXPECT_EQ(get(group[3], GameObject::id_low) & 0x3FF, 513);
    const std::vector<uint32_t> marks = children(group[0]);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(get(marks[0], GameObject::kind_code), Data::kMarkKind);

    // The flags change; the group does not.
    put(GameGlobals::kAddress, GameGlobals::stage_flags, 0xFFu);
    step(3);
    EXPECT_EQ(children(controller).size(), 4u);
    EXPECT_EQ(world_x(group[1]), 100.0f);
    EXPECT_EQ(world_y(group[1]), 60.0f);
    EXPECT_EQ(world_x(group[2]), 330.0f);
    EXPECT_EQ(world_x(marks[0]), world_x(group[0])) << "the mark rides on the first child";
    for (uint32_t o : {controller, group[0], group[2], marks[0]}) {
        EXPECT_EQ(get(o, GameObject::mode), Data::kMode);
        EXPECT_EQ(get(o, GameObject::state_routine), game::address_of<flag_display_group_state_stand>());
    }
    EXPECT_EQ(get(group[0], GameObject::frame_id), 1) << "the option's pose";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlagDisplayGroupScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
