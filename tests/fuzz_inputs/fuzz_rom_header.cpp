// Dump bytes in: the byte-order detection and conversion, and the internal
// name of the result. A conversion must keep the size and, done on a copy
// already in big-endian order, change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "rom_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);
    bool converted = false;
    const bool known = rom_file::to_big_endian(image, &converted);
    (void)rom_file::internal_name(image);
    if (image.size() != size) std::abort();
    if (known) {
        std::vector<uint8_t> again = image;
        bool converted_again = true;
        if (!rom_file::to_big_endian(again, &converted_again) || converted_again || again != image) std::abort();
    }
    return 0;
}
