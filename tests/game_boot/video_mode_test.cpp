// The video-mode record: initial values, the letterboxed window, the
// feature bits and the inert editor.
#include "game/records/video_mode.h"
#include "game/function.h"
#include "game/records/os.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::OSViMode;
using game::ViModeState;

constexpr uint32_t kState = ViModeState::kAddress;
// The mode structure is embedded in the state record, so its address follows from the record's.
constexpr uint32_t kMode = ViModeState::mode.at(kState);

class VideoModeTest : public zadove::test::GameTest {
protected:
    // The TV type has to be in place before ViMode_Init runs, because the init carries it into the
    // record's tv_type field.
    void SetUp() override {
        put(game::OsGlobals::tv_type, 1);  // NTSC
        caller.call(ViMode_Init, kState);
    }
};

TEST_F(VideoModeTest, InitialValues) {
    const struct {
        const char* name;
        game::Field<int32_t> field;
        int32_t value;
    } cases[] = {{"height", ViModeState::height, 240},     {"width", ViModeState::width, 320},
                 {"right", ViModeState::right, 0},         {"left", ViModeState::left, 0},
                 {"lower", ViModeState::lower, 0},         {"upper", ViModeState::upper, 0},
                 {"editor", ViModeState::editor_state, 0}, {"tv type", ViModeState::tv_type, 1},
                 {"low res", ViModeState::low_res, 1},     {"aa off", ViModeState::aa_off, 0},
                 {"mode n", ViModeState::mode_n, 1},       {"fb16", ViModeState::fb16, 1}};
    for (const auto& c : cases) EXPECT_EQ(get(kState, c.field), c.value) << c.name;
    // The default is bits 0x40 and 0x02 together; the second is what leaves gamma off in the
    // letterbox test.
    EXPECT_EQ(get(kState, ViModeState::features), 0x42u);
}

TEST_F(VideoModeTest, LetterboxWindowBuildsAndAppliesTheMode) {
    caller.call(vi_mode_letterbox_set, kState, 20, 220);
    // The adjustments count in half lines of the 240-line picture: upper is 20 * 2 = 40 and lower
    // is (220 - 240) * 2 = -40. The height is the plain difference, 200.
    EXPECT_EQ(get(kState, ViModeState::upper), 40);
    EXPECT_EQ(get(kState, ViModeState::lower), -40);
    EXPECT_EQ(get(kState, ViModeState::height), 200);
    EXPECT_EQ(get(kMode, OSViMode::type), 28u);
    const uint32_t control = get(kMode, OSViMode::control);
    EXPECT_EQ(control & 0x3, 0x2u) << "16-bit framebuffer";
    EXPECT_EQ(control & 0x08, 0u) << "feature bit 0x02 turns gamma off";
    EXPECT_EQ(get(kMode, OSViMode::width), 320u) << "framebuffer width";
    // The horizontal scale comes to 512. The vertical one below is 409600 / 560, which is 731
    // after integer division.
    EXPECT_EQ(get(kMode, OSViMode::x_scale), 320u * 1024 / 640) << "horizontal scale";
    EXPECT_EQ(get(OSViMode::fields.at(kMode, 0), game::OSViFieldRegs::y_scale), 200u * 2048 / (480 + 40 + 40))
        << "vertical scale";
}

// Bits work in on/off pairs: 0x01 sets control bit 0x08 and 0x02 clears it, 0x04 sets 0x04 and
// 0x08 clears it, and 0x20 clears 0x10. With 0x03 both halves of a pair are given, and the result
// 0 shows that the clear is applied after the set.
TEST_F(VideoModeTest, FeatureBitsSetAndClearInOrder) {
    const struct {
        uint32_t before, bits, after;
    } cases[] = {{0x00, 0x01, 0x08}, {0x08, 0x02, 0x00}, {0x00, 0x05, 0x0C}, {0x1C, 0x2A, 0x00}, {0x00, 0x03, 0x00}};
    for (const auto& c : cases) {
        put(kMode, OSViMode::control, c.before);
        caller.call(ViMode_ConfigureFeatures, kState, c.bits);
        EXPECT_EQ(get(kMode, OSViMode::control), c.after) << std::hex << c.bits;
    }
}

TEST_F(VideoModeTest, EditorStaysInStateZero) {
    put(kState, ViModeState::editor_state, 1);
    // Created after the editor state is forced to 1, so that write is not counted as a change.
    zadove::test::MemoryWatch watch;
    // The size, the window's adjustments and the editor's state: height up to tv_type.
    watch.allow(ViModeState::height.at(kState), ViModeState::tv_type.offset - ViModeState::height.offset)
        .allow(0x807F0000, 0xFFF0);
    caller.call(ViMode_Update, kState, 0x80100000u);
    EXPECT_EQ(get(kState, ViModeState::editor_state), 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

}  // namespace
