// The raster-shader key: its byte image, hash and shader text.
#include <gtest/gtest.h>

#include <cstring>

#include "orva_shader_common.h"

namespace {

using Orva::ShaderDescription;

TEST(ShaderDescriptionTest, FieldsLieInKeyOrderWithoutGaps) {
    const ShaderDescription d{1, 2, 3, 4, 5};
    uint32_t words[5];
    // The copy reads the object's bytes, so it also proves the order: the combiner's two words,
    // the other mode's two, then the flags.
    std::memcpy(words, &d, sizeof(words));
    for (uint32_t i = 0; i < 5; i++) EXPECT_EQ(words[i], i + 1);
}

TEST(ShaderDescriptionTest, HashTellsApartDescriptionsThatDifferInAnyWord) {
    const ShaderDescription base{0x11, 0x22, 0x33, 0x44, 0x55};
    EXPECT_EQ(base.hash(), ShaderDescription(base).hash());
    for (uint32_t word = 0; word < 5; word++) {
        ShaderDescription other = base;
        // Flips bit 8 of one word at a time, which works only while the description is five packed
        // 32-bit words.
        reinterpret_cast<uint32_t*>(&other)[word] ^= 0x100;
        EXPECT_NE(other.hash(), base.hash()) << word;
        EXPECT_NE(other.toShader(), base.toShader()) << word;
    }
    ShaderDescription masked = base;
    // No parameter is masked out for these values, so key and hash must both stay.
    masked.maskUnusedParameters();
    EXPECT_EQ(masked, base);
    EXPECT_EQ(masked.hash(), base.hash());
}

TEST(ShaderDescriptionTest, ShaderTextListsOtherModesThenCombinerThenFlags) {
    EXPECT_EQ((ShaderDescription{1, 2, 3, 4, 5}.toShader()),
              "RenderParams rp;rp.omL = 3U;rp.omH = 4U;rp.ccL = 1U;rp.ccH = 2U;rp.flags = 5;");
    EXPECT_EQ(ShaderDescription{}.toShader(),
              "RenderParams rp;rp.omL = 0U;rp.omH = 0U;rp.ccL = 0U;rp.ccH = 0U;rp.flags = 0;");
    // The top bit must print as an unsigned number, or the shader text would hold a negative one.
    EXPECT_EQ((ShaderDescription{0xFFFFFFFF, 0, 0, 0, 0x80000000}.toShader()),
              "RenderParams rp;rp.omL = 0U;rp.omH = 0U;rp.ccL = 4294967295U;rp.ccH = 0U;rp.flags = 2147483648;");
}

}  // namespace
