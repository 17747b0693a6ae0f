/*
 * Checks how packed picture fields become scales, offsets, gamma, a size and view rectangles, and
 * which changes leave two pictures compatible. The tests start from one common picture and alter
 * copies of it, so a differing result comes from the altered field. The expected values are
 * written out by hand and not computed by the code under test.
 */
#include <gtest/gtest.h>

#include "orva_vi.h"

namespace {

using Orva::VI;

VI picture() {
    VI vi;
    vi.status = 2;
    vi.width = 320;
    vi.origin = 0x100280;
    // The start is in the upper 16 bits and the end in the lower: 0x6C to 0x2EC is 108 to 748.
    vi.hStart = (0x6C << 16) | 0x2EC;
    vi.vStart = (0x25 << 16) | 0x1FF;
    vi.xScale = (0x010 << 16) | 0x200;
    vi.yScale = (0x020 << 16) | 0x400;
    return vi;
}

TEST(VIDecoderTest, ScalesAndOffsetsAreTwoTenFixedPoint) {
    const VI vi = picture();
    // The scale is 1024 divided by the low field: 0x200 is 512, which gives 2. The offset is the
    // upper field over 1024.
    EXPECT_FLOAT_EQ(vi.xScaleFloat(), 2.0f);
    EXPECT_FLOAT_EQ(vi.yScaleFloat(), 1.0f);
    EXPECT_FLOAT_EQ(vi.xOffsetFloat(), 16.0f / 1024.0f);
    EXPECT_FLOAT_EQ(vi.yOffsetFloat(), 32.0f / 1024.0f);
    EXPECT_FLOAT_EQ(vi.gamma(), 1.0f);
    VI gamma = vi;
    gamma.status |= 0x8;
    EXPECT_FLOAT_EQ(gamma.gamma(), 0.45454544f);
}

// A scale field of 0 would divide by zero: it stands for a picture of size
// 0, which shows nothing.
TEST(VIDecoderTest, AZeroScaleFieldGivesSizeZero) {
    VI noX = picture();
    // The offset stays nonzero, so a check of the whole word against 0 would miss this case.
    noX.xScale = 0x123 << 16;
    EXPECT_EQ(noX.xScaleFloat(), 0.0f);
    VI noY = picture();
    noY.yScale = 0x123 << 16;
    EXPECT_EQ(noY.yScaleFloat(), 0.0f);
    // A zero Y scale empties both dimensions, although the X scale is still valid.
    EXPECT_EQ(noY.fbSize().x, 0u);
    EXPECT_EQ(noY.fbSize().y, 0u);
}

TEST(VIDecoderTest, CompatibleMeansTheSameGeometry) {
    struct Case {
        const char* name;
        void (*change)(VI&);
        bool compatible;
    };
    const Case cases[] = {
        {"same", [](VI&) {}, true},
        {"other origin", [](VI& v) { v.origin += 0x25800; }, true},
        {"other status", [](VI& v) { v.status = 3; }, true},
        {"other field", [](VI& v) { v.current ^= 1; }, true},
        {"bits above the spans", [](VI& v) { v.hStart |= 0xFC000000u; }, true},
        {"other width", [](VI& v) { v.width = 640; }, false},
        {"other horizontal start", [](VI& v) { v.hStart += 1 << 16; }, false},
        {"other horizontal end", [](VI& v) { v.hStart += 1; }, false},
        {"other vertical start", [](VI& v) { v.vStart += 1 << 16; }, false},
        {"other vertical end", [](VI& v) { v.vStart += 1; }, false},
        {"other X scale", [](VI& v) { v.xScale += 1; }, false},
        {"other X offset", [](VI& v) { v.xScale += 1 << 16; }, false},
        {"other Y scale", [](VI& v) { v.yScale += 1; }, false},
        {"other Y offset", [](VI& v) { v.yScale += 1 << 16; }, false},
    };
    const VI base = picture();
    for (const Case& c : cases) {
        VI other = base;
        c.change(other);
        EXPECT_EQ(base.compatibleWith(other), c.compatible) << c.name;
        // Asked both ways round, since the answer must not depend on which picture comes first.
        EXPECT_EQ(other.compatibleWith(base), c.compatible) << c.name;
    }
}

TEST(VIDecoderTest, TheWholePictureIsViewedAndNothingCropped) {
    const VI vi = picture();
    for (const interop::float4 r : {vi.viewRectangle(), vi.cropRectangle()}) {
        EXPECT_EQ(r.x, 0.0f);
        EXPECT_EQ(r.y, 0.0f);
        EXPECT_EQ(r.z, 1.0f);
        EXPECT_EQ(r.w, 1.0f);
    }
}

}  // namespace
