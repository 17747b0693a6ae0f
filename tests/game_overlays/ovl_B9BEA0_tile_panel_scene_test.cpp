// The tile panel in a scene on the real object core, heap, camera and ROM
// read path, at its link address and elsewhere: made, it holds a heap copy
// of its cell map; idle, it turns and stays hidden; active, it moves onto
// the cell under the camera and shows the window of its map there; removed,
// its work release gives the copy back.
#include "game/records/camera.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/tile_panel.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::TileGrid;
using game::TilePanelOverlay;
using game::TilePanelWork;

constexpr uint32_t kRom = 0xB9BEA0, kLink = 0x8043BC40;
constexpr uint16_t kKind = 0x4160;
constexpr int32_t kMapColumns = 6, kMapRows = 5;

class TilePanelScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TilePanelScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t row = base + TilePanelOverlay::kStateRoutines + 8;
        mem().write<uint32_t>(row, game::address_of<tile_panel_state_idle>());
        mem().write<uint32_t>(row + 4, game::address_of<tile_panel_state_active>());
        const std::pair<uint32_t, float> values[] = {{TilePanelOverlay::kPlaceScaleX, 1.0f / 40.0f},
                                                     {TilePanelOverlay::kPlaceScaleXNegative, 1.0f / 40.0f},
                                                     {TilePanelOverlay::kPlaceScaleY, 1.0f / 50.0f},
                                                     {TilePanelOverlay::kPlaceScaleYNegative, 1.0f / 50.0f},
                                                     {TilePanelOverlay::kBlankScaleX, 1.0f / 40.0f},
                                                     {TilePanelOverlay::kBlankScaleY, 1.0f / 50.0f},
                                                     {TilePanelOverlay::kTurnStep, 1.5f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        const uint32_t desc = add_overlay_kind(kKind, kRom);
        grid = scene_memory(0x950);
        put(grid, TileGrid::window_columns, static_cast<int32_t>(TilePanelWork::kColumns));
        put(grid, TileGrid::window_rows, static_cast<int32_t>(TilePanelWork::kRows));
        put(grid, TileGrid::map_columns, kMapColumns);
        put(grid, TileGrid::map_rows, kMapRows);
        put(desc, game::ObjKindDesc::kind_params, grid);
        // The cell map is in the ROM: tile number 10 x row + column.
        map = scene_memory(4 * kMapColumns * kMapRows);
        for (int32_t i = 0; i < kMapColumns * kMapRows; i++)
            mem().write<int32_t>(map + 4u * static_cast<uint32_t>(i), 10 * (i / kMapColumns) + i % kMapColumns);
        replace<rom_read_segmented>("ROM read").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t ram = game::arg_u32(rdram, ctx, 0), size = game::arg_u32(rdram, ctx, 2);
            for (uint32_t i = 0; i < size; i++) wr<uint8_t>(rdram, ram + i, rd<uint8_t>(rdram, map + i));
        });
    }
    uint32_t base = 0, grid = 0, map = 0;
};

TEST_P(TilePanelScene, TurnsWhileIdleAndShowsTheWindowUnderTheCameraWhenActive) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t panel = place(kKind, 0.0f, 0.0f);
    step();
    ASSERT_TRUE(live(panel));
    const uint32_t w = get(panel, GameObject::work);
    ASSERT_NE(w, 0u);
    const uint32_t cells = get(w, TilePanelWork::cells);
    ASSERT_NE(cells, 0u);
    EXPECT_EQ(mem().read<int32_t>(cells + 4 * (2 * kMapColumns + 3)), 23) << "the map copied from the ROM";
    EXPECT_LT(heap_free(), heap_before);

    step(10);
    EXPECT_EQ(get(panel, GameObject::hidden), 1u);
    EXPECT_FLOAT_EQ(get(panel, GameObject::local_rot[2]), 15.0f);

    // Still and active: onto the corner of the cell under the camera.
    put(w, TilePanelWork::turn_step, 0.0f);
    put(panel, GameObject::local_rot[2], 0.0f);
    caller.call(tile_panel_set_state, panel, 1u, 1u);
    step();
    EXPECT_EQ(get(panel, GameObject::hidden), 0u);
    const float cx = get(camera(), game::CameraRecord::centre[0]), cy = get(camera(), game::CameraRecord::centre[1]);
    ASSERT_GE(cx, 0.0f);
    ASSERT_GE(cy, 0.0f);
    const int32_t col = static_cast<int32_t>(cx * (1.0f / 40.0f)) - 5,
                  row = static_cast<int32_t>(cy * (1.0f / 50.0f)) - 4;
    EXPECT_EQ(get(w, TilePanelWork::column_origin), col);
    EXPECT_EQ(get(w, TilePanelWork::row_origin), row);
    EXPECT_EQ(x(panel), 40.0f * static_cast<float>(col));
    EXPECT_EQ(y(panel), 50.0f * static_cast<float>(row));
    // The shown window: the map's cells where it lies on the map, empty
    // round it.
    const uint32_t front = w + TilePanelWork::kBufferSize * static_cast<uint32_t>(get(w, TilePanelWork::front));
    for (int32_t r = 0; r < static_cast<int32_t>(TilePanelWork::kRows); r++) {
        for (int32_t c = 0; c < static_cast<int32_t>(TilePanelWork::kColumns); c++) {
            const int32_t mr = row + r, mc = col + c;
            const bool inside = mr >= 0 && mr < kMapRows && mc >= 0 && mc < kMapColumns;
            EXPECT_EQ(mem().read<int32_t>(front + TilePanelWork::kRowStride * static_cast<uint32_t>(r) +
                                          4u * static_cast<uint32_t>(c)),
                      inside ? 10 * mr + mc : TilePanelWork::kEmpty)
                << r << ", " << c;
        }
    }

    caller.call(object_destroy, panel);
    step(3);
    EXPECT_FALSE(live(panel));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "the map's copy given back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TilePanelScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
