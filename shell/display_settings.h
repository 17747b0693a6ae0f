// Carrying the display fields of the settings record into the renderer's
// user configuration. The renderer application is reached through
// `DisplayTarget`, which it implements; until it does, the configuration
// record below stands in for its own.
#pragma once

#include <cstdint>

namespace display {

// The renderer's user configuration as far as the shell writes it.
struct UserConfiguration {
    int32_t resolution = 1;    // 0 native, 1 fit window, 2 manual multiplier
    int32_t antialiasing = 0;  // 0 off, 1 two, 2 four, 3 eight samples
    double resolutionMultiplier = 4.0;
    int32_t downsampleMultiplier = 1;
    int32_t filtering = 2;  // 0..2
    int32_t upscale2D = 1;  // 0..2

    // Clamps every field to its range in place.
    void validate();
    // 2, 4 or 8 for antialiasing 1, 2 or 3; otherwise 1.
    uint32_t msaaSampleCount() const;
};

// What the shell needs of the renderer application.
class DisplayTarget {
public:
    virtual ~DisplayTarget() = default;
    virtual UserConfiguration& userConfiguration() = 0;
    // Sample counts (bit n for n samples) that the colour targets with high
    // dynamic range off and on and the depth target all support.
    virtual uint32_t supportedSampleCounts() = 0;
    virtual void updateMultisampling() = 0;
    virtual void updateUserConfig(bool discard) = 0;
    // Stores the CRT strength into the enhancement configuration and passes
    // that configuration to the renderer.
    virtual void updateEnhancementConfig(float crt_strength) = 0;
};

}  // namespace display

struct TavikSettings;

// The settings' display fields into the target's configuration, handed over
// (discarding the framebuffers); the sample count only `with_msaa`, and
// only when the GPU supports it.
void apply_display_settings(display::DisplayTarget* target, const TavikSettings& settings, bool with_msaa);
