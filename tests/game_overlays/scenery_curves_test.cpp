// The curve routines the stage-data overlays carry, every copy at its own
// address, with the overlays at their link address and moved.
#include <cmath>

#include "game/overlay_functions/ovl_BA4640.h"
#include "scenery_fixture.h"

namespace scenery_test {
namespace {

using CurveTest = SceneryTest;

// Checks the curve routines as plain functions of time: each case passes a time, then mostly keys
// and levels, and compares the float that comes back. Routines are named by their link address,
// and the fixture's curve() adds the run's shift, so the overlay holding a routine has to be
// loaded before the call. Where several overlays carry a copy of one routine, the same cases run
// over all of them. Exact comparison is used where the expected values are exact in binary, a
// tolerance where sines or decimal fractions enter.
struct Overlay {
    uint32_t rom, link;
};
constexpr Overlay kBD4A20{0xBD4A20, 0x804747C0}, kC04E60{0xC04E60, 0x804A4C10}, kC7C740{0xC7C740, 0x80535890},
    kCBA450{0xCBA450, 0x80583CC0}, kCE3E90{0xCE3E90, 0x805AD700}, kDA86E0{0xDA86E0, 0x80682930},
    kD76D50{0xD76D50, 0x8064EA00}, kDCE0D0{0xDCE0D0, 0x806B1950}, kE1D5E0{0xE1D5E0, 0x80716370},
    kE494B0{0xE494B0, 0x80742240}, kE67300{0xE67300, 0x80760090};

TEST_P(CurveTest, ThreeLevelEnvelopeRisesHoldsAndFalls) {
    load(kBD4A20.rom, kBD4A20.link);
    // The keys are 540, 960, 7020 and 7440, the levels 1.0, 2.0 and 1.0. At 750 the rise is (750 -
    // 540) / 420 = 0.5 done, giving 1.5, and 7230 is the same point of the fall. Beyond the last
    // key the end level stays.
    const struct {
        int32_t t;
        float v;
    } cases[] = {{0, 1.0f}, {750, 1.5f}, {960, 2.0f}, {7230, 1.5f}, {7440, 1.0f}, {9000, 1.0f}};
    for (auto c : cases) {
        EXPECT_EQ(curve(0x804747CC, c.t, 540, 960, 7020, 7440, 1.0f, 2.0f, 1.0f), c.v) << "t = " << c.t;
    }
}

TEST_P(CurveTest, EveryCopyOfTheUnitPlateauEnvelopeHasOneShape) {
    // In each of these overlays the copy lies 0xC past the link address.
    const std::pair<Overlay, uint32_t> copies[] = {{kC04E60, 0x804A4C1C}, {kC7C740, 0x8053589C}, {kCE3E90, 0x805AD70C},
                                                   {kCBA450, 0x80583CCC}, {kDCE0D0, 0x806B195C}, {kD76D50, 0x8064EA0C},
                                                   {kE1D5E0, 0x8071637C}, {kE494B0, 0x8074224C}, {kE67300, 0x8076009C}};
    // The plateau is fixed at 1.0, and only the levels before and after are passed. At 210 the
    // rise from 0 is 150 / 300 = 0.5 done. With 1.0 before there is no rise to see, and 7170 is
    // halfway down.
    const struct {
        float before, after;
        int32_t t;
        float v;
    } cases[] = {{0.0f, 0.0f, 60, 0.0f},   {0.0f, 0.0f, 210, 0.5f},  {0.0f, 0.0f, 360, 1.0f},
                 {0.0f, 0.0f, 7320, 0.0f}, {0.0f, 0.0f, -50, 0.0f},  {1.0f, 0.0f, 0, 1.0f},
                 {1.0f, 0.0f, 7019, 1.0f}, {1.0f, 0.0f, 7170, 0.5f}, {1.0f, 0.0f, 9000, 0.0f}};
    for (const auto& [overlay, routine] : copies) {
        load(overlay.rom, overlay.link);
        for (auto c : cases) {
            EXPECT_EQ(curve(routine, c.t, 60, 360, 7020, 7320, c.before, c.after), c.v)
                << std::hex << routine << std::dec << " t = " << c.t;
        }
    }
}

TEST_P(CurveTest, StagedEnvelopesFallThroughTheirLevelsAndKeepTheLast) {
    load(kCBA450.rom, kCBA450.link);
    // Six keys: up to 1.0, then down to 0.5 and 0.25.
    EXPECT_EQ(curve(0x80583D88, 5, 0, 10, 20, 30, 40, 0.0f, 0.5f, 0.25f), 0.5f);
    // Halfway between keys 20 and 30, from 1.0 to 0.5. At 35 the next stage is halfway from 0.5 to
    // 0.25, which gives 0.375.
    EXPECT_EQ(curve(0x80583D88, 25, 0, 10, 20, 30, 40, 0.0f, 0.5f, 0.25f), 0.75f);
    EXPECT_EQ(curve(0x80583D88, 35, 0, 10, 20, 30, 40, 0.0f, 0.5f, 0.25f), 0.375f);
    EXPECT_EQ(curve(0x80583D88, 40, 0, 10, 20, 30, 40, 0.0f, 0.5f, 0.25f), 0.25f);
    // Seven keys with levels (0.0, 0.5, 0.25, 0.0): the last level holds from k5 on.
    EXPECT_NEAR(curve(0x80583E84, 49, 0, 10, 20, 30, 40, 50, 0.0f, 0.5f, 0.25f, 0.0f), 0.025f, 1e-6f);
    EXPECT_EQ(curve(0x80583E84, 50, 0, 10, 20, 30, 40, 50, 0.0f, 0.5f, 0.25f, 0.0f), 0.0f);
    EXPECT_EQ(curve(0x80583E84, 90, 0, 10, 20, 30, 40, 50, 0.0f, 0.5f, 0.25f, 0.0f), 0.0f);
}

TEST_P(CurveTest, KeyframeCurvesInterpolateBetweenKeysAndHoldTheEnds) {
    // The keys are whole numbers, their values floats 0x20 further on. Both lie outside the
    // overlays, so they serve every copy loaded below.
    mem().write_words(kTable, {0, 10, 20});
    mem().write<float>(kTable + 0x20, 1.0f);
    mem().write<float>(kTable + 0x24, 3.0f);
    mem().write<float>(kTable + 0x28, 2.0f);
    const std::pair<Overlay, uint32_t> copies[] = {{kC7C740, 0x80535958}, {kCE3E90, 0x805AD7C8}, {kDCE0D0, 0x806B1A18}};
    for (const auto& [overlay, routine] : copies) {
        load(overlay.rom, overlay.link);
        // Times before the first key and after the last take the end values. At 15 the curve is
        // halfway from 3.0 to 2.0.
        for (auto [t, v] : {std::pair{-5, 1.0f}, {0, 1.0f}, {10, 3.0f}, {15, 2.5f}, {20, 2.0f}, {25, 2.0f}}) {
            EXPECT_EQ(curve(routine, t, kTable + 0x20, kTable, 3), v)
                << std::hex << routine << std::dec << " t = " << t;
        }
    }
}

TEST_P(CurveTest, PeakEnvelopesRiseFromTheirBase) {
    load(kDCE0D0.rom, kDCE0D0.link);
    for (auto [t, v] : {std::pair{99, 0.0f}, {150, 1.0f}, {250, 2.0f}, {350, 1.0f}, {400, 0.0f}}) {
        EXPECT_EQ(curve(0x806B1BC4, t, 100, 200, 300, 400, 2.0f), v) << "t = " << t;
    }
    // This variant rests on 1.0 instead of 0, and its last argument is the peak itself, not a
    // height above the base: at 150 it is 1 + (3 - 1) / 2 = 2.0.
    for (auto [t, v] : {std::pair{99, 1.0f}, {150, 2.0f}, {250, 3.0f}, {350, 2.0f}, {400, 1.0f}}) {
        EXPECT_EQ(curve(0x806B1C6C, t, 100, 200, 300, 400, 3.0f), v) << "t = " << t;
    }
    load(kD76D50.rom, kD76D50.link);
    EXPECT_EQ(curve(0x8064EAC8, 150, 100, 200, 300, 400, 2.0f), 1.0f);
}

TEST_P(CurveTest, EightKeyEnvelopeClimbsThroughTwoLevelsAndFallsThroughThree) {
    load(kE1D5E0.rom, kE1D5E0.link);
    // The peak of 1.0 is not among the arguments: 25 lies halfway from 0.4 up to it, giving 0.7,
    // and 45 halfway from it down to 0.5, giving 0.75.
    const std::pair<int32_t, float> cases[] = {{-1, 0.0f},  {5, 0.1f},    {25, 0.7f},   {35, 1.0f},
                                               {45, 0.75f}, {55, 0.375f}, {65, 0.125f}, {70, 0.0f}};
    for (auto [t, v] : cases) {
        EXPECT_FLOAT_EQ(curve(0x80716438, t, 0, 10, 20, 30, 40, 50, 60, 70, 0.0f, 0.2f, 0.4f, 0.5f, 0.25f, 0.0f), v)
            << "t = " << t;
    }
}

TEST_P(CurveTest, SwingsMoveAroundTheirBaseWithTheirPhase) {
    load(kBD4A20.rom, kBD4A20.link);
    EXPECT_EQ(curve(0x80474878, 30.0f, 1.25f, 0.0f), 1.25f);  // no amplitude: the base exactly
    // The arguments are angle, base and amplitude. The tolerance covers the sine table's limited
    // precision.
    EXPECT_NEAR(curve(0x80474878, 90.0f, 1.0f, 1.0f), 1.0f - std::sqrt(3.0f) / 2.0f, 1e-3f);
    load(kE494B0.rom, kE494B0.link);
    EXPECT_NEAR(curve(0x80742308, 45.0f, 1.0f, 0.3f), 1.15f, 1e-3f);
    // These two routines differ only in direction at 90 degrees: about 0.740 below the base and
    // 1.260 above it.
    EXPECT_NEAR(curve(0x80742354, 90.0f, 1.0f, 0.3f), 1.0f - 0.3f * std::sqrt(3.0f) / 2.0f, 1e-3f);
    EXPECT_NEAR(curve(0x807423AC, 90.0f, 1.0f, 0.3f), 1.0f + 0.3f * std::sqrt(3.0f) / 2.0f, 1e-3f);
}

TEST_P(CurveTest, TheSwingingPlateauSwingsOnlyBetweenItsInnerKeys) {
    load(kBD4A20.rom, kBD4A20.link);
    // Same keys and levels as the three-level envelope, followed by amplitude 1.0 and the angle.
    const auto at = [&](int32_t t, float angle) {
        return curve(0x804748D0, t, 540, 960, 7020, 7440, 1.0f, 2.0f, 1.0f, 1.0f, angle);
    };
    // On the ramp the full swing angle changes nothing: 1.5 is the plain envelope's value.
    EXPECT_EQ(at(750, 90.0f), 1.5f);
    EXPECT_EQ(at(7440, 90.0f), 1.0f);
    EXPECT_EQ(at(960, 0.0f), 2.0f);  // sin 0: the swing term is 0
    EXPECT_NEAR(at(5000, 90.0f), 2.0f - std::sqrt(3.0f) / 2.0f, 1e-3f);
}

TEST_P(CurveTest, FixedFadesOfLaneOne) {
    load(kDA86E0.rom, kDA86E0.link);
    // These routines take only the time, so their keys and levels are built in. F runs between 0
    // and 1.0, G below between 0.5 and 1.0, which is why its halfway value is 0.75.
    for (auto [t, v] : {std::pair{59, 0.0f}, {510, 0.5f}, {5000, 1.0f}, {7470, 0.5f}, {7920, 0.0f}}) {
        EXPECT_EQ(curve(0x8068293C, t), v) << "F(" << t << ")";
    }
    for (auto [t, v] : {std::pair{0, 0.5f}, {750, 0.75f}, {5000, 1.0f}, {7200, 0.75f}, {8000, 0.5f}}) {
        EXPECT_EQ(curve(0x806829D0, t), v) << "G(" << t << ")";
    }
}

// The parameter is a shift added to each link address, not an address itself.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CurveTest, kLoadShifts);

}  // namespace
}  // namespace scenery_test
