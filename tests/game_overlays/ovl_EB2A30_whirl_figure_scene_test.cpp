// The whirl in a scene on the real object core, creation, attachment,
// kind search, screen test and sound requests, at its link address and
// elsewhere (its image would reach into the scene's stand-in routines at its
// link address, so the scene loads it at two other places): placed by the stage it builds its
// sixteen parts and the cover, holds still through its start delay, then
// circles and grows with its parts' loop getting louder, leaves the screen,
// fades the cover, runs the stage's handler and ends, gone with everything
// it made; when a part cannot be made it goes at once.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/obj_link.h"
#include "game/records/whirl_figure.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using Data = game::WhirlOverlay;
using Work = game::WhirlWork;

constexpr uint32_t kRom = 0xEB2A30;
constexpr uint16_t kSounding = 0x4713;

class WhirlScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    WhirlScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[5] = {0, game::address_of<whirl_state_wait_handler>(),
                                    game::address_of<whirl_state_fade_cover>(), game::address_of<whirl_state_end>(),
                                    game::address_of<whirl_state_circle>()};
        for (uint32_t s = 0; s < 5; s++) word(Data::kControllerStates + 20 + 4 * s, states[s]);
        word(Data::kPartStates + 12 + 4, game::address_of<whirl_part_state_cycle>());
        word(Data::kPartStates + 12 + 8, game::address_of<whirl_part_state_cycle>());
        word(Data::kSoundingStates + 8 + 4, game::address_of<whirl_sounding_part_state>());
        // Parts 0-3 sound, the rest are plain; every frame places slot k's
        // part k at (8k, 0), shown.
        for (uint32_t i = 0; i < 16; i++) {
            mem().write<uint16_t>(base + Data::kPartKinds + 2 * i, i < 4 ? kSounding : Data::kPartKind);
            mem().write<uint32_t>(base + Data::kDrawOrder + 4 * i, i);
            put(base + Data::kPlacements + game::WhirlPlacement::kSize * i, game::WhirlPlacement::x,
                static_cast<int32_t>(8 * i));
            put(base + Data::kPlacements + game::WhirlPlacement::kSize * i, game::WhirlPlacement::scale_x, 1.0f);
            put(base + Data::kPlacements + game::WhirlPlacement::kSize * i, game::WhirlPlacement::scale_y, 1.0f);
        }
        // Stages of 10 frames turning 20 degrees; the last flies straight on.
        for (uint32_t s = 0; s < 5; s++) {
            mem().write<int32_t>(base + Data::kStageFrames + 4 * s, 10);
            mem().write<float>(base + Data::kTurnSteps + 4 * s, s < 4 ? 20.0f : 0.0f);
        }
        mem().write<float>(base + Data::kStartScale, 0.25f);
        mem().write<float>(base + Data::kGrowthStep, 0.0078125f);
        mem().write<float>(base + Data::kGrowthLimit, 0.03125f);
        add_overlay_kind(Data::kControllerKind, kRom);
        add_overlay_kind(Data::kPartKind, kRom);
        add_overlay_kind(kSounding, kRom);
        add_kind_with_init(Data::kFaderKind, routine("the cover's init").addr());
        handler = &routine("the stage's handler 4");
        put(game::ViewHelperData::dispatch_routines[Data::kStageHandler], handler->addr());
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t base = 0;
    zadove::test::FakeFunction* handler = nullptr;
};

TEST_P(WhirlScene, ItCirclesOffTheScreenFadesTheCoverAndEnds) {
    const int16_t records_before = records_in_use();
    const uint32_t whirl = place(Data::kControllerKind, 0.0f, 0.0f);
    step();
    ASSERT_TRUE(live(whirl));
    const std::vector<uint32_t> made = children(whirl);
    ASSERT_EQ(made.size(), 17u) << "sixteen parts and the cover";
    const uint32_t w = get(whirl, GameObject::work);
    const uint32_t cover = objects_of_kind(Data::kFaderKind).at(0);
    EXPECT_EQ(get(get(cover, GameObject::gfx), ObjGfx::prim_colour[3]), 255);
    EXPECT_EQ(x(whirl), 220.0f);
    EXPECT_EQ(y(whirl), 34.0f);

    step(30);
    EXPECT_EQ(x(whirl), 220.0f) << "still through its start delay";
    EXPECT_EQ(get(get(w, Work::parts[5]), GameObject::hidden), 1);
    step(40);
    EXPECT_EQ(get(get(w, Work::parts[5]), GameObject::hidden), 0) << "shown once it circles";
    EXPECT_NE(x(whirl), 220.0f);
    // Placed by its slot at the size before this frame's growth.
    EXPECT_NEAR(x(get(w, Work::parts[5])), 40.0f * get(whirl, GameObject::local_scale[0]), 40.0f * 0.03125f + 1e-4f);
    const auto playing = table_sounds_playing();
    EXPECT_EQ(std::count_if(playing.begin(), playing.end(), [](const auto& s) { return s.first == 0x5D; }), 4);

    int frames = 0;
    for (; frames < 600 && get(whirl, GameObject::sub_state) == Data::kCircling; frames++) step();
    ASSERT_EQ(get(whirl, GameObject::sub_state), Data::kLeaving) << "it never left the screen";
    EXPECT_EQ(get(whirl, GameObject::local_scale[0]), 1.0f);
    for (frames = 0; frames < 400 && live(whirl); frames++) step();
    EXPECT_FALSE(live(whirl));
    EXPECT_EQ(handler->call_count(), 1u);
    EXPECT_EQ(get(get(cover, GameObject::gfx), ObjGfx::prim_colour[3]), 0);
    step(3);
    EXPECT_TRUE(objects_of_kind(Data::kPartKind).empty());
    EXPECT_TRUE(objects_of_kind(kSounding).empty());
    EXPECT_TRUE(table_sounds_playing().empty()) << "the sounding parts stopped their loops";
    EXPECT_EQ(records_in_use(), records_before);
}

TEST_P(WhirlScene, WhenAPartCannotBeMadeItGoesAtOnce) {
    uint32_t next = 600, parts = 0;
    replace<kind_free_instance_number>("instance numbers").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t kind = game::arg_u32(rdram, ctx, 0);
        const bool part = kind == Data::kPartKind || kind == kSounding;
        ctx->r2 = part && parts++ == 9 ? game::ObjId::kNoInstance : next++;
    });
    const int16_t records_before = records_in_use();
    const uint32_t whirl = place(Data::kControllerKind, 0.0f, 0.0f);
    step(3);
    EXPECT_FALSE(live(whirl));
    EXPECT_TRUE(objects_of_kind(Data::kPartKind).empty());
    EXPECT_TRUE(objects_of_kind(Data::kFaderKind).empty());
    step(20);
    EXPECT_EQ(records_in_use(), records_before) << "its parts given back with it";
}

// The overlay links at 0x807BBCC0 and its image reaches past 0x807C0000,
// where the scene keeps its stand-in routines: the scene runs it at two
// other places.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WhirlScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
