// A big-endian test image in the other two dump orders the ROM reader takes.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace zadove::test {

// The order of a .v64 dump: the bytes of every halfword swapped.
inline std::vector<uint8_t> halves_swapped(std::vector<uint8_t> image) {
    for (size_t i = 0; i + 1 < image.size(); i += 2) std::swap(image[i], image[i + 1]);
    return image;
}

// Little-endian word order: the bytes of every 32-bit word reversed.
inline std::vector<uint8_t> words_reversed(std::vector<uint8_t> image) {
    for (size_t i = 0; i + 3 < image.size(); i += 4) {
        std::swap(image[i], image[i + 3]);
        std::swap(image[i + 1], image[i + 2]);
    }
    return image;
}

}  // namespace zadove::test
