// The ranking board at the link address and elsewhere: the score digits
// with their blank leading zeros, the current line in both layouts, the
// rows with a new entry's row blanked and the line written there, a rank
// the ranking has no row for, the blink, and the fades of its children.
#include <tuple>
#include <utility>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/save_data.h"
#include "game/records/screen_panels.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::SaveArea;
using zadove::test::FakeFunction;
using Data = game::ScreenPanelsOverlay;
using Cell = std::tuple<uint32_t, int32_t, int32_t>;  // code, x, y

constexpr uint32_t kRom = 0xCB55A0, kLink = 0x8057EE10;
constexpr uint32_t kBoard = 0x80300000, kGfx = 0x80300400, kChildren = 0x80301000, kChildGfx = 0x80302000;
constexpr uint32_t kCamera = 0x80304000, kCodes = 0x80305000;

// Builds a board with three text children and known save data. Glyph painting is replaced by a
// recorder, so the tests check which codes went to which child and position instead of looking at
// pixels.
class RankingBoardTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RankingBoardTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kBoard).set(GameObject::gfx, kGfx).set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        for (uint32_t i = 0; i < 0x80; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        const uint16_t kinds[] = {Data::kRowsTextKind, Data::kLineTextKind, Data::kCompanionKindA};
        for (uint32_t i = 0; i < 3; i++) {
            make<GameObject>(child(i)).set(GameObject::kind_code, kinds[i]).set(GameObject::gfx, child_gfx(i));
            for (uint32_t b = 0; b < 0x80; b += 4) mem().write<uint32_t>(child_gfx(i) + b, 0);
            // The children go into slots 0, 2 and 4, so the board has to look past empty slots to
            // find them by kind.
            put(kBoard, GameObject::children[2 * i], child(i));
        }
        // These are the real routines of the loaded overlay, because frame() calls whatever
        // state_routine points to.
        const uint32_t routines[] = {game::address_of<ranking_board_state_resting>(),
                                     game::address_of<ranking_board_state_fade_in>(),
                                     game::address_of<ranking_board_state_fade_out>()};
        for (uint32_t sub = 0; sub < 3; sub++)
            mem().write<uint32_t>(base + Data::kBoardRoutines + Data::kBoardRoutineRow + 4 * sub, routines[sub]);
        // Label cells and names get codes that differ from cell to cell. A name takes six codes
        // out of a stride of eight, so rows never share one and a cell from the wrong row or
        // column is noticed.
        for (uint32_t i = 0; i < Data::kLabelCells; i++)
            mem().write<uint16_t>(base + Data::kRankLabel + 2 * i, static_cast<uint16_t>(0x60 + i));
        mem().write<float>(base + Data::kBoardScaleX, 4.0f);
        mem().write<float>(base + Data::kBoardScaleY, 0.5f);
        for (uint32_t i = 0; i < Data::kRankingRows; i++) {
            put(SaveArea::kAddress, SaveArea::ranking_scores[i], static_cast<uint16_t>(900 - 100 * i));
            for (uint32_t c = 0; c < Data::kNameCells; c++)
                mem().write<uint8_t>(SaveArea::single_table.at(SaveArea::kAddress, i) + c,
                                     static_cast<uint8_t>(0x41 + 8 * i + c));
        }
        put(GameGlobals::kAddress, GameGlobals::score, 305);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        make<game::CameraRecord>(kCamera);
        paint = &replace<text_window_glyph_paint>("cell");
    }
    static uint32_t child(uint32_t i) { return kChildren + GameObject::kSize * i; }
    static uint32_t child_gfx(uint32_t i) { return kChildGfx + 0x80 * i; }
    // The cells painted into one child since call `from`: each
    // blank-then-code pair as its code, a blank alone as code 0.
    std::vector<Cell> cells(uint32_t into, size_t from = 0) const {
        std::vector<Cell> out;
        const auto& calls = paint->calls();
        for (size_t i = from; i < calls.size(); i++) {
            if (calls[i].arg(0) != into) continue;
            // A glyph is painted as a blank followed at once by its code at the same child and
            // position. Such a pair counts as one cell with the second call's code: blank then 19
            // at (72, 32) gives (19, 72, 32). A blank whose next call goes elsewhere stays a cell
            // of code 0.
            const bool pair = i + 1 < calls.size() && calls[i].arg(1) == 0 && calls[i + 1].arg(0) == into &&
                              calls[i + 1].arg(2) == calls[i].arg(2) && calls[i + 1].arg(3) == calls[i].arg(3);
            const size_t at = pair ? i + 1 : i;
            out.emplace_back(calls[at].arg(1), static_cast<int32_t>(calls[at].arg(2)),
                             static_cast<int32_t>(calls[at].arg(3)));
            // Moves past the second half of a pair, which would otherwise be counted again as a
            // cell of its own.
            i = at;
        }
        return out;
    }
    static void add_score(std::vector<Cell>& out, std::vector<uint32_t> codes, int32_t x, int32_t y) {
        for (uint32_t i = 0; i < codes.size(); i++) out.emplace_back(codes[i], x + 8 * static_cast<int32_t>(i), y);
    }
    static void add_name(std::vector<Cell>& out, uint32_t entry, int32_t x, int32_t y) {
        for (uint32_t c = 0; c < Data::kNameCells; c++)
            out.emplace_back(0x41 + 8 * entry + c, x + 8 * static_cast<int32_t>(c), y);
    }
    // Runs one frame through the object's own routine pointer, so a state change made in one frame
    // takes effect in the next.
    void frame() { caller.call_addr(get(kBoard, GameObject::state_routine), kBoard); }
    uint32_t base = 0;
    FakeFunction* paint;
};

// A digit's code is 16 plus its value, and leading zeros become 0, the blank. The units digit is
// shown even for 0, and zeros inside a number stay: 10005 gives 17, 16, 16, 16, 21. Values above
// five digits keep only the low five, so 123456 reads 23456 and 100000 reads as a single 0.
TEST_P(RankingBoardTest, ScoreDigitsBlankTheLeadingZeros) {
    // value -> words 4..0
    const std::tuple<uint32_t, std::vector<uint32_t>> cases[] = {
        {305, {0, 0, 19, 16, 21}},     {0, {0, 0, 0, 0, 16}},      {12345, {17, 18, 19, 20, 21}},
        {10005, {17, 16, 16, 16, 21}}, {100000, {0, 0, 0, 0, 16}}, {123456, {18, 19, 20, 21, 22}},
        {9, {0, 0, 0, 0, 25}}};
    for (const auto& [value, words] : cases) {
        caller.call(ranking_board_score_digits, kCodes, value);
        std::vector<uint32_t> got;
        // Word 0 holds the units, so the words are read from 4 down to 0 to match the order in
        // which the digits are written.
        for (uint32_t i = 5; i-- > 0;) got.push_back(mem().read<uint32_t>(kCodes + 4 * i));
        EXPECT_EQ(got, words) << value;
    }
}

TEST_P(RankingBoardTest, InitWritesTheLineAndTheRows) {
    // layout bits, rank -> the line's indent
    for (const auto& [layout, x] : {std::pair{0u, 24}, std::pair{2u, 0}}) {
        // The layout sits from bit 26 up. The low bits are filled with 0x1234 to show that they
        // have no say in the indent.
        put(SaveArea::kAddress, SaveArea::option_word, layout << 26 | 0x1234u);
        put(GameGlobals::kAddress, GameGlobals::new_rank, 0u);
        put(kBoard, GameObject::work, 0u);
        // The recorder keeps the calls of both passes, so each pass remembers where its own begin.
        const size_t from = paint->call_count();
        caller.call(ranking_board_init, kBoard);
        std::vector<Cell> line;
        add_score(line, {0, 0, 19, 16, 21}, x + 48, 32);
        EXPECT_EQ(cells(child(1), from), line) << layout;
        std::vector<Cell> rows;
        // Rows are 48 apart, starting at 112, with the name 16 below its score. Row 0 holds 900,
        // whose hundreds digit gives code 25.
        for (uint32_t i = 0; i < 5; i++) {
            const uint32_t score = 900 - 100 * i;
            add_score(rows, {0, 0, 16 + score / 100, 16, 16}, 48, 112 + 48 * static_cast<int32_t>(i));
            add_name(rows, i, 48, 128 + 48 * static_cast<int32_t>(i));
        }
        EXPECT_EQ(cells(child(0), from), rows);
        EXPECT_TRUE(cells(child(2), from).empty());
    }
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kBoardGfxRecord);
    EXPECT_EQ(get(kGfx, ObjGfx::prim_colour[3]), 0);
    EXPECT_EQ(get(kBoard, GameObject::pivot[0]), 14.0f);
    EXPECT_EQ(get(kBoard, GameObject::pivot[1]), -8.0f);
    EXPECT_EQ(get(kBoard, GameObject::state_routine), game::address_of<ranking_board_state_resting>());
}

// Rank 2 is row index 1, so its line is painted at y = 112 + 48 = 160 and its name at 176. The
// line carries the current score of 305, not the 800 stored in the table, while the name comes
// from the table's second entry.
TEST_P(RankingBoardTest, NewRankTakesItsRowInTheTable) {
    put(SaveArea::kAddress, SaveArea::option_word, 0u);
    put(GameGlobals::kAddress, GameGlobals::new_rank, 2u);
    caller.call(ranking_board_write_current_line, kBoard);
    caller.call(ranking_board_write_rows, kBoard);
    std::vector<Cell> line;
    add_score(line, {0, 0, 19, 16, 21}, 72, 32);
    for (uint32_t i = 0; i < 12; i++) line.emplace_back(0x60 + i, 24 + 8 * static_cast<int32_t>(i), 160);
    // The rank digit, 16 + 2, is painted after the label and over its fifth cell, at x = 24 + 4 *
    // 8 = 56. Painted before the label it would be lost.
    line.emplace_back(18, 56, 160);
    add_score(line, {0, 0, 19, 16, 21}, 72, 160);
    add_name(line, 1, 72, 176);
    EXPECT_EQ(cells(child(1)), line);
    const std::vector<Cell> rows = cells(child(0));
    // Five rows of five digits and six name cells make 55. The 18 blanks come after them, twelve
    // on the score line and six on the name line, because the new entry's row is first written
    // like the others and then wiped.
    ASSERT_EQ(rows.size(), 5u * 11u + 18u);
    for (uint32_t i = 0; i < 12; i++) EXPECT_EQ(rows[55 + i], Cell(0, 48 + 8 * static_cast<int32_t>(i), 160));
    for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(rows[67 + i], Cell(0, 48 + 8 * static_cast<int32_t>(i), 176));
}

TEST_P(RankingBoardTest, RankWithoutARowIsNone) {
    // Writing a sixth rank's line would paint below the children's text.
    put(GameGlobals::kAddress, GameGlobals::new_rank, 6u);
    caller.call(ranking_board_write_current_line, kBoard);
    caller.call(ranking_board_write_rows, kBoard);
    // Only the current score's five digits and the 55 ordinary row cells remain: no label, no name
    // and no blanking.
    EXPECT_EQ(cells(child(1)).size(), 5u);
    EXPECT_EQ(cells(child(0)).size(), 55u);
    for (const auto& [code, x, y] : cells(child(1))) EXPECT_EQ(y, 32) << code << " " << x;
}

TEST_P(RankingBoardTest, RestingBlinksTheLineAndTakesCommands) {
    caller.call(ranking_board_init, kBoard);
    std::vector<int> blues;
    // Two full cycles of 16 frames are sampled. Blue is 64 for eight frames and 255 for the next
    // eight while red stays at 255, so the second cycle shows that the blink repeats without
    // drifting.
    for (int i = 0; i < 32; i++) {
        frame();
        blues.push_back(get(child_gfx(1), ObjGfx::prim_colour[2]));
        EXPECT_EQ(get(child_gfx(1), ObjGfx::prim_colour[0]), 255);
    }
    std::vector<int> expected;
    for (int cycle = 0; cycle < 2; cycle++)
        for (int i = 0; i < 16; i++) expected.push_back(i < 8 ? 64 : 255);
    EXPECT_EQ(blues, expected);
    put(kBoard, GameObject::sub_state, uint8_t{2});
    frame();
    EXPECT_EQ(get(kBoard, GameObject::state_routine), game::address_of<ranking_board_state_fade_out>());
}

TEST_P(RankingBoardTest, FadesNeedAllThreeChildren) {
    caller.call(ranking_board_init, kBoard);
    const uint32_t w = get(kBoard, GameObject::work);
    put(kBoard, GameObject::children[4], 0u);  // no kind-0x4021 child
    put(kBoard, GameObject::sub_state, uint8_t{1});
    // The first frame only takes the command and enters the fade-in. The 20 that follow are more
    // than a whole fade needs, so an alpha still at 0 shows that the fade waits for the missing
    // child.
    frame();
    for (int i = 0; i < 20; i++) frame();
    EXPECT_EQ(get(kBoard, GameObject::state_routine), game::address_of<ranking_board_state_fade_in>());
    EXPECT_EQ(get(child_gfx(0), ObjGfx::prim_colour[3]), 0);
    put(kBoard, GameObject::children[4], child(2));
    for (uint8_t command : {uint8_t{1}, uint8_t{2}}) {
        // The fade counts its frames in the work block, so it is cleared to start each direction
        // from the first step.
        put(w, game::PanelWork::counter, 0.0f);
        caller.call(ranking_board_set_state, kBoard, Data::kMode, command);
        std::vector<int> alphas;
        for (int i = 0; i < 15; i++) {
            frame();
            // The ramp takes 14 frames and the fifteenth is left for the return to rest, so the
            // last alpha kept is the ramp's end.
            if (i < 14) alphas.push_back(get(child_gfx(2), ObjGfx::prim_colour[3]));
            EXPECT_EQ(get(child_gfx(0), ObjGfx::prim_colour[3]), get(child_gfx(2), ObjGfx::prim_colour[3]));
        }
        EXPECT_EQ(alphas.back(), command == 1 ? 255 : 0);
        // One step of 14 is 255 / 14 = 18.2, cut to 18. The fade-out shows 255 - 18 = 237, so it
        // subtracts the cut value; cutting 255 * 13 / 14 directly would give 236.
        EXPECT_EQ(alphas.front(), command == 1 ? 18 : 237);
        EXPECT_EQ(get(kBoard, GameObject::state_routine), game::address_of<ranking_board_state_resting>());
        EXPECT_EQ(get(w, game::PanelWork::counter), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RankingBoardTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
