// The hooks the stage controller's part renderer reaches in the stage-data
// overlays: entries, emitters, scale hooks, switchable and selector draw
// hooks and the picture of table slot 15, each overlay at its link address
// and moved.
#include <cmath>

#include "game/overlay_functions/ovl_BA4640.h"
#include "game/records/game_globals.h"
#include "game/records/save_data.h"
#include "scenery_fixture.h"

namespace scenery_test {
namespace {

using game::GameGlobals;
using game::SaveArea;
using game::StageCtlWork;
using HookTest = SceneryTest;
using Scale = std::vector<float>;

// Calls the overlays' hooks the way the part renderer would, with a model, a time or part index,
// and the controller whose work record selects the behaviour. Scale hooks are judged by the three
// floats they leave in a vector, draw hooks by the commands they append to a display list. The
// model's list table gives every index its own address, so a drawn command reveals which list was
// chosen. Several tests overwrite levels or tables inside the loaded image, which must happen
// after the load and at the shifted base.
TEST_P(HookTest, EntriesHandOutTheirTablesWhereTheImageLies) {
    const struct {
        uint32_t rom, link, table;
    } overlays[] = {{0xBD4A20, 0x804747C0, 0x1840},  {0xC7C740, 0x80535890, 0x1230}, {0xCBA450, 0x80583CC0, 0x1200},
                    {0xCE3E90, 0x805AD700, 0x10F0},  {0xC04E60, 0x804A4C10, 0x780},  {0xBCDF00, 0x8046DCA0, 0x1E2C},
                    {0xC2C4C0, 0x804D0150, 0x10C8},  {0xDA86E0, 0x80682930, 0x840},  {0xD76D50, 0x8064EA00, 0xA80},
                    {0xDCE0D0, 0x806B1950, 0x1390},  {0xE1D5E0, 0x80716370, 0xCA0},  {0xE494B0, 0x80742240, 0xE60},
                    {0xE67300, 0x80760090, 0x7F0},   {0xE77770, 0x80770500, 0x130},  {0xD0D6C0, 0x805E5370, 0x6D98},
                    {0xD14550, 0x805EC200, 0x5DE38}, {0xBD1140, 0x80470EE0, 0x10}};
    for (auto o : overlays) {
        // The entry is the image's first routine, so the base itself is called. Its answer has to
        // move with the image: the table offset stays the same under either shift.
        const uint32_t base = load(o.rom, o.link);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base)), base + o.table) << std::hex << o.rom;
    }
    // This overlay's entry hands out no table but 0, whatever the shift.
    load(0xBCC680, 0x8046C420);
    EXPECT_EQ(caller.call_addr(at(0x8046C420)), 0u);
}

TEST_P(HookTest, EveryEmitterCopyAppendsTheCallOfItsIndex) {
    // Only the first and last emitter of each overlay are called. Where the two addresses are
    // equal, that one emitter is called twice.
    const struct {
        uint32_t rom, link, first, last;
    } overlays[] = {{0xBD4A20, 0x804747C0, 0x80474D00, 0x80475B10}, {0xC7C740, 0x80535890, 0x80536114, 0x80536774},
                    {0xCBA450, 0x80583CC0, 0x8058454C, 0x80584E8C}, {0xCE3E90, 0x805AD700, 0x805ADDB4, 0x805AE7B4},
                    {0xC04E60, 0x804A4C10, 0x804A4D44, 0x804A5354}, {0xBCDF00, 0x8046DCA0, 0x8046DCAC, 0x8046DD6C},
                    {0xC2C4C0, 0x804D0150, 0x804D015C, 0x804D015C}, {0xDA86E0, 0x80682930, 0x80682BF4, 0x80683134},
                    {0xD76D50, 0x8064EA00, 0x8064EF88, 0x8064F444}, {0xDCE0D0, 0x806B1950, 0x806B249C, 0x806B2CA4},
                    {0xE1D5E0, 0x80716370, 0x80716998, 0x80716FD8}, {0xE494B0, 0x80742240, 0x80742944, 0x80743064},
                    {0xE67300, 0x80760090, 0x807605DC, 0x8076084C}, {0xE77770, 0x80770500, 0x8077050C, 0x807705FC},
                    {0xD0D6C0, 0x805E5370, 0x805E537C, 0x805E537C}};
    for (auto o : overlays) {
        load(o.rom, o.link);
        // The holder keeps the write position of the previous overlay, so it is set back to the
        // start of the list.
        mem().write<uint32_t>(kHolder, kList);
        // The first call passes 0 as controller: an emitter needs only the holder, the model and
        // the index.
        caller.call_addr(at(o.first), kHolder, kModel, 3, 0);
        caller.call_addr(at(o.last), kHolder, kModel, 5, kController);
        // Both commands must be there in call order, which shows that the second emitter appended
        // at the position the first one left.
        EXPECT_EQ(drawn(), (Commands{{0x06000000u, list_address(3)}, {0x06000000u, list_address(5)}}))
            << std::hex << o.rom;
    }
}

TEST_P(HookTest, LaneZeroScalesItsPlateauAndSwingsItInItsOwnVariant) {
    const uint32_t base = load(0xBD4A20, 0x804747C0);
    // A variant's row is three floats, 12 bytes, so variant 2 starts 24 bytes in.
    const uint32_t levels = base + game::StageDataOverlayBD4A20::kVariantLevels + 2 * 12;  // variant 2: P, B, M
    mem().write<float>(levels, 3.0f);
    mem().write<float>(levels + 4, 2.5f);
    mem().write<float>(levels + 8, 0.0f);
    // Even with another menu entry the hook reads row 2: at 750 the rise is half done, and 1.0 +
    // (3.0 - 1.0) / 2 = 2.0.
    work(StageCtlWork::menu_entry, 1);
    EXPECT_EQ(scale_at(0x80474B18, 750), (Scale{1.0f, 2.0f, 1.0f}));  // halfway from 1.0 to P
    // In its own variant the plateau is B = 2.5 instead of P = 3.0. The amplitude M is 0, so the
    // angle of 90 must not show.
    work(StageCtlWork::menu_entry, 2);
    work(StageCtlWork::lane0_swing_angle, 90.0f);
    EXPECT_EQ(scale_at(0x80474B18, 960), (Scale{1.0f, 2.5f, 1.0f}));  // B, the swing without amplitude
    EXPECT_EQ(scale_at(0x80474B18, 7019), (Scale{1.0f, 2.5f, 1.0f}));
    // At the last key the scale is back at 1.0 whichever variant is chosen.
    for (int32_t variant : {0, 2, 3}) {
        work(StageCtlWork::menu_entry, variant);
        EXPECT_EQ(scale_at(0x80474B18, 7440), (Scale{1.0f, 1.0f, 1.0f}));
    }
}

TEST_P(HookTest, LaneZeroSelectorsPickTheirEntryByVariantOptionAndCondition) {
    const uint32_t base = load(0xBD4A20, 0x804747C0);
    // Entry i names list 40 + i, so the drawn list tells which entry was read. The highest, 40 +
    // 23 = 63, is the last slot of the fixture's table of 64.
    for (uint32_t i = 0; i < 24; i++) {
        mem().write<int32_t>(base + game::StageDataOverlayBD4A20::kSelectTables24 + 4 * i,
                             static_cast<int32_t>(40 + i));
    }
    const uint32_t save = GameGlobals::save_area.at(GameGlobals::kAddress);
    const struct {
        int32_t variant;
        uint32_t option, condition;
        int32_t entry;
    } cases[] = {{0, 1, 7, 0}, {0, 1, 0, 0}, {0, 1, 5, 5}, {2, 0, 3, 21}, {1, 0, 6, 18}};
    // Conditions 0 to 5 choose within a row of six: 5 gives entry 5, and 3 in the row starting at
    // 18 gives 21. Conditions 6 and 7 fall back to the row's first entry, as the cases ending in
    // 18 and 0 show.
    for (auto c : cases) {
        work(StageCtlWork::menu_entry, c.variant);
        // The option sits from bit 26 and the condition from bit 16 of their words, so the case
        // values are shifted into place.
        put(save, SaveArea::option_word, c.option << 26);
        put(save, SaveArea::second_flags, c.condition << 16);
        // The part index 9 must have no influence, as the table alone decides.
        EXPECT_EQ(draw(0x80475F88, 9), call_of(40 + c.entry)) << "condition " << c.condition;
    }
}

TEST_P(HookTest, LaneElevenPartsSwitchAndTwoOfThemWaitForTheirStageFlag) {
    load(0xC04E60, 0x804A4C10);
    work(StageCtlWork::lane11_range_flags[4], 1);
    // 0xBF sets the other seven low bits and leaves 0x40 clear, so a hook testing the wrong bit
    // would draw here. With its range flag set but the stage flag missing, the part draws nothing
    // at all.
    put(GameGlobals::kAddress, GameGlobals::stage_flags, 0xBFu);
    EXPECT_EQ(draw(0x804A4FD4, 3), Commands{});
    put(GameGlobals::kAddress, GameGlobals::stage_flags, 0x40u);
    EXPECT_EQ(draw(0x804A4FD4, 3), call_of(18));
    // The range flags count as set for any nonzero value: 5 here, and -1 further down.
    work(StageCtlWork::lane11_range_flags[0], 5);
    put(GameGlobals::kAddress, GameGlobals::stage_flags, 0x80u);
    EXPECT_EQ(draw(0x804A51D4, 3), call_of(15));
    // Flag 1 is still clear, so this part draws its own index. It needs no stage flag to do so.
    EXPECT_EQ(draw(0x804A5164, 3), call_of(3));
    work(StageCtlWork::lane11_range_flags[1], -1);
    EXPECT_EQ(draw(0x804A5164, 3), call_of(14));
}

TEST_P(HookTest, LaneThreeCountersChooseAlternateLists) {
    const uint32_t base = load(0xC7C740, 0x80535890);
    // For counter 2, zero keeps the part's own index 4, while 3 and 6 give 32 + value, lists 35
    // and 38. Both 7 and -1 end at list 39, so negative counters are covered too.
    const struct {
        int32_t counter, value;
        uint32_t hook;
        int32_t list;
    } cases[] = {{2, 7, 0x805368BC, 39}, {2, -1, 0x805368BC, 39}, {2, 6, 0x805368BC, 38}, {2, 3, 0x805368BC, 35},
                 {2, 0, 0x805368BC, 4},  {0, 2, 0x805367A4, 32},  {0, 1, 0x80536A58, 31}, {1, 1, 0x805369D8, 40}};
    for (auto c : cases) {
        work(StageCtlWork::lane3_part_counters[static_cast<uint32_t>(c.counter)], c.value);
        EXPECT_EQ(draw(c.hook, 4), call_of(c.list)) << std::hex << c.hook << std::dec << " value " << c.value;
    }
    // The x level comes from the image, so a value of the test's own shows that it is read and not
    // built in.
    mem().write<float>(base + game::StageDataOverlayC7C740::kFlatLevel, 0.25f);
    EXPECT_EQ(scale_at(0x80535EBC, 600), (Scale{0.25f, 0.0f, 1.0f}));
    // Both axes are half done at 570, but from different floors: x goes from 0 to 1.0, y from 0.5
    // to 1.0. At 8000 each is back at its floor.
    EXPECT_EQ(scale_at(0x80535F54, 570), (Scale{0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(scale_at(0x80535F54, 8000), (Scale{0.0f, 0.5f, 1.0f}));
    // With the first key moved to 100, time 50 lies before the table, and the first value holds on
    // x and y.
    mem().write<int32_t>(base + game::StageDataOverlayC7C740::kKeys0, 100);
    mem().write<float>(base + game::StageDataOverlayC7C740::kValues0, 0.75f);
    EXPECT_EQ(scale_at(0x80535B04, 50), (Scale{0.75f, 0.75f, 1.0f}));
}

TEST_P(HookTest, ScaleHooksFollowTheirEnvelopes) {
    struct Case {
        uint32_t rom, link, hook;
        int32_t t;
        Scale v;
    };
    // The axes are expected separately because many hooks scale only one or two and leave the
    // others at 1.0. Times on both sides of a key pin its place: 0x80760360 loses its last half
    // between 1050 and 1080.
    const Case cases[] = {
        {0xCBA450, 0x80583CC0, 0x8058413C, 390, {0.5f, 0.5f, 1.0f}},
        {0xCBA450, 0x80583CC0, 0x8058413C, 7920, {0.0f, 0.0f, 1.0f}},
        {0xCBA450, 0x80583CC0, 0x805844DC, 0, {1.0f, 1.0f, 1.0f}},
        {0xCBA450, 0x80583CC0, 0x805844DC, 7380, {1.0f, 1.0f, 1.0f}},
        {0xCBA450, 0x80583CC0, 0x805844DC, 7440, {0.5f, 1.0f, 1.0f}},
        {0xCBA450, 0x80583CC0, 0x80584220, 7920, {1.0f, 0.0f, 1.0f}},
        {0xCE3E90, 0x805AD700, 0x805AD974, 210, {1.0f, 0.5f, 1.0f}},
        {0xCE3E90, 0x805AD700, 0x805AD974, 59, {1.0f, 0.0f, 1.0f}},
        {0xCE3E90, 0x805AD700, 0x805ADAAC, 7200, {0.5f, 1.0f, 1.0f}},
        {0xDCE0D0, 0x806B1950, 0x806B1EC4, 510, {0.5f, 0.5f, 1.0f}},
        {0xDCE0D0, 0x806B1950, 0x806B1EC4, 7470, {0.5f, 0.5f, 1.0f}},
        {0xDCE0D0, 0x806B1950, 0x806B1EC4, 7920, {0.0f, 0.0f, 1.0f}},
        {0xDCE0D0, 0x806B1950, 0x806B2434, 1860, {1.0f, 1.0f, 1.0f}},
        {0xD76D50, 0x8064EA00, 0x8064EC1C, 5000, {1.0f, 1.0f, 1.0f}},
        {0xD76D50, 0x8064EA00, 0x8064ED54, 690, {0.7f, 0.5f, 1.0f}},
        {0xDA86E0, 0x80682930, 0x80682B40, 59, {0.0f, 0.0f, 1.0f}},
        {0xDA86E0, 0x80682930, 0x80682BA8, 510, {1.0f, 0.5f, 1.0f}},
        {0xE1D5E0, 0x80716370, 0x80716728, 660, {1.0f, 0.5f, 1.0f}},
        {0xE67300, 0x80760090, 0x80760360, 1050, {0.5f, 0.5f, 0.5f}},
        {0xE67300, 0x80760090, 0x80760360, 1080, {0.0f, 0.0f, 0.0f}},
        {0xE67300, 0x80760090, 0x80760228, 0, {1.0f, 1.0f, 1.0f}},
        {0xD14550, 0x805EC200, 0x805EC20C, 0, {3.0f, 3.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        load(c.rom, c.link);
        // scale_at fills the vector with -7 beforehand, so an axis the hook failed to write would
        // stand out.
        const Scale s = scale_at(c.hook, c.t);
        for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(s[i], c.v[i]) << std::hex << c.hook << std::dec << " t = " << c.t;
    }
}

TEST_P(HookTest, ScaleHooksReadTheirLevelsFromTheLoadedImage) {
    uint32_t base = load(0xCE3E90, 0x805AD700);
    // At 510 the rise from the planted level to 1.0 is half done: 0.25 + 0.75 / 2 = 0.625.
    mem().write<float>(base + game::StageDataOverlayCE3E90::kWideLevel, 0.25f);
    EXPECT_EQ(scale_at(0x805ADBE4, 510), (Scale{0.625f, 1.0f, 1.0f}));
    base = load(0xD76D50, 0x8064EA00);
    // At time 0 the planted level is the y scale itself, while x rests at 0.5.
    mem().write<float>(base + game::StageDataOverlayD76D50::kLevel3C, 0.125f);
    EXPECT_EQ(scale_at(0x8064EC1C, 0), (Scale{0.5f, 0.125f, 1.0f}));
    base = load(0xCBA450, 0x80583CC0);
    mem().write<float>(base + game::StageDataOverlayCBA450::kLevel80, 0.5f);
    // The x scale is only bounded, between 0 and the planted level. The y scale is exact: 60 of
    // 180 units into its fall, two thirds remain.
    const Scale s = scale_at(0x8058402C, 7500);
    EXPECT_GT(s[0], 0.0f);
    EXPECT_LT(s[0], 0.5f);
    EXPECT_FLOAT_EQ(s[1], 1.0f - 60.0f / 180.0f);
    base = load(0xE67300, 0x80760090);
    mem().write<float>(base + game::StageDataOverlayE67300::kLevel48, 0.25f);
    mem().write<float>(base + game::StageDataOverlayE67300::kLevel4C, 0.5f);
    // Only the symmetry is checked here: x and z must agree at every sampled time, whatever their
    // value.
    for (int32_t t : {0, 500, 1900, 3000}) {
        const Scale v = scale_at(0x807604DC, t);
        EXPECT_EQ(v[0], v[2]) << "t = " << t;
    }
}

TEST_P(HookTest, LaneTwoPulsesOnlyFromTimeOneEighty) {
    const uint32_t base = load(0xD76D50, 0x8064EA00);
    // Full amplitudes on both axes make any pulse before time 180 visible.
    mem().write<float>(base + game::StageDataOverlayD76D50::kSwingAmplitudeX, 1.0f);
    mem().write<float>(base + game::StageDataOverlayD76D50::kSwingAmplitudeY, 1.0f);
    work(StageCtlWork::lane2_pulse_angle, 90.0f);
    EXPECT_EQ(scale_at(0x8064F3CC, 179), (Scale{1.0f, 1.0f, 1.0f}));
    const Scale s = scale_at(0x8064F3CC, 180);
    // The x term vanishes through cos 90 although its amplitude is 1, so only y shows the pulse,
    // at about 0.134.
    EXPECT_NEAR(s[0], 1.0f, 1e-6f);  // sin 90 x cos 90
    EXPECT_NEAR(s[1], 1.0f - std::sqrt(3.0f) / 2.0f, 1e-3f);
}

TEST_P(HookTest, LaneSevenFlagsSwapPartsForFixedLists) {
    load(0xE1D5E0, 0x80716370);
    EXPECT_EQ(draw(0x80716BE8, 5), call_of(5));
    // Any nonzero flag swaps the part, so 9 acts like 1.
    for (int32_t flag : {1, 9}) {
        work(StageCtlWork::lane7_cue_flags[1], flag);
        EXPECT_EQ(draw(0x80716BE8, 5), call_of(23));
    }
    // Flag 1 still holds 9 here. List 24 instead of 23 shows that this hook looks at its own flag.
    work(StageCtlWork::lane7_cue_flags[0], 1);
    EXPECT_EQ(draw(0x80716B78, 2), call_of(24));
    work(StageCtlWork::lane7_cue_flags[5], 1);
    EXPECT_EQ(draw(0x80716C58, 2), call_of(19));
}

TEST_P(HookTest, LaneEightWobblesOnlyInModeOneAndWithItsFlagClear) {
    const uint32_t base = load(0xE494B0, 0x80742240);
    mem().write<float>(base + game::StageDataOverlayE494B0::kLevel78, 0.25f);
    // This plain hook supplies the reference: the wobbling hook below must give exactly this
    // vector whenever it does not wobble.
    const Scale envelope = scale_at(0x807424D8, 100);
    EXPECT_EQ(envelope[0], envelope[1]);
    EXPECT_EQ(envelope[0], envelope[2]);
    // An angle is set but the mode is 2, so the envelope must come through unchanged.
    work(StageCtlWork::lane8_wobble_mode, 2);
    work(StageCtlWork::lane8_wobble_angles[0], 30.0f);
    EXPECT_EQ(scale_at(0x8074253C, 100), envelope);
    work(StageCtlWork::lane8_wobble_mode, 1);
    // While wobbling, x and y stay within 0.3 of 1.0 and z is exactly 1.0, whatever the angle.
    for (float angle : {0.0f, 45.0f, 130.0f, 300.0f}) {
        work(StageCtlWork::lane8_wobble_angles[0], angle);
        const Scale s = scale_at(0x8074253C, 100);
        EXPECT_NEAR(s[0], 1.0f, 0.3f);
        EXPECT_NEAR(s[1], 1.0f, 0.3f);
        EXPECT_EQ(s[2], 1.0f);
    }
    // The mode is still 1, so the flag alone brings the envelope back.
    work(StageCtlWork::lane8_cue_flags[0], 1);
    EXPECT_EQ(scale_at(0x8074253C, 100), envelope);
    // Another flag fixes the list at 30 whichever part index is passed.
    work(StageCtlWork::lane8_cue_flags[5], 1);
    for (int32_t index : {0, 7, 30}) EXPECT_EQ(draw(0x80742F64, index), call_of(30));
}

TEST_P(HookTest, ThePictureIsDrawnAsStripsOfTheFrameItIsGiven) {
    const uint32_t base = load(0xD14550, 0x805EC200);
    for (int32_t frame : {0, 1, 2}) {
        work(StageCtlWork::picture_frame, frame);
        const Commands list = draw(0x805EC230, 0);
        // 14 opening commands and 77 strips of 9 make 14 + 693 = 707. A shorter list has to stop
        // the test here, before the fixed positions below are read.
        ASSERT_EQ(list.size(), 707u) << "frame " << frame;
        EXPECT_EQ(list[1], (std::pair{0xFD100000u, base + 0x5C878u}));
        // Frames follow one another 0x1EC00 bytes apart, starting 0x470 into the image.
        const uint32_t pixels = base + 0x470 + 0x1EC00 * static_cast<uint32_t>(frame);
        EXPECT_EQ(list[14], (std::pair{0xFD500000u, pixels}));
        // Strip n starts at command 14 + 9 * n and takes its pixels 1640 * n bytes into the frame,
        // so 76 is the last strip.
        EXPECT_EQ(list[14 + 9 * 76], (std::pair{0xFD500000u, pixels + 76 * 1640}));
        EXPECT_EQ(list[14 + 3], (std::pair{0xF3000000u, 0x073D7032u}));
        EXPECT_EQ(list[14 + 6], (std::pair{0xF2000000u, 0x0051C014u}));
        // 76 strips use up 124640 of the frame's 125952 bytes. The 1312 left are less than a full
        // step, so the last strip's commands at +3 and +6 carry smaller sizes than the first
        // strip's.
        EXPECT_EQ(list[14 + 9 * 76 + 3], (std::pair{0xF3000000u, 0x0728F032u}));
        EXPECT_EQ(list[14 + 9 * 76 + 6], (std::pair{0xF2000000u, 0x0051C00Cu}));
        EXPECT_EQ(list[14 + 9 * 76 + 7], (std::pair{0x0400103Fu, base + 0x5CA78 + 64 * 76}));
        // The final command is also the ninth of strip 76: 14 + 9 * 76 + 8 = 706.
        EXPECT_EQ(list.back(), (std::pair{0xB1020406u, 0x00020600u}));
    }
    EXPECT_EQ(base + 0x470 + 0x1EC00, base + 0x1F070);
}

TEST_P(HookTest, APictureFrameOutsideTheThreeShowsTheFirst) {
    const uint32_t base = load(0xD14550, 0x805EC200);
    // One past the end, negative and far out. Used unchecked, 3 would start at 0x470 + 0x5C400,
    // beyond the three frames.
    for (int32_t frame : {3, -1, 1000}) {
        work(StageCtlWork::picture_frame, frame);
        const Commands list = draw(0x805EC230, 0);
        ASSERT_EQ(list.size(), 707u);
        EXPECT_EQ(list[14], (std::pair{0xFD500000u, base + 0x470u})) << "frame " << frame;
    }
}

TEST_P(HookTest, FurtherHooksOfTheLaneOverlays) {
    struct Case {
        uint32_t rom, link, hook;
        int32_t t;
        Scale v;
    };
    // The first hook rises slowly and falls fast: y is 0 at 119 and half at 540, but at the other
    // end it goes from 1.0 at 7619 to 0 at 7860.
    const Case cases[] = {
        {0xCE3E90, 0x805AD700, 0x805ADA44, 119, {1.0f, 0.0f, 1.0f}},
        {0xCE3E90, 0x805AD700, 0x805ADA44, 540, {1.0f, 0.5f, 1.0f}},
        {0xCE3E90, 0x805AD700, 0x805ADA44, 7619, {1.0f, 1.0f, 1.0f}},
        {0xCE3E90, 0x805AD700, 0x805ADA44, 7740, {1.0f, 0.5f, 1.0f}},
        {0xCE3E90, 0x805AD700, 0x805ADA44, 7860, {1.0f, 0.0f, 1.0f}},
        {0xC7C740, 0x80535890, 0x80535E24, 0, {0.0f, 0.5f, 1.0f}},
        {0xC7C740, 0x80535890, 0x80535E24, 960, {1.0f, 1.0f, 1.0f}},
        {0xC7C740, 0x80535890, 0x80535E24, 7019, {1.0f, 1.0f, 1.0f}},
        {0xC7C740, 0x80535890, 0x80536080, 7110, {0.5f, 0.5f, 1.0f}},
        // The seven-key envelope keeps its last level from its last key on.
        {0xCBA450, 0x80583CC0, 0x805842B8, 7560, {0.0f, 0.0f, 1.0f}},
        {0xBD4A20, 0x804747C0, 0x80474934, 500, {1.0f, 1.0f, 1.0f}},
        {0xBD4A20, 0x804747C0, 0x80474934, 7440, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        load(c.rom, c.link);
        const Scale s = scale_at(c.hook, c.t);
        for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(s[i], c.v[i]) << std::hex << c.hook << std::dec << " t = " << c.t;
    }
    // The loop ended with another overlay, so this one is loaded again before its draw hook is
    // called.
    load(0xC7C740, 0x80535890);
    // Another hook on the same counter follows the 32 + value rule: 4 gives list 36.
    work(StageCtlWork::lane3_part_counters[2], 4);
    EXPECT_EQ(draw(0x80536A18, 2), call_of(36));
    const uint32_t base = load(0xBD4A20, 0x804747C0);
    // The selection is the fourth word of the table 0x30 in. Only that word is planted, so list 11
    // proves that it was the one read.
    mem().write<int32_t>(base + game::StageDataOverlayBD4A20::kSelectTables4 + 0x30 + 4 * 3, 11);
    put(GameGlobals::save_area.at(GameGlobals::kAddress), SaveArea::option_word, 0u);
    work(StageCtlWork::menu_entry, 1);  // differs from K = 2, option field 0: entry 3
    // Two different part indices give the same list, because the table entry replaces the index.
    for (int32_t index : {0, 9}) EXPECT_EQ(draw(0x80475D90, index), call_of(11));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HookTest, kLoadShifts);

}  // namespace
}  // namespace scenery_test
