// The screen draw state: overlay mode, the overlay's two phases, the
// capacity test and the registration slots.
#include "drawing_fixture.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/save_data.h"
#include "game/records/screen_draw_state.h"
#include "game/records/stage.h"

namespace drawing_test {
namespace {

using game::GameGlobals;
using game::ScreenDrawState;
using game::Vtx;

// Extends ViewTest, whose camera, view and stage records sit at 0x80200000 to 0x80202000; the
// records here start at 0x80210000, so the two sets do not overlap. SetUp leaves the player out
// because the overlay must also be tried without one.
class DrawStateTest : public ViewTest {
protected:
    static constexpr uint32_t kState = 0x80210000;
    static constexpr uint32_t kPlayer = 0x80211000, kGfx = 0x80212000, kBuffer = 0x80213000;
    static constexpr uint32_t kStageRec = 0x80214000;

    void SetUp() override {
        put(kGlobals, GameGlobals::screen_draw_state, kState);
        put(GameGlobals::stage_descs.at(kGlobals), game::StageDescSet::current, kStageRec);
    }
    // May be called more than once in a test: the replacements are installed on the first call,
    // and later calls change the mirror result and rewrite the records. With a local scale of 2 by
    // 3, vertex i at (i + 1, -5) scales to (2(i + 1), -15) before any mirroring.
    void player(uint32_t mirror) {
        if (mirror_flag == nullptr) {
            replace<player_find>("player exists").returns(kPlayer);
            replace<player_get>("player").returns(kPlayer);
            mirror_flag = &replace<object_mirror_flag>("mirror flag");
        }
        mirror_flag->returns(mirror);
        put(kPlayer, game::GameObject::gfx, kGfx);
        put(kGfx, game::ObjGfx::draw_c, kBuffer);
        record<game::GameObject>(kPlayer).set(game::GameObject::local_scale, {2.0f, 3.0f});
        // Each vertex has its own x, so a wrong index shows up, and 0x77 in colour byte 3 reveals
        // whether alpha gets overwritten.
        for (uint32_t i = 0; i < 24; i++) {
            record<Vtx>(vertex(i)).set(Vtx::x, i + 1).set(Vtx::y, -5).set(Vtx::colour, 3, 0x77);
        }
    }
    static uint32_t vertex(uint32_t i) { return kBuffer + ScreenDrawState::kVertexOffset + Vtx::kSize * i; }
    uint32_t object(uint32_t addr, uint16_t key) {
        put(addr, game::GameObject::kind_code, key);
        return addr;
    }
    FakeFunction* mirror_flag = nullptr;
};

TEST_F(DrawStateTest, OverlayModeFromTheStageFlags) {
    struct Case {
        uint32_t flags;
        uint32_t routine;
        uint8_t on, level;
    };
    // Bit 0x20000000 turns the overlay on; without it the routine and the on byte become 0. With
    // it, the bits under 0x18000000 pick the level: neither gives 255, 0x08000000 gives 50,
    // 0x10000000 gives 70, and both together leave the old level.
    for (Case c : {Case{0x00000000, 0, 0, 9}, Case{0x18000000, 0, 0, 9}, Case{0x20000000, 0x80058924, 1, 255},
                   Case{0x28000000, 0x80058924, 1, 50}, Case{0x30000000, 0x80058924, 1, 70},
                   Case{0x38000000, 0x80058924, 1, 9}}) {
        // The routine and on seeds match no expected value, so a skipped write fails. The level's
        // 9 is different: it is the expected result where the mode must leave that byte alone.
        mem().write<uint32_t>(ScreenDrawState::overlay_routine.at(kState), 0x1234);
        mem().write<uint8_t>(ScreenDrawState::overlay_on.at(kState), 7);
        mem().write<uint8_t>(ScreenDrawState::overlay_level.at(kState), 9);
        mem().write<uint32_t>(game::StageDesc::flags.at(kStageRec), c.flags);
        run(screen_overlay_mode_from_stage);
        EXPECT_EQ(word(ScreenDrawState::overlay_routine.at(kState)), c.routine) << std::hex << c.flags;
        EXPECT_EQ(mem().read<uint8_t>(ScreenDrawState::overlay_on.at(kState)), c.on) << std::hex << c.flags;
        EXPECT_EQ(mem().read<uint8_t>(ScreenDrawState::overlay_level.at(kState)), c.level) << std::hex << c.flags;
        EXPECT_EQ(run(screen_overlay_query), c.on);
        // The query has a second result: besides the on byte it returns, it leaves the address of
        // the overlay_routine field in r3.
        EXPECT_EQ(static_cast<uint32_t>(caller.ctx()->r3), ScreenDrawState::overlay_routine.at(kState));
    }
}

TEST_F(DrawStateTest, PhaseZeroFillsTheLevelAndScalesTheOutline) {
    for (uint32_t mirror : {0u, 1u}) {
        player(mirror);
        // Phase 0 overwrites the table with the level, so the first triple is written again on
        // each pass. The routine has to save that triple before it fills, otherwise the spare
        // would read 50 instead of 11 and 13.
        mem().write_bytes(ScreenDrawState::kColours, {11, 12, 13});
        mem().write<uint8_t>(ScreenDrawState::overlay_level.at(kState), 50);
        run(screen_overlay_routine, 0);
        EXPECT_EQ(mem().read<uint8_t>(ScreenDrawState::kSpareColour), 11);
        EXPECT_EQ(mem().read<uint8_t>(ScreenDrawState::kSpareColour + 2), 13);
        for (uint32_t i = 0; i < 72; i++) ASSERT_EQ(mem().read<uint8_t>(ScreenDrawState::kColours + i), 50) << i;
        EXPECT_EQ(mem().read<uint8_t>(ScreenDrawState::kColours + 72), 11) << "the spare triple is outside the table";
        for (uint32_t i = 0; i < 24; i++) {
            float x = 2.0f * static_cast<float>(i + 1);
            // A mirror flag of 0 negates x and a flag of 1 keeps it: vertex 0 comes out at -2 or
            // at 2.
            EXPECT_FLOAT_EQ(ScreenDrawState::overlay_x.get(rdram(), kState, i), mirror ? x : -x) << i;
            EXPECT_FLOAT_EQ(ScreenDrawState::overlay_y.get(rdram(), kState, i), -15.0f) << i;
        }
    }
}

TEST_F(DrawStateTest, PhaseOneWritesTheRenderStateAndTheColours) {
    player(0);
    // The 72 bytes are three channels for each of 24 vertices. Byte n holds n, so vertex 5 must
    // receive 15, 16 and 17.
    for (uint32_t i = 0; i < 72; i++) mem().write<uint8_t>(ScreenDrawState::kColours + i, static_cast<uint8_t>(i));
    run(screen_overlay_routine, 1);
    const uint32_t expect[14] = {0xE7000000, 0,          0xB6000000, 0x001F3205, 0xBA000018, 0x0008AC00, 0xB9000003,
                                 0x0F0A7008, 0xB900031D, 0x0F0A7008, 0xFC127E24, 0xFFFFF3F9, 0xB7000000, 0x00000204};
    for (uint32_t i = 0; i < 14; i++) EXPECT_EQ(word(kBuffer + 4 * i), expect[i]) << i;
    for (uint32_t i = 0; i < 24; i++) {
        for (uint32_t c = 0; c < 3; c++) EXPECT_EQ(mem().read<uint8_t>(Vtx::colour.at(vertex(i), c)), 3 * i + c);
        EXPECT_EQ(mem().read<uint8_t>(Vtx::colour.at(vertex(i), 3)), 0x77) << "alpha kept";
    }
}

TEST_F(DrawStateTest, NoPlayerNoOverlay) {
    replace<player_find>("player exists");
    auto& p = replace<player_get>("player");
    mem().write_bytes(ScreenDrawState::kColours, {1, 2, 3});
    run(screen_overlay_routine, 0);
    run(screen_overlay_routine, 1);
    // Both phases have to ask player_find first and stop there. A phase 0 that went on would have
    // copied the 1 into the spare colour.
    EXPECT_EQ(p.call_count(), 0u);
    EXPECT_EQ(mem().read<uint8_t>(ScreenDrawState::kSpareColour), 0);
}

// The result is 1 while the count is below a limit, normally 6: 0x1F counts 5 and passes, 0x3F
// counts 6 and fails. Bit 6 or 7 of F, or bit 28 or 29 of G, makes the limit 7, so 0x7E passes
// with 6 and 0x7F fails with 7. These do not add up: 0xFF with bit 29 counts 8 and still fails.
// Mode 5 passes 0xFF despite its count, but an off of 1 gives 0 even in that mode.
TEST_F(DrawStateTest, CapacityPredicate) {
    struct Case {
        uint32_t off;
        uint8_t mode;
        uint32_t f, g, r;
    };
    // count = set bits of F's low byte + bits 14..16.
    for (Case c :
         {Case{1, 5, 0, 0, 0}, Case{0, 5, 0xFF, 0, 1}, Case{0, 0, 0x1F, 0, 1}, Case{0, 0, 0x3F, 0, 0},
          Case{0, 0, 0x0F | (2u << 14), 0, 0}, Case{0, 0, 0x8F | (1u << 14), 0, 1}, Case{0, 0, 0x3F, 1u << 28, 1},
          Case{0, 0, 0x3F | (1u << 14), 1u << 28, 0}, Case{0, 0, 0x7F, 0, 0}, Case{0, 0, 0x7E, 0, 1},
          Case{0, 0, 0x3F, 1u << 29, 1}, Case{0, 0, 0x3F | (1u << 14), 1u << 29, 0}, Case{0, 0, 0xFF, 1u << 29, 0}}) {
        put(kGlobals, GameGlobals::record_mode, c.off);
        put(kGlobals, GameGlobals::game_mode, c.mode);
        put(kGlobals, GameGlobals::stage_flags, c.f);
        put(GameGlobals::save_area.at(kGlobals), game::SaveArea::option_word, c.g);
        EXPECT_EQ(run(item_capacity_check), c.r) << std::hex << c.f << " " << c.g;
    }
}

TEST_F(DrawStateTest, RegistrationByKindCode) {
    // The objects a and a2 are distinct but share kind code 0x10, which separates a refusal by key
    // from a refusal for lack of room.
    const uint32_t a = object(0x80215000, 0x10), b = object(0x80215100, 0x20), c = object(0x80215200, 0x30);
    const uint32_t d = object(0x80215300, 0x40), a2 = object(0x80215400, 0x10);
    run(screen_slots_clear);
    EXPECT_EQ(run(screen_slot_register, a), 1u);
    EXPECT_EQ(run(screen_slot_register, a2), 0u) << "same kind code, free slots";
    EXPECT_EQ(run(screen_slot_register, b), 1u);
    EXPECT_EQ(run(screen_slot_register, c), 1u);
    EXPECT_EQ(run(screen_slot_register, d), 0u) << "all three slots taken";
    EXPECT_EQ(run(screen_slot_find, 0xFFFF0020), b) << "low 16 bits of the key";
    EXPECT_EQ(run(screen_slot_find, 0x40), 0u);
    EXPECT_EQ(run(screen_slot_unregister, 0x40), 0u);
    // A failed unregister must leave the occupied slots as they were.
    EXPECT_EQ(word(ScreenDrawState::slots.at(kState, 2)), c);
    EXPECT_EQ(run(screen_slot_unregister, 0x20), 1u);
    // Removal zeroes the slot in place, which leaves a hole at index 1 that the next registration
    // fills.
    EXPECT_EQ(word(ScreenDrawState::slots.at(kState, 1)), 0u);
    EXPECT_EQ(run(screen_slot_register, d), 1u);
    EXPECT_EQ(word(ScreenDrawState::slots.at(kState, 1)), d) << "first free slot";
}

TEST_F(DrawStateTest, StageResetClearsSlotsAndTakesTheMode) {
    auto& empty = replace<stage_reset_hook_empty>("empty");
    mem().write_words(ScreenDrawState::slots.at(kState), {1, 2, 3});
    // These flags are the overlay-on case with level 255, so the level checked below shows that
    // the reset also applies the stage's mode.
    mem().write<uint32_t>(game::StageDesc::flags.at(kStageRec), 0x20000000);
    mem().write<uint32_t>(kState + 0x38, 0x5555);
    run(screen_draw_state_stage_reset);
    EXPECT_EQ(empty.call_count(), 1u);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(word(ScreenDrawState::slots.at(kState, i)), 0u);
    EXPECT_EQ(word(kState + 0x38), 0u);
    EXPECT_EQ(mem().read<uint8_t>(ScreenDrawState::overlay_level.at(kState)), 255);
    EXPECT_EQ(run(screen_colours_address), ScreenDrawState::kColours);
    EXPECT_EQ(run(screen_spare_colour_address), ScreenDrawState::kSpareColour);
}

}  // namespace
}  // namespace drawing_test
