/*
 * Decodes a register snapshot into the pixel size, address and dimensions of the image on screen,
 * and keeps recent snapshots and frame factors in rings of three.
 */
#include "orva_vi.h"

#include <cmath>

namespace Orva {

uint8_t VI::fbSiz() const {
    switch (colorType()) {
        case 2:
            return 2;
        case 3:
            return 3;
        default:
            return 0;
    }
}

uint32_t VI::fbAddress() const {
    // The origin register points at the second line the VI shows.
    const uint32_t type = colorType();
    if (type < 2) return origin;
    // At width 320 and 16 bits a line is 640 bytes, so an origin of 0x100280 gives 0x100000; with
    // serrate set and `current` odd, 1280 bytes are taken off.
    uint32_t lineBytes = width * (type == 2 ? 2 : 4);
    if (serrate() && (current & 1) != 0) lineBytes *= 2;
    return origin < lineBytes ? origin : origin - lineBytes;
}

interop::uint2 VI::fbSize() const {
    uint32_t w = width;
    double ratio = 1.0;
    if (serrate()) {
        const double displayed = double(int32_t(hEndField()) - int32_t(hStartField())) * xScaleField() / 1024.0;
        // Width 640 with a horizontal span of 640 and an x scale of 512 displays 320 pixels; 640 /
        // 1.875 is about 341, so the width is halved and `ratio` becomes 0.5.
        if (w / 1.875 > displayed) {
            const uint32_t before = w;
            w /= 2;
            ratio = double(w) / double(before);
        }
    }
    const uint32_t yScaleValue = yScaleField();
    if (yScaleValue == 0 || w == 0) return {0, 0};
    const double lines = double(int32_t(vEndField()) - int32_t(vStartField()));
    const double h = std::round(lines / (2.0 * (1024.0 / yScaleValue) * ratio));
    if (h <= 0.0) return {0, 0};
    // The height becomes a multiple of four: a vertical span of 474 at scale 1024 gives h = 237,
    // and 239 / 4 rounds to 60, hence 240.
    return {w, uint32_t(4.0 * std::round((h + 2.0) * 0.25))};
}

bool VI::compatibleWith(const VI& other) const {
    return width == other.width && hStartField() == other.hStartField() && hEndField() == other.hEndField() &&
           vStartField() == other.vStartField() && vEndField() == other.vEndField() &&
           xScaleField() == other.xScaleField() && yScaleField() == other.yScaleField() &&
           xOffsetField() == other.xOffsetField() && yOffsetField() == other.yOffsetField();
}

void VIHistory::pushVI(const VI& vi, uint32_t framebufferWidth) {
    viCursor = (viCursor + 1) % 3;
    entries[viCursor] = {vi, framebufferWidth};
}

void VIHistory::pushFactor(uint32_t factor) {
    factorCursor = (factorCursor + 1) % 3;
    factors[factorCursor] = factor;
}

uint32_t VIHistory::logicalRateFromFactors() const {
    // Unfilled slots hold 0, so no rate is given before three pushes; three factors of 2 give 30.
    if (factors[0] == 0 || factors[1] != factors[0] || factors[2] != factors[0]) return 0;
    return 60 / factors[0];
}

}  // namespace Orva
