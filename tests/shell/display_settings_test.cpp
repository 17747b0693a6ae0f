// The display settings as the renderer's user configuration receives them.
#include <gtest/gtest.h>

#include "display_settings.h"
#include "launcher.h"

namespace {

// Stands in for the renderer's side of the settings call: it hands out a plain configuration to be
// written into and counts the update calls that follow, so a test can check both the values and
// how often the renderer was told. Each bit of the supported mask has the value of its sample
// count, so 0x8 stands for MSAA x8.
struct FakeDisplay final : display::DisplayTarget {
    display::UserConfiguration config;
    uint32_t supported = 0x1 | 0x2 | 0x4 | 0x8;
    int multisampling_updates = 0;
    int user_config_updates = 0;
    bool last_discard = false;
    display::UserConfiguration& userConfiguration() override { return config; }
    uint32_t supportedSampleCounts() override { return supported; }
    void updateMultisampling() override { multisampling_updates++; }
    void updateUserConfig(bool discard) override {
        user_config_updates++;
        last_discard = discard;
    }
    void updateEnhancementConfig(float) override {}
};

class DisplaySettingsTest : public ::testing::Test {
protected:
    // Captures stderr around this one call, so the returned text holds just what the call logged
    // and nothing from an earlier row.
    std::string apply(bool with_msaa) {
        ::testing::internal::CaptureStderr();
        apply_display_settings(&fake, settings, with_msaa);
        return ::testing::internal::GetCapturedStderr();
    }
    TavikSettings settings;
    FakeDisplay fake;
};

TEST_F(DisplaySettingsTest, SettingsMapOntoTheConfigurationAndAreValidated) {
    // Row two holds values outside their ranges. Resolution 7 becomes 1, not the nearest valid 2,
    // while upscale2d 5 is cut to 2 and filter -1 raised to 0. Row three shows the upper bound of
    // 32 for both the downsampling and the resolution multiplier.
    const struct {
        int resolution, ssaa, upscale2d, filter;
        double multiplier;
        int want_resolution, want_downsample, want_up2d, want_filter;
        double want_multiplier;
    } cases[] = {
        {0, 1, 1, 2, 4.0, 0, 1, 1, 2, 4.0},
        {7, -3, 5, -1, 3.0, 1, 1, 2, 0, 3.0},
        {2, 40, 0, 1, 40.0, 2, 32, 0, 1, 32.0},
    };
    for (const auto& c : cases) {
        settings.resolution = c.resolution;
        settings.ssaa = c.ssaa;
        settings.upscale2d = c.upscale2d;
        settings.filter = c.filter;
        settings.multiplier = c.multiplier;
        apply(false);
        EXPECT_EQ(fake.config.resolution, c.want_resolution) << c.resolution;
        EXPECT_EQ(fake.config.downsampleMultiplier, c.want_downsample) << c.ssaa;
        EXPECT_EQ(fake.config.upscale2D, c.want_up2d);
        EXPECT_EQ(fake.config.filtering, c.want_filter);
        EXPECT_DOUBLE_EQ(fake.config.resolutionMultiplier, c.want_multiplier);
    }
    // The fake is not replaced between rows, so three applies add up to three updates.
    EXPECT_EQ(fake.user_config_updates, 3);
    EXPECT_TRUE(fake.last_discard);
}

TEST_F(DisplaySettingsTest, LogLineNamesTheAppliedConfiguration) {
    settings.resolution = 2;
    settings.multiplier = 3.0;
    settings.ssaa = 2;
    settings.msaa = 4;
    settings.upscale2d = 2;
    settings.filter = 0;
    settings.crt = 0.25f;
    settings.crop = 3;
    EXPECT_EQ(apply(true),
              "[display] resolution=manual x3 ssaa=2 msaa=4 upscale2D=all filter=nearest crt=0.25 crop=3\n");
    EXPECT_EQ(fake.multisampling_updates, 1);
}

TEST_F(DisplaySettingsTest, MsaaIsReadOnlyWhenAskedAndOnlyWhenTheGpuSupportsIt) {
    // The configuration stores the power of two, not the count: 3 rounds down to 2 samples and is
    // kept as 1, 7 rounds down to 4 and is kept as 2.
    const struct {
        int msaa;
        bool with_msaa;
        uint32_t supported;
        int want_aa, want_updates;
        const char* message;
    } cases[] = {
        {8, false, 0xF, 0, 0, ""},
        {3, true, 0xF, 1, 1, ""},
        {7, true, 0xF, 2, 1, ""},
        {1, true, 0xF, 0, 0, ""},
        {8, true, 0x1 | 0x2 | 0x4, 0, 0, "[display] MSAA x8 is not supported by this GPU, left off\n"},
    };
    for (const auto& c : cases) {
        // A fresh fake for each row, so antialiasing and the update counts don't carry over from
        // the row before.
        fake = FakeDisplay{};
        fake.supported = c.supported;
        settings.msaa = c.msaa;
        const std::string err = apply(c.with_msaa);
        EXPECT_EQ(fake.config.antialiasing, c.want_aa) << c.msaa;
        EXPECT_EQ(fake.multisampling_updates, c.want_updates) << c.msaa;
        // Position 0 requires the message to open the captured text, and lets other log text
        // follow it.
        EXPECT_EQ(err.find(c.message), 0u) << err;
        EXPECT_EQ(settings.msaa, c.msaa) << "the settings keep the user's choice";
    }
}

TEST(UserConfigurationTest, SampleCounts) {
    display::UserConfiguration c;
    // The count is 1 shifted left by the stored value for 0 to 3; the out-of-range 4 gives a
    // single sample.
    const uint32_t want[] = {1, 2, 4, 8, 1};
    for (int aa = 0; aa <= 4; aa++) {
        c.antialiasing = aa;
        EXPECT_EQ(c.msaaSampleCount(), want[aa]);
    }
    // The loop leaves antialiasing at 4, which validate() brings down to the highest valid value,
    // 3.
    c.validate();
    EXPECT_EQ(c.antialiasing, 3);
}

}  // namespace
