/*
 * Feeds chosen frame sizes and user settings through WorkloadConfiguration::update and checks the
 * aspect ratios, resolution scale, extended aspect share and target rate that come out. The tests
 * go through the helper updated, which fills the inputs and returns a freshly made configuration,
 * so nothing carries over from one case to the next. Most tests are tables whose rows change one
 * condition at a time, down to a window size or rate of 0.
 */
#include <gtest/gtest.h>

#include "orva_workload_configuration.h"

namespace {

using Orva::EmulatorConfiguration;
using Orva::UserConfiguration;
using Orva::WorkloadConfiguration;
using UC = UserConfiguration;

// Filled by position in the tables, so the field order is what gives {320, 240, 1440, 1080, 60}
// its meaning: first the VI size, then the swap chain size and its rate.
struct Frame {
    uint32_t viWidth, viHeight, swapWidth, swapHeight, swapRate;
};

// The inputs only point at the settings. The temporary made for the default argument lives until
// the end of the caller's full expression, so both pointers stay valid throughout update.
WorkloadConfiguration updated(const Frame& f, const UserConfiguration& user,
                              const EmulatorConfiguration& emulator = {}) {
    WorkloadConfiguration c;
    WorkloadConfiguration::Inputs in;
    in.viSize = {f.viWidth, f.viHeight};
    in.swapChainWidth = f.swapWidth;
    in.swapChainHeight = f.swapHeight;
    in.swapChainRate = f.swapRate;
    in.userConfig = &user;
    in.emulatorConfig = &emulator;
    c.update(in);
    return c;
}

TEST(WorkloadConfigurationTest, ExpandedWindowIntegerScale) {
    UserConfiguration user;
    user.aspectRatio = UC::AspectRatio::Expand;
    user.resolution = UC::Resolution::WindowIntegerScale;
    user.downsampleMultiplier = 4;
    EmulatorConfiguration emulator;
    // The two flags get opposite values, so that taking one for the other would show.
    emulator.postBlendNoise = false;
    emulator.postBlendNoiseNegative = true;
    const WorkloadConfiguration c = updated({640, 480, 1920, 1080, 60}, user, emulator);
    EXPECT_FLOAT_EQ(c.aspectRatioSource, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(c.aspectRatioTarget, 1920.0f / 1080.0f);
    EXPECT_FLOAT_EQ(c.aspectRatioScale, (1920.0f / 1080.0f) / (4.0f / 3.0f));
    // The window holds 1080 / 480 = 2.25 game heights, rounded up to 3. Horizontally that 3 is
    // widened by the aspect scale, (16/9) / (4/3) = 4/3, which gives 4.
    EXPECT_FLOAT_EQ(c.resolutionScale.x, 4.0f);
    EXPECT_FLOAT_EQ(c.resolutionScale.y, 3.0f);
    EXPECT_EQ(c.downsampleMultiplier, 4u);
    EXPECT_EQ(c.extAspectPercentage, 0.0f);
    EXPECT_EQ(c.targetRate, 0u);
    EXPECT_FALSE(c.postBlendNoise);
    EXPECT_TRUE(c.postBlendNoiseNegative);
}

TEST(WorkloadConfigurationTest, SourceRatioAndIntegerScale) {
    const struct {
        const char* name;
        Frame frame;
        UC::Resolution resolution;
        // Counts for Resolution::Manual alone: the row with Original passes 9.0 and still gets a
        // multiplier of 1.
        double manual;
        float source, multiplier;
    } cases[] = {
        {"no VI height: 4/3 over 240 lines",
         {0, 0, 320, 1080, 60},
         UC::Resolution::WindowIntegerScale,
         0,
         4.0f / 3.0f,
         5.0f},
        {"1080 over 240", {320, 240, 1440, 1080, 60}, UC::Resolution::WindowIntegerScale, 0, 4.0f / 3.0f, 5.0f},
        {"rounded up", {320, 240, 1440, 1000, 60}, UC::Resolution::WindowIntegerScale, 0, 4.0f / 3.0f, 5.0f},
        {"window below the game", {320, 240, 200, 100, 60}, UC::Resolution::WindowIntegerScale, 0, 4.0f / 3.0f, 1.0f},
        {"no swap chain", {320, 240, 0, 0, 0}, UC::Resolution::WindowIntegerScale, 0, 4.0f / 3.0f, 1.0f},
        // Below 60 lines the integer scale counts 60; the ratio keeps the
        // real height.
        {"very short output", {320, 20, 640, 480, 60}, UC::Resolution::WindowIntegerScale, 0, 16.0f, 8.0f},
        {"manual", {320, 240, 1440, 1080, 60}, UC::Resolution::Manual, 2.5, 4.0f / 3.0f, 2.5f},
        {"original", {320, 240, 1440, 1080, 60}, UC::Resolution::Original, 9.0, 4.0f / 3.0f, 1.0f},
    };
    for (const auto& c : cases) {
        UserConfiguration user;
        user.resolution = c.resolution;
        user.resolutionMultiplier = c.manual;
        const WorkloadConfiguration w = updated(c.frame, user);
        EXPECT_FLOAT_EQ(w.aspectRatioSource, c.source) << c.name;
        // The aspect ratio setting is left at its default, for which the target equals the source.
        // The scale is then 1, and x and y show the bare multiplier: 1080 / 240 = 4.5 becomes 5,
        // while 100 / 240 stops at 1 rather than shrinking the game.
        EXPECT_FLOAT_EQ(w.aspectRatioTarget, c.source) << c.name;
        EXPECT_FLOAT_EQ(w.aspectRatioScale, 1.0f) << c.name;
        EXPECT_FLOAT_EQ(w.resolutionScale.x, c.multiplier) << c.name;
        EXPECT_FLOAT_EQ(w.resolutionScale.y, c.multiplier) << c.name;
    }
}

// The percentage tells how far the extended target lies on the way from source to target, held
// within 0 and 1. With a source of 4/3 and a target of 2, an extended target of 5/3 is halfway,
// 0.5, and 3.0 stops at 1. Where source and target are equal there is no distance to divide by,
// and the manual result is 0.
TEST(WorkloadConfigurationTest, AspectTargetsAndExtendedAspect) {
    const float source = 4.0f / 3.0f;
    const struct {
        const char* name;
        Frame frame;
        UC::AspectRatio aspect, ext;
        double aspectTarget, extTarget;
        float target, percentage;
    } cases[] = {
        {"expand never narrows",
         {320, 240, 600, 800, 60},
         UC::AspectRatio::Expand,
         UC::AspectRatio::Original,
         0,
         0,
         source,
         0.0f},
        {"expand without a swap chain",
         {320, 240, 0, 1080, 60},
         UC::AspectRatio::Expand,
         UC::AspectRatio::Expand,
         0,
         0,
         source,
         1.0f},
        {"manual target",
         {320, 240, 1920, 1080, 60},
         UC::AspectRatio::Manual,
         UC::AspectRatio::Original,
         2.0,
         0,
         2.0f,
         0.0f},
        {"manual ext halfway",
         {320, 240, 1920, 1080, 60},
         UC::AspectRatio::Manual,
         UC::AspectRatio::Manual,
         2.0,
         (2.0 + 4.0 / 3.0) / 2.0,
         2.0f,
         0.5f},
        {"manual ext beyond the target",
         {320, 240, 1920, 1080, 60},
         UC::AspectRatio::Manual,
         UC::AspectRatio::Manual,
         2.0,
         3.0,
         2.0f,
         1.0f},
        {"manual ext at the source",
         {320, 240, 1920, 1080, 60},
         UC::AspectRatio::Manual,
         UC::AspectRatio::Manual,
         2.0,
         4.0 / 3.0,
         2.0f,
         0.0f},
        {"manual ext with no room",
         {320, 240, 1920, 1080, 60},
         UC::AspectRatio::Original,
         UC::AspectRatio::Manual,
         0,
         2.0,
         source,
         0.0f},
        {"manual ext without a swap chain",
         {320, 240, 1920, 0, 60},
         UC::AspectRatio::Manual,
         UC::AspectRatio::Manual,
         2.0,
         3.0,
         2.0f,
         0.0f},
    };
    for (const auto& c : cases) {
        UserConfiguration user;
        // Original fixes the multiplier at 1, so resolutionScale.x shows the aspect scale alone
        // and y stays 1.
        user.resolution = UC::Resolution::Original;
        user.aspectRatio = c.aspect;
        user.extAspectRatio = c.ext;
        user.aspectTarget = c.aspectTarget;
        user.extAspectTarget = c.extTarget;
        const WorkloadConfiguration w = updated(c.frame, user);
        EXPECT_FLOAT_EQ(w.aspectRatioTarget, c.target) << c.name;
        EXPECT_FLOAT_EQ(w.aspectRatioScale, c.target / source) << c.name;
        EXPECT_FLOAT_EQ(w.resolutionScale.x, c.target / source) << c.name;
        EXPECT_FLOAT_EQ(w.resolutionScale.y, 1.0f) << c.name;
        // A fixed tolerance, because 4/3 has no exact binary form: a tiny remainder beside an
        // expected 0 would fail a comparison that counts float steps.
        EXPECT_NEAR(w.extAspectPercentage, c.percentage, 1e-6) << c.name;
    }
}

TEST(WorkloadConfigurationTest, TargetRate) {
    // Original gives 0, meaning no target. Display takes the swap chain's rate, and Manual is
    // capped by it: 240 on a 60 Hz display becomes 60, 30 stays 30. An unknown rate of 0 sets no
    // cap, so 240 remains.
    const struct {
        UC::RefreshRate mode;
        int32_t manual;
        uint32_t swapRate, want;
    } cases[] = {{UC::RefreshRate::Original, 240, 60, 0}, {UC::RefreshRate::Display, 240, 144, 144},
                 {UC::RefreshRate::Display, 240, 0, 0},   {UC::RefreshRate::Manual, 240, 60, 60},
                 {UC::RefreshRate::Manual, 240, 0, 240},  {UC::RefreshRate::Manual, 30, 60, 30}};
    for (const auto& c : cases) {
        UserConfiguration user;
        user.refreshRate = c.mode;
        user.refreshRateTarget = c.manual;
        EXPECT_EQ(updated({320, 240, 640, 480, c.swapRate}, user).targetRate, c.want)
            << int(c.mode) << " " << c.manual << " " << c.swapRate;
    }
}

}  // namespace
