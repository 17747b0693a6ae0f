// The screen fill kind at its link address and elsewhere: its init and
// states from the overlay's tables, and the fill it draws.
#include <array>

#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/screen_fill.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::ScreenFillOverlay;
using game::ObjGfx;
constexpr uint32_t kRom = 0xBBFF30, kLink = 0x8045FCD0;

class ScreenFillTest : public TableKindOverlayTest {
protected:
    static constexpr uint32_t kContext = 0x80330000, kList = 0x80340000;
    void SetUp() override { place(kRom, Data::kMotions, Data::kEntries, 2); }
    // A mode's row is Data::kRoutineRow bytes long and holds one four-byte routine address per
    // sub-state, so mode 1, sub-state 1 sits one row and four bytes past the start of the table.
    uint32_t routine_word(uint32_t mode, uint32_t sub) const {
        return base() + Data::kRoutines + Data::kRoutineRow * mode + 4 * sub;
    }
    void colours(std::array<uint8_t, 4> first, std::array<uint8_t, 4> second) {
        for (uint32_t k = 0; k < 4; k++) {
            put(kGfx, ObjGfx::prim_colour[k], first[k]);
            put(kGfx, ObjGfx::env_colour[k], second[k]);
        }
    }
    // The cursor goes back to kList before each call, so a second draw overwrites the first one's
    // list and word() reads the latest. The result is the cursor after the draw, which gives the
    // list's length.
    uint32_t draw() {
        put(kContext, game::GfxBuffer::cursor, kList);
        caller.call(screen_fill_draw, kContext, kObject);
        return get(kContext, game::GfxBuffer::cursor);
    }
    uint32_t word(uint32_t n) { return mem().read<uint32_t>(kList + 4 * n); }
};

TEST_P(ScreenFillTest, EntryAnswersTheInitForEveryKindCode) {
    for (uint16_t kind : {0x0000, 0x40C7, 0xFFFF}) {
        mem().write<uint16_t>(0x80170000, kind);
        EXPECT_EQ(call_u32(screen_fill_entry, 0x80170000), base() + 0x10) << kind;
    }
}

TEST_P(ScreenFillTest, InitEntersModeOneSubStateOneAndInstallsTheDraw) {
    // The init copies this word into state_routine without running it, so a plain marker address
    // will do here.
    mem().write<uint32_t>(routine_word(1, 1), 0x80405011);
    // The arguments are sub-state, motion index, entry index and the descriptor's word 1:
    // sub-state 1's motion 0 names entry 2 and carries the pose value 7.
    motion(1, 0, 2, 7);
    put(entry(1, 2), ObjStateEntry::start_routine, kStartRoutine);
    const uint32_t frames = 0x80350000;
    put(entry(1, 2), ObjStateEntry::frame_ids, frames);
    // Frame ids are halfwords. The object's step is set to 3, so the id shown comes from byte 6 of
    // the list.
    mem().write<uint16_t>(frames + 2 * 3, 0x1234);
    put(GameObject::step_block.at(kObject), game::ObjStepBlock::step, 3);
    FakeFunction& start = fake(kStartRoutine, "entry start");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    put(kObject, GameObject::motion_routine, 0x80401234);
    put(kObject, GameObject::offscreen_routine, 0x80401238);
    dirty_init_fields();

    caller.call(screen_fill_init, kObject);

    EXPECT_EQ(destroy.call_count(), 0u);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObject, GameObject::offscreen_routine), 0u);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base() + Data::kGfxRecord);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), base() + 0x184);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405011u);
    EXPECT_EQ(get(kObject, GameObject::motion_index), 0);
    EXPECT_EQ(get(kObject, GameObject::pose), 7) << "the descriptor's word 1 overrides the cleared facing";
    EXPECT_EQ(velocity_x_bits(), 0u) << "a negative zero of the speed is made positive";
    EXPECT_EQ(chain(), entry(1, 2));
    ASSERT_EQ(start.call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 0x1234u) << "the pose of the entry's step";
}

TEST_P(ScreenFillTest, EntryWithoutRoutineKeepsThePose) {
    // Sub-state 0's motion 1 leads to entry 0, which has no start routine. The chain is still set,
    // but no frame is looked up, so frame_id keeps its 77.
    motion(0, 1, 0, 0);
    put(kObject, GameObject::frame_id, 77);
    caller.call(screen_fill_set_state, kObject, 2, 0, 1);
    EXPECT_EQ(get(kObject, GameObject::state_routine), mem().read<uint32_t>(routine_word(2, 0)));
    EXPECT_EQ(get(kObject, GameObject::motion_index), 1);
    EXPECT_EQ(chain(), entry(0, 0));
    EXPECT_EQ(get(kObject, GameObject::frame_id), 77u);
}

TEST_P(ScreenFillTest, DrawFillsTheWholeScreenInBothColours) {
    colours({0xFF, 0x80, 0x08, 0x7F}, {0xFF, 0xFF, 0xFF, 0xFF});
    // Six commands of eight bytes make 48 bytes, or twelve words. Word 9 is the fill colour: 0xFF,
    // 0x80, 0x08, 0x7F shift down to 31, 16, 1 and 0, which pack to 0xFC02. Word 10 holds the
    // lower right corner in quarter pixels: 0x4FC is 319 * 4 and 0x3BC is 239 * 4.
    EXPECT_EQ(draw(), kList + 48);
    const uint32_t expected[12] = {0xE7000000, 0, 0xBA000018, 0x00300CF0, 0xB9000003, 0,
                                   0xB900031D, 0, 0xF7000000, 0xFC02FFFF, 0xF64FC3BC, 0};
    for (uint32_t n = 0; n < 12; n++) EXPECT_EQ(word(n), expected[n]) << n;
}

TEST_P(ScreenFillTest, FillColourPacksEachColourToFiveFiveFiveOne) {
    // The first colour fills the upper halfword and the second the lower. Five bits are kept by
    // dropping the low three, so 0x07 gives 0 while 0x08, 0x10, 0x18 give 1, 2, 3 and pack to
    // 0x0886. Alpha keeps its top bit only: 0x7F is clear and 0x80 is set.
    const struct {
        std::array<uint8_t, 4> first, second;
        uint32_t fill;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF},
        {{0xFF, 0xFF, 0xFF, 0x7F}, {0x00, 0x00, 0x00, 0x80}, 0xFFFE0001},
        {{0x07, 0x07, 0x07, 0x00}, {0x08, 0x10, 0x18, 0x00}, 0x00000886},
    };
    for (const auto& c : cases) {
        colours(c.first, c.second);
        draw();
        EXPECT_EQ(word(9), c.fill);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenFillTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
