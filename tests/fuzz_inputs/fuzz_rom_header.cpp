// Dump bytes in: the byte-order detection and conversion, and the internal
// name of the result. A conversion must keep the size and, done on a copy
// already in big-endian order, change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "rom_file.h"
#include "zadove/rom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);
    const std::optional<zadove::RomByteOrder> order = zadove::byte_order_of(image);
    if (order) zadove::to_big_endian(image, *order);
    (void)rom_file::internal_name(image);
    if (image.size() != size) std::abort();
    if (order) {
        std::vector<uint8_t> again = image;
        if (zadove::byte_order_of(again) != zadove::RomByteOrder::BigEndian) std::abort();
        zadove::to_big_endian(again, zadove::RomByteOrder::BigEndian);
        if (again != image) std::abort();
    }
    return 0;
}
