// The console's video-interface registers as one snapshot, with the
// decoders that tell which RDRAM image is on screen and at what size, and
// the short history of snapshots from which the game's frame rate follows.
#pragma once

#include <cstdint>

#include "orva_interop.h"

namespace Orva {

struct VI {
    uint32_t status = 0;
    uint32_t origin = 0;
    uint32_t width = 0;
    uint32_t intr = 0;
    uint32_t current = 0;
    uint32_t burst = 0;
    uint32_t vSync = 0;
    uint32_t hSync = 0;
    uint32_t leap = 0;
    uint32_t hStart = 0;
    uint32_t vStart = 0;
    uint32_t vBurst = 0;
    uint32_t xScale = 0;
    uint32_t yScale = 0;

    uint32_t colorType() const { return status & 3; }
    bool serrate() const { return (status & 0x40) != 0; }
    uint32_t hStartField() const { return (hStart >> 16) & 0x3FF; }
    uint32_t hEndField() const { return hStart & 0x3FF; }
    uint32_t vStartField() const { return (vStart >> 16) & 0x3FF; }
    uint32_t vEndField() const { return vStart & 0x3FF; }
    uint32_t xScaleField() const { return xScale & 0xFFF; }
    uint32_t yScaleField() const { return yScale & 0xFFF; }
    uint32_t xOffsetField() const { return (xScale >> 16) & 0xFFF; }
    uint32_t yOffsetField() const { return (yScale >> 16) & 0xFFF; }

    bool visible() const { return colorType() > 1 && hStartField() != 0; }
    // 2 for 16-bit, 3 for 32-bit, 0 for a blank screen.
    uint8_t fbSiz() const;
    uint32_t fbAddress() const;
    interop::uint2 fbSize() const;
    float gamma() const { return (status & 0x8) != 0 ? 0.45454544f : 1.0f; }
    // Fractions of the picture: all of it is shown and nothing is cut.
    interop::float4 viewRectangle() const { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    interop::float4 cropRectangle() const { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // The same picture geometry: width, both spans and both scales.
    bool compatibleWith(const VI& other) const;
    // Framebuffer pixels per output pixel. A scale field of 0 shows nothing:
    // 0, rather than a division by it.
    float xScaleFloat() const { return xScaleField() != 0 ? 1024.0f / float(xScaleField()) : 0.0f; }
    float xOffsetFloat() const { return float(xOffsetField()) / 1024.0f; }
    float yScaleFloat() const { return yScaleField() != 0 ? 1024.0f / float(yScaleField()) : 0.0f; }
    float yOffsetFloat() const { return float(yOffsetField()) / 1024.0f; }

    bool operator==(const VI& other) const = default;
};

struct VIHistory {
    struct Entry {
        VI vi;
        uint32_t framebufferWidth = 0;
    };

    Entry entries[3] = {};
    uint32_t factors[3] = {0, 0, 0};
    int32_t viCursor = 0;
    int32_t factorCursor = 0;

    void pushVI(const VI& vi, uint32_t framebufferWidth);
    void pushFactor(uint32_t factor);
    // Frames per second of the game: the VI rate over the number of VI
    // updates a frame lasted, when the last three frames agree; else 0.
    uint32_t logicalRateFromFactors() const;
    const Entry& top() const { return entries[viCursor]; }
};

}  // namespace Orva
