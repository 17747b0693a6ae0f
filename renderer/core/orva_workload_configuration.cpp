/*
 * Turns the user's settings, the swap chain's size and rate and the game's VI size into the
 * numbers a workload is rendered with. The source aspect ratio is settled first, because the
 * target ratio, the extended-aspect share and the horizontal scale are all worked out from it.
 * Nothing is carried over from an earlier call.
 */
#include "orva_workload_configuration.h"

#include <algorithm>

namespace Orva {

void WorkloadConfiguration::update(const Inputs& in) {
    using UC = UserConfiguration;
    const UserConfiguration& user = *in.userConfig;
    const uint32_t viWidth = in.viSize.x, viHeight = in.viSize.y;
    const bool swapChainSized = in.swapChainWidth != 0 && in.swapChainHeight != 0;

    // A game that shows nothing yet is taken as 320 x 240; a very short
    // output counts as 60 lines for the integer scale.
    uint32_t sourceHeight = 240;
    aspectRatioSource = 4.0f / 3.0f;
    if (viHeight != 0) {
        sourceHeight = std::max(viHeight, 60u);
        aspectRatioSource = float(viWidth) / float(viHeight);
    }

    switch (user.aspectRatio) {
        case UC::AspectRatio::Expand:
            // Expanding never narrows below the game's own ratio.
            aspectRatioTarget = swapChainSized
                                    ? std::max(aspectRatioSource, float(in.swapChainWidth) / float(in.swapChainHeight))
                                    : aspectRatioSource;
            break;
        case UC::AspectRatio::Manual:
            aspectRatioTarget = float(user.aspectTarget);
            break;
        default:
            aspectRatioTarget = aspectRatioSource;
            break;
    }

    extAspectPercentage = 0.0f;
    if (user.extAspectRatio == UC::AspectRatio::Expand) {
        extAspectPercentage = 1.0f;
    } else if (user.extAspectRatio == UC::AspectRatio::Manual && swapChainSized) {
        // A 4:3 source, a 16:9 target and a wanted ratio of 1.5 give 0.167 / 0.444, about 0.375.
        // The share stays 0 when either difference is not positive, which also keeps a zero room
        // out of the division.
        const float wanted = float(user.extAspectTarget) - aspectRatioSource;
        const float room = aspectRatioTarget - aspectRatioSource;
        if (wanted > 0.0f && room > 0.0f) extAspectPercentage = std::min(1.0f, wanted / room);
    }

    float multiplier = 1.0f;
    if (user.resolution == UC::Resolution::WindowIntegerScale) {
        const uint32_t windowHeight = in.swapChainHeight;
        if (windowHeight != 0) {
            // Rounds up to whole multiples: 1080 window lines over 240 source lines give (1080 +
            // 239) / 240 = 5.
            multiplier = std::max(1.0f, float((windowHeight + sourceHeight - 1) / sourceHeight));
        }
    } else if (user.resolution == UC::Resolution::Manual) {
        multiplier = float(user.resolutionMultiplier);
    }

    aspectRatioScale = aspectRatioTarget / aspectRatioSource;
    // Only x carries the widening: 4:3 to 16:9 at multiplier 5 gives about (6.67, 5).
    resolutionScale = hlslpp::float2(aspectRatioScale * multiplier, multiplier);
    downsampleMultiplier = uint32_t(user.downsampleMultiplier);

    switch (user.refreshRate) {
        case UC::RefreshRate::Display:
            targetRate = in.swapChainRate;
            break;
        case UC::RefreshRate::Manual: {
            targetRate = uint32_t(user.refreshRateTarget);
            // A swap chain rate of 0 must not clamp the user's rate, since 0 would switch the
            // in-between frames off.
            if (in.swapChainRate != 0) targetRate = std::min(targetRate, in.swapChainRate);
            break;
        }
        default:
            targetRate = 0;
            break;
    }

    postBlendNoise = in.emulatorConfig->postBlendNoise;
    postBlendNoiseNegative = in.emulatorConfig->postBlendNoiseNegative;
}

}  // namespace Orva
