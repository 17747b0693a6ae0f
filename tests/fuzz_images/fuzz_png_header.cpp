// Any bytes as a PNG file: the header check either refuses them or gives a
// size the decoder may be asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "orva_image_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint32_t width = 0, height = 0;
    const Orva::PNGHeaderResult result = Orva::checkPNGHeader(data, size, width, height);
    (void)Orva::pngHeaderResultMessage(result);
    if (result != Orva::PNGHeaderResult::Ok) {
        if (width != 0 || height != 0) abort();
        return 0;
    }
    if (width == 0 || height == 0 || width > Orva::ReplacementImageMaxDimension ||
        height > Orva::ReplacementImageMaxDimension)
        abort();
    return 0;
}
