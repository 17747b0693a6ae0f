// The video-mode record: initial values, the letterboxed window, the
// feature bits and the inert editor.
#include "game/records/video_mode.h"
#include "game/function.h"
#include "game/records/os.h"
#include "zadove_test/game_fixture.h"

ZADOVE_FUNC void func_8007EE28(uint8_t* rdram, zadove_context* ctx);

namespace {


constexpr uint32_t kState = game::ViModeState::kAddress;

class VideoModeTest : public zadove::test::GameTest {
protected:
    void SetUp() override {
        put(game::OsGlobals::tv_type, 1);  // NTSC
        caller.call(ViMode_Init, kState);
    }
    int32_t field(uint32_t off) { return mem().read<int32_t>(kState + off); }
};

TEST_F(VideoModeTest, InitialValues) {
    const struct {
        uint32_t off;
        int32_t value;
    } cases[] = {{0x50, 240}, {0x54, 320}, {0x58, 0}, {0x5C, 0}, {0x60, 0}, {0x64, 0}, {0x68, 0},
                 {0x6C, 1},   {0x70, 1},   {0x74, 0}, {0x78, 1}, {0x7C, 1}, {0x80, 0x42}};
    for (const auto& c : cases) EXPECT_EQ(field(c.off), c.value) << std::hex << c.off;
}

TEST_F(VideoModeTest, LetterboxWindowBuildsAndAppliesTheMode) {
    caller.call(func_8007EE28, kState, 20, 220);
    EXPECT_EQ(field(0x64), 40);
    EXPECT_EQ(field(0x60), -40);
    EXPECT_EQ(field(0x50), 200);
    EXPECT_EQ(mem().read<uint8_t>(kState), 28u);
    const uint32_t control = mem().read<uint32_t>(kState + 4);
    EXPECT_EQ(control & 0x3, 0x2u) << "16-bit framebuffer";
    EXPECT_EQ(control & 0x08, 0u) << "feature bit 0x02 turns gamma off";
    EXPECT_EQ(mem().read<uint32_t>(kState + 0x08), 320u) << "framebuffer width";
    EXPECT_EQ(mem().read<uint32_t>(kState + 0x20), 320u * 1024 / 640) << "horizontal scale";
    EXPECT_EQ(mem().read<uint32_t>(kState + 0x2C), 200u * 2048 / (480 + 40 + 40)) << "vertical scale";
}

TEST_F(VideoModeTest, FeatureBitsSetAndClearInOrder) {
    const struct {
        uint32_t before, bits, after;
    } cases[] = {{0x00, 0x01, 0x08}, {0x08, 0x02, 0x00}, {0x00, 0x05, 0x0C}, {0x1C, 0x2A, 0x00}, {0x00, 0x03, 0x00}};
    for (const auto& c : cases) {
        mem().write<uint32_t>(kState + 4, c.before);
        caller.call(ViMode_ConfigureFeatures, kState, c.bits);
        EXPECT_EQ(mem().read<uint32_t>(kState + 4), c.after) << std::hex << c.bits;
    }
}

TEST_F(VideoModeTest, EditorStaysInStateZero) {
    mem().write<int32_t>(kState + 0x68, 1);
    zadove::test::MemoryWatch watch;
    watch.allow(kState + 0x50, 0x1C).allow(0x807F0000, 0xFFF0);
    caller.call(ViMode_Update, kState, 0x80100000u);
    EXPECT_EQ(field(0x68), 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

}  // namespace
