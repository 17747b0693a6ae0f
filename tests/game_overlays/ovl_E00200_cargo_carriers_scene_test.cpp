// The carriers' shared routines in a scene on the real sound requests, the
// object core and the game's random numbers, at the overlay's link address
// and elsewhere: cargo objects share the ten columns of their loop-sound
// row, one left without a column takes the first that a removal frees, and
// the random draws keep to their ranges.
#include <set>
#include <utility>
#include <vector>

#include "game/records/cargo_carriers.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::CargoCarrierOverlay;

constexpr uint32_t kRom = 0xE00200, kLink = 0x806EBF50;
constexpr uint16_t kCargoKind = 0x45E3;

class CargoCarriersScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CargoCarriersScene() {
        start_scene();
        load_overlay(kRom, GetParam());
        set_box(kCargoKind, 8, 8);
        add_kind_with_init(kCargoKind, routine("cargo frame").addr());
    }
    uint32_t cargo(float x) {
        const uint32_t o = create(new_id(kCargoKind), x, 100.0f);
        put(o, GameObject::sound_column, D::kNoColumn);
        put(o, GameObject::removal_routine, game::address_of<cargo_remove>());
        return o;
    }
    void keep(uint32_t o) { caller.call_addr(game::address_of<cargo_loop_sound_keep>(), o); }
    int16_t column(uint32_t o) const { return get(o, GameObject::sound_column); }
    std::set<std::pair<int32_t, int32_t>> playing() const {
        const auto now = table_sounds_playing();
        return {now.begin(), now.end()};
    }
};

TEST_P(CargoCarriersScene, TenCargoFillTheRowAndAnEleventhWaitsForAFreedColumn) {
    std::vector<uint32_t> all;
    for (int i = 0; i < 11; i++) {
        all.push_back(cargo(40.0f * static_cast<float>(i)));
        ASSERT_NE(all.back(), 0u);
        keep(all.back());
    }
    std::set<std::pair<int32_t, int32_t>> row;
    for (int c = 0; c < 10; c++) row.insert({47, c});
    EXPECT_EQ(playing(), row);
    for (int i = 0; i < 10; i++) EXPECT_EQ(column(all[i]), i);
    const uint32_t late = all[10];
    EXPECT_EQ(column(late), D::kNoColumn) << "every column busy";
    keep(late);
    EXPECT_EQ(column(late), D::kNoColumn) << "tried again, still none";

    // A cargo in column 3 goes: its removal stops the sound and frees the record.
    caller.call_addr(get(all[3], GameObject::removal_routine), all[3]);
    EXPECT_EQ(playing().count({47, 3}), 0u);
    EXPECT_FALSE(live(all[3]));
    keep(late);
    EXPECT_EQ(column(late), 3);
    EXPECT_EQ(playing(), row);

    // Held columns: the playing sound follows the pan, and one stopped
    // behind the object's back is started again in the same column.
    const size_t before = sounds().size();
    keep(all[0]);
    ASSERT_GT(sounds().size(), before);
    EXPECT_EQ(sounds().back().kind, zadove::test::SoundRequest::kTableUpdate);
    caller.call_addr(game::address_of<cargo_loop_sound_stop>(), all[0]);
    EXPECT_EQ(playing().count({47, 0}), 0u);
    caller.call_addr(game::address_of<cargo_loop_sound_restart>(), all[0]);
    EXPECT_EQ(playing().count({47, 0}), 1u);
    EXPECT_EQ(sounds().back().kind, zadove::test::SoundRequest::kTableStart);
}

TEST_P(CargoCarriersScene, DisplaySetUpOnACreatedCargo) {
    const uint32_t o = cargo(100.0f);
    const uint32_t image = get(get(o, GameObject::kind_desc), game::ObjKindDesc::image_data);
    caller.call_addr(game::address_of<cargo_display_set_up>(), o);
    EXPECT_EQ(get(get(o, GameObject::gfx), game::ObjGfx::palette), image + 0xA00);
    const uint32_t header = get(get(o, GameObject::probe_set), game::ObjProbeSet::header);
    ASSERT_NE(header, 0u);
    EXPECT_EQ(get(header, game::ProbeHeader::edge_b), 85);
    EXPECT_EQ(get(o, GameObject::variant), 7);
}

TEST_P(CargoCarriersScene, RandomDrawsOnTheGameGeneratorsKeepToTheirRanges) {
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; i++) {
        const auto v = static_cast<int32_t>(caller.call_addr(game::address_of<cargo_random_between>(), 100, 140));
        ASSERT_GE(v, 100);
        ASSERT_LE(v, 140);
        seen.insert(v);
        caller.call_addr(game::address_of<cargo_random_around>(), 6.0f, 3.0f);
        const float r = caller.ctx()->f0.fl;
        ASSERT_GE(r, 3.0f);
        ASSERT_LT(r, 9.0f);
    }
    EXPECT_EQ(seen.size(), 41u) << "every value of the range drawn";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CargoCarriersScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
