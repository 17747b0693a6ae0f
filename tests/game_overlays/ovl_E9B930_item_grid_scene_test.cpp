// The item grid screen in a scene on the real object core, creation,
// attachment, text windows, the heap and the cartridge text reads, at its
// link address and elsewhere: it builds its frame, cursor, info windows and
// banner on itself and takes its cells from the cell service; its first
// frame shows the held items' cells with the cursor on the selected one;
// only the held items' texts are read; removed, it gives its text blocks
// and its work back to the heap.
#include <algorithm>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_grid.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/save_data.h"
#include "game/records/text_windows.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using zadove::test::FakeFunction;
using Data = game::ItemGridOverlay;
using Work = game::ItemGridWork;

constexpr uint32_t kRom = 0xE9B930, kLink = 0x8079DAF0;
constexpr uint16_t kScreenKind = 0x46EA, kCellKind = 0x4600;
constexpr uint32_t kWindowDrawType = 1;

class ItemGridScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ItemGridScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        shown = &routine("shown");
        mem().write<uint32_t>(base + Data::kStates + 4, game::address_of<item_grid_show>());
        mem().write<uint32_t>(base + Data::kStates + 8, shown->addr());
        mem().write<float>(base + Data::kCursorScaleX, 1.0f);
        mem().write<float>(base + Data::kCursorScaleY, 1.0f);
        add_overlay_kind(kScreenKind, kRom);
        for (const uint16_t kind : {uint16_t{Data::kFrameId >> 16}, uint16_t{Data::kCursorId >> 16},
                                    uint16_t{Data::kBannerId >> 16}, Data::kInfoKindA, Data::kInfoKindB, kCellKind})
            add_kind_with_init(kind, routine("part").addr());
        // The cartridge: text headers of 8 bytes; every text read is
        // recorded. Text windows take their headers from the same table.
        replace<rom_read_segmented>("ROM read").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t ram = game::arg_u32(rdram, ctx, 0), rom = game::arg_u32(rdram, ctx, 1),
                           size = game::arg_u32(rdram, ctx, 2);
            for (uint32_t i = 0; i < size; i++) wr<uint8_t>(rdram, ram + i, 0);
            if (rom >= game::TextHeader::kTable && rom < game::TextHeader::kTable + 0x1000 &&
                size == game::TextHeader::kSize) {
                game::TextHeader::text.set(rdram, ram, 0x02000000 + (rom - game::TextHeader::kTable));
                game::TextHeader::bytes.set(rdram, ram, uint16_t{8});
                game::TextHeader::width.set(rdram, ram, int16_t{16});
                game::TextHeader::height.set(rdram, ram, int16_t{8});
            } else {
                texts_read.emplace_back(ram, rom);
            }
        });
        const uint32_t window_frame = routine("window").addr();
        for (uint32_t m = 0; m < 4; m++) mem().write<uint32_t>(game::TextWindows::kFixedStates + 4 * m, window_frame);
        mem().write<uint32_t>(game::KindTables::kDrawSetUps + 4u * kWindowDrawType,
                              routine("window image set-up").returns(1).addr());
        // The cell service hands out cells the test made.
        for (uint32_t i = 0; i < Work::kCells; i++)
            cells.push_back(create(new_id(kCellKind), 20.0f * static_cast<float>(i % 4), 10.0f * (i / 4)));
        FakeFunction& service = routine("cell service").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = static_cast<int32_t>(cells[next_cell++ % Work::kCells]);
        });
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        caller.call(pointer_list_put, registry, uint32_t{Data::kCellSlot}, service.addr());
    }
    uint32_t base = 0;
    size_t next_cell = 0;
    std::vector<uint32_t> cells;
    std::vector<std::pair<uint32_t, uint32_t>> texts_read;  // (into, from)
    FakeFunction* shown = nullptr;
};

TEST_P(ItemGridScene, ItBuildsItsScreenShowsTheHeldItemsAndGivesItsTextsBack) {
    put(GameGlobals::save_area.at(GameGlobals::kAddress), game::SaveArea::progress_flags, 0x000021u);
    put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, uint8_t{1});
    put(GameGlobals::kAddress, GameGlobals::stage_slot, uint8_t{1});
    const uint32_t screen = place(kScreenKind, 0.0f, 0.0f);
    step();
    ASSERT_TRUE(live(screen));
    const uint32_t w = get(screen, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(children(screen).size(), 5u) << "frame, cursor, two info windows, banner";
    for (const auto field : {Work::frame, Work::cursor, Work::info_a, Work::info_b, Work::banner}) {
        ASSERT_NE(get(w, field), 0u);
        EXPECT_EQ(get(get(w, field), GameObject::parent), screen);
    }
    EXPECT_EQ(get(get(w, Work::info_a), GameObject::kind_code), Data::kInfoKindA);
    EXPECT_EQ(record<Work>(w).get_all(Work::cells), cells);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::record_mode), 1u);
    // Of the cells' blocks, only those of cells 0 and 5 are read into.
    std::vector<std::pair<uint32_t, uint32_t>> into_cells;
    const std::vector<uint32_t> blocks = record<Work>(w).get_all(Work::texts);
    for (const auto& [into, from] : texts_read)
        if (std::find(blocks.begin(), blocks.end(), into) != blocks.end()) into_cells.emplace_back(into, from);
    EXPECT_EQ(into_cells, (std::vector<std::pair<uint32_t, uint32_t>>{{blocks[0], 0x02000000 + 12 * 31},
                                                                      {blocks[5], 0x02000000 + 12 * 36}}));
    EXPECT_EQ(mem().read<uint16_t>(record<Work>(w).get(Work::texts, 1)), game::TextWindows::kLineEnd);

    step();
    EXPECT_EQ(get(screen, GameObject::hidden), 0);
    EXPECT_EQ(get(screen, GameObject::state_routine), shown->addr());
    for (uint32_t i = 0; i < Work::kCells; i++)
        EXPECT_EQ(get(cells[i], GameObject::hidden), i == 0 || i == 5 ? 0 : 1) << i;
    const uint32_t cursor = get(w, Work::cursor);
    EXPECT_EQ(get(cursor, GameObject::local_pos[0]), 20.0f) << "on cell 5";
    EXPECT_EQ(get(cursor, GameObject::local_pos[1]), 10.0f);

    // Its 24 text blocks of 8 bytes and its work record go back to the heap
    // (each with its 16-byte header, in steps of 16).
    const uint32_t heap_before = heap_free();
    caller.call(object_destroy, screen);
    step(3);
    EXPECT_FALSE(live(screen));
    EXPECT_GE(heap_free() - heap_before, Work::kCells * 32u + 304u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ItemGridScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
