// The shape morph in a scene on the real object core, heap and the game's
// picture scans, at its link address and elsewhere: the game's morph
// spawner hangs it on a form that changes its pose; it parks the form,
// turns the old picture into the new over its sixteen steps, hands the new
// pose over and is gone with what it held.
#include "game/records/cell_scans.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/shape_morph.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MorphWork;
using Data = game::ShapeMorphOverlay;

constexpr uint32_t kRom = 0xBC6BA0, kLink = 0x80466940;
constexpr uint16_t kMorphKind = 0x44E4, kFormKind = 0x4300;
constexpr int32_t kSize = 16;
constexpr uint8_t kMode = 1;
constexpr int16_t kOldPose = 0, kNewPose = 1;

class ShapeMorphOnTheObjectCore : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ShapeMorphOnTheObjectCore() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[8] = {
            game::address_of<shape_morph_state_trace>(),     game::address_of<shape_morph_state_row_widths>(),
            game::address_of<shape_morph_state_fill>(),      game::address_of<shape_morph_state_clear_outside>(),
            game::address_of<shape_morph_state_paint_old>(), game::address_of<shape_morph_state_paint_new>(),
            game::address_of<shape_morph_state_hold>(),      game::address_of<shape_morph_state_hand_over>()};
        for (uint32_t sub = 0; sub < 8; sub++)
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * kMode + 4 * sub, routines[sub]);
        add_overlay_kind(kMorphKind, kRom);
        // The picture tracer's eight steps (game data), clockwise from east.
        const int32_t dx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, dy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
        for (uint32_t i = 0; i < 9; i++) {
            put(game::CellScanData::direction_x[i], dx[i]);
            put(game::CellScanData::direction_y[i], dy[i]);
        }
        image_width = image_height = kSize;
        // The form: pose 0 a square, pose 1 a bar; texel value 0 is clear,
        // every other value solid.
        const uint32_t kind = add_kind_with_init(kFormKind, routine("the form's init").addr());
        const uint32_t pictures = scene_memory(2 * kSize * kSize), solids = scene_memory(2 * 256);
        for (uint32_t v = 1; v < 256; v++) mem().write<uint16_t>(solids + 2 * v, game::CellGrid::kSolid);
        for (int32_t y = 0; y < kSize; y++) {
            for (int32_t x = 0; x < kSize; x++) {
                const auto at = static_cast<uint32_t>(kSize * y + x);
                if (x >= 4 && x < 12 && y >= 4 && y < 12) mem().write<uint8_t>(pictures + at, 0x21);
                if (x >= 6 && x < 10 && y >= 2 && y < 14) mem().write<uint8_t>(pictures + kSize * kSize + at, 0x42);
            }
        }
        put(kind, game::ObjKindDesc::images, pictures);
        put(kind, game::ObjKindDesc::image_data, solids);
    }
    uint32_t base = 0;
};

TEST_P(ShapeMorphOnTheObjectCore, TurnsTheOldPoseIntoTheNewAndIsGone) {
    const uint32_t form = place(kFormKind, 200.0f, 100.0f);
    step();
    ASSERT_TRUE(live(form));
    put(form, GameObject::width, static_cast<int16_t>(kSize));
    put(form, GameObject::height, static_cast<int16_t>(kSize));
    put(form, GameObject::frame_id, static_cast<uint16_t>(kOldPose));
    const uint32_t routine_before = get(form, GameObject::state_routine);
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();

    caller.call(shape_morph_create, form, static_cast<uint32_t>(kNewPose));
    const std::vector<uint32_t> held = children(form);
    ASSERT_EQ(held.size(), 1u);
    const uint32_t morph = held[0];
    EXPECT_EQ(get(morph, GameObject::kind_code), kMorphKind);
    step(3);  // its init, then both outlines traced and their rows counted
    const uint32_t w = get(morph, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, MorphWork::old_form), form);
    EXPECT_EQ(get(w, MorphWork::new_form), form) << "a pose change: one form";
    EXPECT_EQ(get(w, MorphWork::old_count), 28) << "the square's outline";
    EXPECT_EQ(get(w, MorphWork::new_count), 28) << "the bar's outline";
    EXPECT_NE(get(form, GameObject::state_routine), routine_before) << "the form is parked";

    // Midway the morph shows itself in place of the form.
    step(30);
    EXPECT_GT(get(w, MorphWork::steps), 4);
    EXPECT_EQ(get(morph, GameObject::hidden), 0);
    EXPECT_EQ(get(form, GameObject::hidden), 1);

    int frames = 0;
    for (; frames < 200 && live(morph); frames++) step();
    ASSERT_LT(frames, 200) << "the morph never handed over";
    EXPECT_TRUE(live(form));
    EXPECT_EQ(get(form, GameObject::frame_id), kNewPose);
    EXPECT_EQ(get(form, GameObject::hidden), 0);
    EXPECT_EQ(get(form, GameObject::state_routine), routine_before) << "the form runs again";
    EXPECT_TRUE(children(form).empty());
    step(3);  // the released record's countdown
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ShapeMorphOnTheObjectCore, ::testing::Values(kLink, 0x80600000u));

}  // namespace
