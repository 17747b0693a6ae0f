// The scenery's float-matrix helpers and keyframe channel samplers at two
// load addresses.
#include <cmath>

#include "game/overlay_functions/ovl_BA4640.h"
#include "stage_controller_fixture.h"

namespace stage_test {
namespace {

// The angles and the vector are three floats each, 12 bytes, so 16 bytes between them keep them
// apart. A matrix takes 64 bytes.
constexpr uint32_t kMatrix = 0x80190000, kAngles = 0x80190100, kVector = 0x80190110, kFixed = 0x80190200;
constexpr uint32_t kChannels = 0x80190300, kPool = 0x80190400, kOut = 0x80190500;

// The helpers work only on the guest addresses passed to them, so these tests need no work record
// or model. Each test writes its operands to the fixed blocks above, calls a helper and reads the
// result back.
class SceneryTransformsTest : public StageControllerTest {
protected:
    void set_angles(float x, float y, float z) {
        mem().write<float>(kAngles, x);
        mem().write<float>(kAngles + 4, y);
        mem().write<float>(kAngles + 8, z);
    }
    // Element (i, j) is row i, column j. Translation sits in row 3, so vectors multiply from the
    // left.
    float el(uint32_t i, uint32_t j) const { return rd<float>(rdram(), kMatrix + MtxF::at(i, j)); }
    void fill(float v) {
        for (uint32_t i = 0; i < 16; i++) mem().write<float>(kMatrix + 4 * i, v);
    }
    // The offset counts 16-bit pool entries and not bytes: offset 2 starts at kPool + 4.
    void channel(uint32_t c, uint16_t mode, uint16_t offset) {
        mem().write<uint16_t>(kChannels + 4 * c, mode);
        mem().write<uint16_t>(kChannels + 4 * c + 2, offset);
    }
};

// The eight cases cover each combination of zero and non-zero angles. Angles are in degrees, and
// the combined rows are the product X * Y * Z. For 90, 90, 0, row 1 of X is (0, 0, 1), which picks
// row 2 of Y and gives (1, 0, 0).
TEST_P(SceneryTransformsTest, TheSelectorBuildsTheRotationOfTheNonZeroAngles) {
    struct Case {
        float x, y, z;
        float rows[3][3];
    };
    for (const Case& c :
         {Case{0, 0, 0, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Case{90, 0, 0, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
          Case{0, 90, 0, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}, Case{0, 0, 90, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
          Case{90, 90, 0, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}}, Case{90, 0, 90, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
          Case{0, 90, 90, {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}}, Case{90, 90, 90, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}}) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << ", " << c.z);
        // A value no rotation contains shows which elements were written. All nine of the 3x3 part
        // must change, and (3,3) must keep its 7.
        fill(7.0f);
        set_angles(c.x, c.y, c.z);
        caller.call(stage_controller_build_rotation, kMatrix, kAngles);
        for (uint32_t i = 0; i < 3; i++)
            for (uint32_t j = 0; j < 3; j++) EXPECT_NEAR(el(i, j), c.rows[i][j], 1e-6) << i << "," << j;
        EXPECT_EQ(el(3, 3), 7.0f) << "only the 3x3 part";
    }
}

TEST_P(SceneryTransformsTest, AssemblyScaleProductAndFixedPointForm) {
    set_angles(0, 0, 0);
    mem().write<float>(kVector, 1.5f);
    mem().write<float>(kVector + 4, -2.0f);
    mem().write<float>(kVector + 8, 3.0f);
    fill(9.0f);
    // Unlike the rotation builder, this one writes the last column too, so the 9s there must
    // become 0 and 1.
    caller.call(stage_controller_build_transform, kMatrix, kVector, kAngles);
    EXPECT_EQ(el(3, 0), 1.5f);
    EXPECT_EQ(el(3, 1), -2.0f);
    EXPECT_EQ(el(0, 3), 0.0f);
    EXPECT_EQ(el(3, 3), 1.0f);
    // Row scale: exactly 1.0 leaves its row.
    mem().write<float>(kVector, 1.0f);
    mem().write<float>(kVector + 4, 2.0f);
    mem().write<float>(kVector + 8, 1.0f);
    mem().write<float>(kMatrix + MtxF::at(0, 1), 0.1f);
    caller.call(stage_controller_scale_rows, kMatrix, kVector);
    EXPECT_EQ(el(0, 1), 0.1f);
    EXPECT_EQ(el(1, 1), 2.0f);
    EXPECT_EQ(el(2, 2), 1.0f);
    // The product may overwrite its operand: M x M.
    caller.call(stage_controller_matrix_multiply, kMatrix, kMatrix, kMatrix);
    // M now has rows (1, 0.1, 0, 0), (0, 2, 0, 0), (0, 0, 1, 0) and (1.5, -2, 3, 1). Element (3,1)
    // of M x M is 1.5 * 0.1 - 2 * 2 - 2 = -5.85. It needs the old rows 0 and 1, so results written
    // too early would spoil it.
    EXPECT_NEAR(el(1, 1), 4.0f, 1e-6);
    EXPECT_NEAR(el(3, 0), 1.5f + 1.5f, 1e-6);
    EXPECT_NEAR(el(3, 1), -2.0f * 2.0f + -2.0f + 0.1f * 1.5f, 1e-5);
    // Fixed point: integer halves first, then fractions.
    fill(0.0f);
    mem().write<float>(kMatrix + MtxF::at(0, 0), 1.0f);
    mem().write<float>(kMatrix + MtxF::at(0, 1), -1.5f);
    mem().write<float>(kMatrix + MtxF::at(3, 3), 1.0f);
    caller.call(stage_controller_matrix_to_fixed, kMatrix, kFixed);
    // -1.5 is stored as -2 plus a half: integer half 0xFFFE and fraction 0x8000. The integer
    // shares this word with the 1 of (0,0), and the fraction is in the matching word 0x20 bytes
    // on.
    EXPECT_EQ(mem().read<uint32_t>(kFixed + 0x00), 0x0001FFFEu);
    EXPECT_EQ(mem().read<uint32_t>(kFixed + 0x20), 0x00008000u);
    EXPECT_EQ(mem().read<uint32_t>(kFixed + 0x1C), 0x00000001u);
    EXPECT_EQ(mem().read<uint32_t>(kFixed + 0x3C), 0u);
}

TEST_P(SceneryTransformsTest, ChannelsSampleConstantsKeysAndUnwrappedAngles) {
    mem().write<int16_t>(kPool + 0, 30000);
    mem().write<int16_t>(kPool + 2, -30000);
    mem().write<int16_t>(kPool + 4, 100);
    mem().write<int16_t>(kPool + 6, 160);
    channel(0, 2, 0);  // keyed: 30000, -30000
    channel(1, 1, 2);  // constant 100
    channel(2, 3, 2);  // keyed: 100, 160
    // From 30000 to -30000 is -60000, which wraps to +5536 on a 65536-unit circle. A key spans 60
    // ticks, so tick 30 gives 30000 + 2768 = 32768, or 180 degrees. Without the wrap the result
    // would be 0.
    caller.call(stage_controller_sample_rotation, kOut, kChannels, kPool, 0u, 1u, 30u);
    EXPECT_FLOAT_EQ(mem().read<float>(kOut), 180.0f) << "the short way round";
    EXPECT_FLOAT_EQ(mem().read<float>(kOut + 4), 100.0f * 360.0f / 65536.0f);
    // Translation reads the same keys without wrapping, so a quarter of the way is 30000 - 15000 =
    // 15000.
    caller.call(stage_controller_sample_translation, kOut, kChannels, kPool, 0u, 1u, 15u);
    EXPECT_FLOAT_EQ(mem().read<float>(kOut), 30000.0f + 0.25f * -60000.0f);
    EXPECT_FLOAT_EQ(mem().read<float>(kOut + 4), 100.0f) << "a constant ignores the key and the tick";
    EXPECT_FLOAT_EQ(mem().read<float>(kOut + 8), 115.0f);
    // Key 2 lies past the values written to the pool, so the result must not depend on it.
    caller.call(stage_controller_sample_translation, kOut, kChannels, kPool, 1u, 2u, 0u);
    EXPECT_FLOAT_EQ(mem().read<float>(kOut + 8), 160.0f) << "tick 0 reads only its key";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SceneryTransformsTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
