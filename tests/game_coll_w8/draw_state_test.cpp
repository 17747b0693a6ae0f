// The screen draw state: overlay mode, the overlay's two phases, the
// capacity test and the registration slots.
#include "fixture.h"

namespace coll_w8_test {
namespace {

namespace D = C::draw_state;

// Tests the state record reached through D::kPtr: an overlay switched by the stage flags, and
// three registration slots. The overlay routine is called with a phase. Phase 0 fills the colour
// table and stores the scaled outline in the state, and phase 1 writes commands and colours into
// the player's buffer. Both phases find the player through faked calls, so player() must run
// before them unless the missing player is the point of the test. The stage reset joins the two
// halves by clearing the slots and choosing the overlay mode.
class DrawStateTest : public CollTest {
protected:
    static constexpr uint32_t kState = 0x80210000;
    static constexpr uint32_t kPlayer = 0x80211000, kGfx = 0x80212000, kBuffer = 0x80213000;
    static constexpr uint32_t kStageRec = 0x80214000;

    void SetUp() override {
        CollTest::SetUp();
        mem().write<uint32_t>(D::kPtr, kState);
        mem().write<uint32_t>(C::kStagePtr, kStageRec);
    }
    // Links player, display record and buffer in the way the overlay routine follows them. The 24
    // vertices start 512 bytes into the buffer at 16 bytes each: x at 0, y at 2, colour at 12 to
    // 14 and alpha at 15. Scales 2 and 3 differ so that swapped axes would show, and x runs from 1
    // to 24 so that a misplaced vertex would too.
    void player(uint32_t mirror) {
        fake(0x8004700C, "player exists").returns(kPlayer);
        fake(0x80047058, "player").returns(kPlayer);
        fake(0x80049018, "mirror flag").returns(mirror);
        mem().write<uint32_t>(kPlayer + 0x16C, kGfx);
        mem().write<uint32_t>(kGfx + 0x38, kBuffer);
        setf(kPlayer + 0x6C, 2.0f);
        setf(kPlayer + 0x70, 3.0f);
        for (uint32_t i = 0; i < 24; i++) {
            mem().write<int16_t>(kBuffer + 512 + 16 * i, static_cast<int16_t>(i + 1));
            mem().write<int16_t>(kBuffer + 512 + 16 * i + 2, static_cast<int16_t>(-5));
            mem().write<uint8_t>(kBuffer + 512 + 16 * i + 15, 0x77);
        }
    }
    // For registration, an object is nothing more than its 16-bit key at 0xC.
    uint32_t object(uint32_t addr, uint16_t key) {
        mem().write<uint16_t>(addr + 0xC, key);
        return addr;
    }
};

TEST_F(DrawStateTest, OverlayModeFromTheStageFlags) {
    struct Case {
        uint32_t flags;
        uint32_t routine;
        uint8_t on, level;
    };
    // Bit 0x20000000 turns the overlay on; without it the bits 0x18000000 have no effect. With it,
    // those two bits choose the level: 0 gives 255, 1 gives 50, 2 gives 70, and 3 leaves the level
    // alone.
    for (Case c : {Case{0x00000000, 0, 0, 9}, Case{0x18000000, 0, 0, 9}, Case{0x20000000, 0x80058924, 1, 255},
                   Case{0x28000000, 0x80058924, 1, 50}, Case{0x30000000, 0x80058924, 1, 70},
                   Case{0x38000000, 0x80058924, 1, 9}}) {
        // Odd starting values separate a field that was written from one that was left. The level
        // 9 in the table is this seed, unchanged.
        mem().write<uint32_t>(kState + D::kOverlayRoutine, 0x1234);
        mem().write<uint8_t>(kState + D::kOverlayOn, 7);
        mem().write<uint8_t>(kState + D::kOverlayLevel, 9);
        mem().write<uint32_t>(kStageRec + C::stage::kFlags, c.flags);
        run(func_8005896C);
        EXPECT_EQ(word(kState + D::kOverlayRoutine), c.routine) << std::hex << c.flags;
        EXPECT_EQ(mem().read<uint8_t>(kState + D::kOverlayOn), c.on) << std::hex << c.flags;
        EXPECT_EQ(mem().read<uint8_t>(kState + D::kOverlayLevel), c.level) << std::hex << c.flags;
        EXPECT_EQ(run(func_80058958), c.on);
        // The query returns the on flag and also leaves the address of the routine field in the
        // second result register, r3.
        EXPECT_EQ(static_cast<uint32_t>(caller.ctx()->r3), kState + D::kOverlayRoutine);
    }
}

TEST_F(DrawStateTest, PhaseZeroFillsTheLevelAndScalesTheOutline) {
    for (uint32_t mirror : {0u, 1u}) {
        // Drops the fakes of the previous pass before player() registers the same addresses with
        // the other mirror value.
        fakes_.clear();
        player(mirror);
        mem().write_bytes(D::kColours, {11, 12, 13});
        mem().write<uint8_t>(kState + D::kOverlayLevel, 50);
        run(func_80058924, 0);
        // The first colour triple is saved before the fill, which would otherwise replace it with
        // the level.
        EXPECT_EQ(mem().read<uint8_t>(D::kSpareColour), 11);
        EXPECT_EQ(mem().read<uint8_t>(D::kSpareColour + 2), 13);
        // 24 vertices times 3 bytes make 72. The saved triple follows directly, so a fill one
        // triple too long would destroy it.
        for (uint32_t i = 0; i < 72; i++) ASSERT_EQ(mem().read<uint8_t>(D::kColours + i), 50) << i;
        EXPECT_EQ(mem().read<uint8_t>(D::kColours + 72), 11) << "the spare triple is outside the table";
        for (uint32_t i = 0; i < 24; i++) {
            // Vertex 0 has x = 1, so it becomes 2 with the mirror flag and -2 without it. Every y
            // is -5 * 3 = -15.
            float x = 2.0f * static_cast<float>(i + 1);
            EXPECT_FLOAT_EQ(getf(kState + D::kOverlayX + 4 * i), mirror ? x : -x) << i;
            EXPECT_FLOAT_EQ(getf(kState + D::kOverlayY + 4 * i), -15.0f) << i;
        }
    }
}

TEST_F(DrawStateTest, PhaseOneWritesTheRenderStateAndTheColours) {
    player(0);
    // Numbers the table bytes, so vertex 5 must receive 15, 16 and 17.
    for (uint32_t i = 0; i < 72; i++) mem().write<uint8_t>(D::kColours + i, static_cast<uint8_t>(i));
    run(func_80058924, 1);
    const uint32_t expect[14] = {0xE7000000, 0,          0xB6000000, 0x001F3205, 0xBA000018, 0x0008AC00, 0xB9000003,
                                 0x0F0A7008, 0xB900031D, 0x0F0A7008, 0xFC127E24, 0xFFFFF3F9, 0xB7000000, 0x00000204};
    // Seven commands of two words fill the first 56 bytes of the buffer, well short of the
    // vertices at 512.
    for (uint32_t i = 0; i < 14; i++) EXPECT_EQ(word(kBuffer + 4 * i), expect[i]) << i;
    for (uint32_t i = 0; i < 24; i++) {
        for (uint32_t c = 0; c < 3; c++) EXPECT_EQ(mem().read<uint8_t>(kBuffer + 512 + 16 * i + 12 + c), 3 * i + c);
        EXPECT_EQ(mem().read<uint8_t>(kBuffer + 512 + 16 * i + 15), 0x77) << "alpha kept";
    }
}

TEST_F(DrawStateTest, NoPlayerNoOverlay) {
    // No result is set on this fake, so the player counts as missing. Both phases must then return
    // before fetching the player, and phase 0 before it saves the spare colour.
    fake(0x8004700C, "player exists");
    auto& p = fake(0x80047058, "player");
    mem().write_bytes(D::kColours, {1, 2, 3});
    run(func_80058924, 0);
    run(func_80058924, 1);
    EXPECT_EQ(p.call_count(), 0u);
    EXPECT_EQ(mem().read<uint8_t>(D::kSpareColour), 0);
}

TEST_F(DrawStateTest, CapacityPredicate) {
    struct Case {
        uint32_t off;
        uint8_t mode;
        uint32_t f, g, r;
    };
    // count = set bits of F's low byte + bits 14..16.
    for (Case c : {Case{1, 5, 0, 0, 0}, Case{0, 5, 0xFF, 0, 1}, Case{0, 0, 0x1F, 0, 1}, Case{0, 0, 0x3F, 0, 0},
                   Case{0, 0, 0x0F | (2u << 14), 0, 0}, Case{0, 0, 0x8F | (1u << 14), 0, 1},
                   Case{0, 0, 0x3F, 1u << 28, 1}, Case{0, 0, 0x3F | (1u << 14), 1u << 28, 0},
                   Case{0, 0, 0x7F, 0, 0}, Case{0, 0, 0x7E, 0, 1}, Case{0, 0, 0x3F, 1u << 29, 1},
                   Case{0, 0, 0x3F | (1u << 14), 1u << 29, 0},
                   Case{0, 0, 0xFF, 1u << 29, 0}}) {
        mem().write<uint32_t>(0x800F8B88, c.off);
        mem().write<uint8_t>(0x800F7EA2, c.mode);
        mem().write<uint32_t>(0x800F8DF4, c.f);
        mem().write<uint32_t>(0x800F8E58, c.g);
        EXPECT_EQ(run(func_80058A14), c.r) << std::hex << c.f << " " << c.g;
    }
}

TEST_F(DrawStateTest, RegistrationByKindCode) {
    const uint32_t a = object(0x80215000, 0x10), b = object(0x80215100, 0x20), c = object(0x80215200, 0x30);
    const uint32_t d = object(0x80215300, 0x40), a2 = object(0x80215400, 0x10);
    // Empties the three slots, which the registrations below count on.
    run(func_80058B18);
    EXPECT_EQ(run(func_80058B98, a), 1u);
    EXPECT_EQ(run(func_80058B98, a2), 0u) << "same kind code, free slots";
    EXPECT_EQ(run(func_80058B98, b), 1u);
    EXPECT_EQ(run(func_80058B98, c), 1u);
    EXPECT_EQ(run(func_80058B98, d), 0u) << "all three slots taken";
    // The search returns the object itself. The high half of the argument is ignored, so
    // 0xFFFF0020 finds key 0x20.
    EXPECT_EQ(run(func_80058B44, 0xFFFF0020), b) << "low 16 bits of the key";
    EXPECT_EQ(run(func_80058B44, 0x40), 0u);
    // Removing a key that is not registered gives 0 and leaves the slots as they were.
    EXPECT_EQ(run(func_80058C10, 0x40), 0u);
    EXPECT_EQ(word(kState + D::kSlots + 8), c);
    EXPECT_EQ(run(func_80058C10, 0x20), 1u);
    // Removal leaves a hole and does not move later objects down, so the next registration lands
    // in the middle slot.
    EXPECT_EQ(word(kState + D::kSlots + 4), 0u);
    EXPECT_EQ(run(func_80058B98, d), 1u);
    EXPECT_EQ(word(kState + D::kSlots + 4), d) << "first free slot";
}

TEST_F(DrawStateTest, StageResetClearsSlotsAndTakesTheMode) {
    auto& empty = fake(0x80052CA0, "empty");
    // These are not real objects. The reset has to overwrite them without following them.
    mem().write_words(kState + D::kSlots, {1, 2, 3});
    mem().write<uint32_t>(kStageRec + C::stage::kFlags, 0x20000000);
    mem().write<uint32_t>(kState + 0x38, 0x5555);
    run(func_80058C7C);
    EXPECT_EQ(empty.call_count(), 1u);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(word(kState + D::kSlots + 4 * i), 0u);
    EXPECT_EQ(word(kState + 0x38), 0u);
    // Level 255 shows that the reset also evaluated the stage flags.
    EXPECT_EQ(mem().read<uint8_t>(kState + D::kOverlayLevel), 255);
    EXPECT_EQ(run(func_800582CC), D::kColours);
    EXPECT_EQ(run(func_800582D8), D::kSpareColour);
}

}  // namespace
}  // namespace coll_w8_test
