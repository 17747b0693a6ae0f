/*
 * Turns the settings record into values the renderer's configuration accepts and hands them over.
 * The target's own configuration is written in place and clamped, then a changed sample count is
 * checked against what the GPU supports, before the update call. The printed line comes last, so
 * it shows the values left after clamping and any fallback.
 */
#include "display_settings.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "didurarizod/end.h"
#include "launcher.h"

namespace display {

void UserConfiguration::validate() {
    resolution = std::clamp(resolution, 0, 2);
    antialiasing = std::clamp(antialiasing, 0, 3);
    resolutionMultiplier = std::clamp(resolutionMultiplier, 0.0, 32.0);
    downsampleMultiplier = std::clamp(downsampleMultiplier, 1, 32);
    filtering = std::clamp(filtering, 0, 2);
    upscale2D = std::clamp(upscale2D, 0, 2);
}

uint32_t UserConfiguration::msaaSampleCount() const {
    switch (antialiasing) {
        case 1:
            return 2;
        case 2:
            return 4;
        case 3:
            return 8;
        default:
            return 1;
    }
}

}  // namespace display

namespace {

// These tables are indexed by the configuration's fields, so a wider range in validate() needs a
// longer table here.
const char* const resNames[] = {"native", "window", "manual"};
const char* const up2dNames[] = {"original", "scaled", "all"};
const char* const filterNames[] = {"nearest", "linear", "pixel"};

// Rounds down to a step that exists: 6 gives 2, which is four samples, and 16 gives 3, eight
// samples.
int32_t antialiasing_for(int32_t msaa) {
    if (msaa >= 8) return 3;
    if (msaa >= 4) return 2;
    if (msaa >= 2) return 1;
    return 0;
}

}  // namespace

void apply_display_settings(display::DisplayTarget* target, const TavikSettings& settings, bool with_msaa) {
    if (target == nullptr) return;
    display::UserConfiguration& cfg = target->userConfiguration();
    const int32_t previous_aa = cfg.antialiasing;

    // Anything but 0 and 2 becomes 1, so a stray 7 ends as fit window, where clamping would have
    // made it manual.
    cfg.resolution = settings.resolution == 0 ? 0 : settings.resolution == 2 ? 2 : 1;
    cfg.resolutionMultiplier = settings.multiplier;
    cfg.downsampleMultiplier = settings.ssaa <= 0 ? 1 : settings.ssaa;
    if (with_msaa) cfg.antialiasing = antialiasing_for(settings.msaa);
    cfg.upscale2D = std::clamp(settings.upscale2d, 0, 2);
    cfg.filtering = std::clamp(settings.filter, 0, 2);
    cfg.validate();

    if (cfg.antialiasing != previous_aa) {
        const uint32_t samples = cfg.msaaSampleCount();
        // The count is its own bit in the mask: antialiasing 3 gives 8 samples, tested against the
        // bit of value 8.
        if ((target->supportedSampleCounts() & samples) != 0) {
            target->updateMultisampling();
        } else {
            didurarizod::error_handling::say_line("[display] MSAA x" + std::to_string(samples) +
                                                  " is not supported by this GPU, left off");
            // Without this the configuration would name a sample count that updateMultisampling()
            // was never called for.
            cfg.antialiasing = previous_aa;
        }
    }
    target->updateUserConfig(true);
    // Applied by a renderer's set-up under way as the end begins: said
    // before the end's words or not at all.
    char applied[256];
    std::snprintf(applied, sizeof applied,
                  "[display] resolution=%s x%.2g ssaa=%d msaa=%u upscale2D=%s filter=%s crt=%.2f crop=%d",
                  resNames[cfg.resolution], cfg.resolutionMultiplier, cfg.downsampleMultiplier, cfg.msaaSampleCount(),
                  up2dNames[cfg.upscale2D], filterNames[cfg.filtering], settings.crt, settings.crop);
    didurarizod::error_handling::say_line(applied, didurarizod::error_handling::SaidUntil::TheEndIsAsked);
}
