// The number and label read-out, with the cell write replaced to record cells.
#include <map>
#include <tuple>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/readout_labels.h"
#include "zadove_test/game_fixture.h"

namespace game_sound_test {
namespace {

using game::ReadoutLabels;
using zadove::test::FakeFunction;

constexpr uint32_t kObject = 0x80300000;
constexpr uint32_t kRecord = 0x80301000;

// Keeps the last tile written to each cell, so a test can compare the finished picture whatever
// the drawing order. The order itself is checked from the recorded calls.
class ReadoutTest : public zadove::test::GameTest {
protected:
    void SetUp() override {
        // The cells are what the read-out draws: the cell write records them.
        cell_ = &replace<layer_tile_code_store>("set cell");
        cell_->does([this](uint8_t*, zadove_context* ctx) {
            // The routines are given kObject but must write to the record its gfx field points to.
            EXPECT_EQ(static_cast<uint32_t>(ctx->r4), kRecord);
            cells[{static_cast<int>(ctx->r5), static_cast<int>(ctx->r6)}] = static_cast<uint32_t>(ctx->r7);
        });
        put(kObject, game::GameObject::gfx, kRecord);
        // Label codes start at 100, clear of the digit codes expected below, and table b starts at
        // 150, so a code tells which table it came from. The first table's codes repeat every 50
        // entries.
        for (uint32_t i = 0; i < ReadoutLabels::table_a.count; i++) put(ReadoutLabels::table_a[i], 100 + i % 50);
        for (uint32_t i = 0; i < ReadoutLabels::table_b.count; i++) put(ReadoutLabels::table_b[i], 150 + i);
    }
    // The code of the large character at (x, y), checking all four tiles.
    int code_at(int x, int y) {
        // A large character covers 2 by 2 cells, and code c uses tiles 4c to 4c + 3, so the code
        // is the top left tile divided by 4. Code 7 at (3, 6) puts tile 28 in cell (6, 12). The
        // result is -1 when that cell was not drawn. Another missing cell is read as 0 and fails,
        // since its tile is at least 1.
        auto it = cells.find({2 * x, 2 * y});
        if (it == cells.end()) return -1;
        uint32_t c = it->second / 4;
        EXPECT_EQ(it->second % 4, 0u);
        EXPECT_EQ(cells[std::make_pair(2 * x + 1, 2 * y)], 4 * c + 1);
        EXPECT_EQ(cells[std::make_pair(2 * x, 2 * y + 1)], 4 * c + 2);
        EXPECT_EQ(cells[std::make_pair(2 * x + 1, 2 * y + 1)], 4 * c + 3);
        return static_cast<int>(c);
    }
    FakeFunction* cell_ = nullptr;
    std::map<std::pair<int, int>, uint32_t> cells;
};

TEST_F(ReadoutTest, LargeCharacterTilesInOrder) {
    caller.call(readout_draw_big_char, kRecord, 3, 6, 7);
    ASSERT_EQ(cell_->call_count(), 4u);
    const int want[4][3] = {{6, 12, 28}, {7, 12, 29}, {6, 13, 30}, {7, 13, 31}};
    for (int k = 0; k < 4; k++) {
        auto& c = cell_->calls()[k];
        EXPECT_EQ(c.arg(1), static_cast<uint32_t>(want[k][0]));
        EXPECT_EQ(c.arg(2), static_cast<uint32_t>(want[k][1]));
        EXPECT_EQ(c.arg(3), static_cast<uint32_t>(want[k][2]));
    }
}

TEST_F(ReadoutTest, NumberReadOut) {
    struct Case {
        uint32_t value;
        int label_row;  // -1 none
        int tens, units;
    };
    // Only the low byte counts: 0x1AB becomes 0xAB, 171, with 17 tens and 1 unit. The tens code is
    // one below the tens, hence 16, and 95 gives 8 and 5. The values 5 and 10 have codes of their
    // own.
    for (Case c :
         {Case{10, 0, 45, 0}, Case{95, -1, 8, 5}, Case{5, -1, 25, 1}, Case{90, 80, 8, 0}, Case{0x1AB, -1, 16, 1}}) {
        cells.clear();
        caller.call(readout_draw_number, kObject, c.value);
        EXPECT_EQ(code_at(1, 5), c.tens) << c.value;
        EXPECT_EQ(code_at(2, 5), c.units) << c.value;
        // Without a label there are just two characters of four cells.
        if (c.label_row < 0) {
            EXPECT_EQ(cells.size(), 8u) << c.value;
        } else {
            for (int i = 0; i < 9; i++) {
                // Label rows hold nine codes. Row 80, used for 90, starts at entry 720, so its
                // first code is 100 + 720 % 50 = 120.
                EXPECT_EQ(code_at(1 + i, 6), 100 + (c.label_row * 9 + i) % 50) << c.value;
            }
        }
    }
}

TEST_F(ReadoutTest, SecondLabelTable) {
    caller.call(readout_draw_label_b, kObject, 6);
    ASSERT_EQ(cells.size(), 32u);
    // Rows hold eight codes here, so row 6 starts at entry 48. Rows 7 and -1 lie outside the table
    // and draw nothing.
    for (int i = 0; i < 8; i++) EXPECT_EQ(code_at(1 + i, 6), 150 + 48 + i);
    cells.clear();
    caller.call(readout_draw_label_b, kObject, 7);
    caller.call(readout_draw_label_b, kObject, -1);
    EXPECT_TRUE(cells.empty());
}

TEST_F(ReadoutTest, SetUpCopiesWordsAndStartsTheDisplay) {
    FakeFunction& start = replace<display_start>("start display");
    constexpr uint32_t kCamera = 0x80302000;
    put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
    // Arbitrary bit patterns, compared as bits, show that the words arrive unchanged.
    put(kCamera, game::CameraRecord::centre[0], zadove_bits_to_float(0x11111111));
    put(kCamera, game::CameraRecord::centre[1], zadove_bits_to_float(0x22222222));
    EXPECT_EQ(static_cast<uint32_t>(caller.call(readout_setup_address)), 0x8001C0B4u);
    caller.call_addr(0x8001C0B4, kObject);
    EXPECT_EQ(zadove_float_to_bits(get(kObject, game::GameObject::local_pos[0])), 0x11111111u);
    EXPECT_EQ(zadove_float_to_bits(get(kObject, game::GameObject::local_pos[1])), 0x22222222u);
    ASSERT_EQ(start.call_count(), 1u);
    auto& c = start.last_call();
    EXPECT_EQ(c.arg(0), kObject);
    EXPECT_EQ(c.arg(1), 0x8001C0ACu);
    EXPECT_EQ(c.arg(2), zadove_float_to_bits(1.0f));
    EXPECT_EQ(c.arg(3), zadove_float_to_bits(1.0f));
    caller.call_addr(0x8001C0AC, kObject);  // the per-frame routine is callable and does nothing
}

}  // namespace
}  // namespace game_sound_test
