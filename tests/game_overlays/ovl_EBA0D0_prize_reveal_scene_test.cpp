// The prize reveal in a scene on the real object core, heap, creation,
// attachment, searches, projection and sound requests. Its code links at
// the scene's stand-in routine area, so the scene loads it at two other
// addresses: the body records a prize, shows its parts after the delay
// with the hum, and a held button ends it once the skip time is over: the
// cover is back, the game state moves on, and the body goes with its parts,
// the hum stopped and the memory given back.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/pad.h"
#include "game/records/prize_reveal.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using zadove::test::SoundRequest;
using D = game::PrizeRevealOverlay;

constexpr uint32_t kRom = 0xEBA0D0;

class PrizeRevealScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PrizeRevealScene() {
        start_scene();
        zadove::test::place_sine_table(mem());
        zadove::test::place_degree_factors(mem());
        base = load_overlay(kRom, GetParam());
        const std::pair<uint32_t, uint32_t> body[] = {{4, game::address_of<prize_reveal_state_reveal>()},
                                                      {2, game::address_of<prize_reveal_state_cover>()},
                                                      {3, game::address_of<prize_reveal_state_pause>()},
                                                      {5, game::address_of<prize_reveal_state_end>()}};
        for (const auto& [sub, routine] : body)
            mem().write<uint32_t>(base + D::kBodyStateTable + 24 + 4 * sub, routine);
        for (uint32_t table : {D::kHummerStateTable, D::kCyclerStateTable})
            mem().write<uint32_t>(base + table + 12, game::address_of<prize_part_state>());
        for (uint32_t i = 0; i < 6; i++) mem().write<int32_t>(base + D::kPrizeCodes + 4 * i, static_cast<int32_t>(i));
        mem().write<uint16_t>(base + D::kPartKinds, D::kHummerKind);
        mem().write<uint16_t>(base + D::kPartKinds + 2, D::kCyclerKind);
        for (uint32_t i = 0; i < 5; i++) mem().write<int32_t>(base + D::kStepFrames + 4 * i, 30);
        mem().write<float>(base + D::kStartScale, 0.5f);
        mem().write<float>(base + D::kGrowIncrement, 0.001f);
        mem().write<float>(base + D::kGrowLimit, 0.001f);
        for (uint16_t kind : {D::kBodyKind, D::kHummerKind, D::kCyclerKind}) add_overlay_kind(kind, kRom);
        add_kind_with_init(D::kFaderKind, routine("cover").addr());
    }
    bool heard(SoundRequest::Kind kind) const {
        for (const SoundRequest& s : sounds())
            if (s.kind == kind && s.id == static_cast<int32_t>(D::kHumRow)) return true;
        return false;
    }
    uint32_t base = 0;
};

TEST_P(PrizeRevealScene, APrizeIsRecordedShownAndTheRevealSkippedToItsEnd) {
    put(GameGlobals::kAddress, GameGlobals::stage_flags, 0x3Bu);  // only prize 2 left
    const uint32_t before = heap_free();
    const uint32_t body = place(D::kBodyKind, 0.0f, 0.0f);
    step(2);
    ASSERT_TRUE(live(body));
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::stage_flags), 0x3Fu);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::won_prize), 3);
    const std::vector<uint32_t> parts = children(body);
    ASSERT_EQ(parts.size(), 3u) << "two parts and the cover";
    EXPECT_EQ(objects_of_kind(D::kHummerKind).size(), 1u);
    EXPECT_EQ(objects_of_kind(D::kCyclerKind).size(), 1u);
    const uint32_t hummer = objects_of_kind(D::kHummerKind)[0];
    EXPECT_EQ(get(hummer, GameObject::hidden), 1);
    EXPECT_FALSE(heard(SoundRequest::kTableStart));
    step(62);
    EXPECT_EQ(get(hummer, GameObject::hidden), 0) << "shown after the delay";
    EXPECT_TRUE(heard(SoundRequest::kTableStart));

    put(pad(), game::PadState::buttons, uint16_t{0x8000});
    step(100);
    EXPECT_TRUE(live(body)) << "not before the skip time is over";
    step(40);
    EXPECT_FALSE(live(body));
    EXPECT_TRUE(objects_of_kind(D::kHummerKind).empty());
    EXPECT_TRUE(objects_of_kind(D::kFaderKind).empty());
    EXPECT_TRUE(heard(SoundRequest::kTableStop));
    step(10);
    EXPECT_EQ(heap_free(), before);
}

// The overlay links at 0x807C3360, inside the scene's stand-in routine area.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PrizeRevealScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
