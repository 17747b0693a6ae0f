// BPS patch bytes in. The first byte picks how many of the following bytes
// form the source image; the rest is the patch. Each patch is applied as it
// is, and once more with its own checksum and the source checksum made
// right, so that the fuzzer reaches the actions instead of stopping at the
// checksum test.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "zadove/patcher.h"

namespace {

void put_u32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void apply(std::span<const uint8_t> source, std::span<const uint8_t> patch) {
    std::vector<uint8_t> output{0xAA};
    const auto result = zadove::patcher::patch_rom(source, patch, output);
    // A failure leaves the output as it was.
    if (result != zadove::patcher::PatchResult::Success && (output.size() != 1 || output[0] != 0xAA)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t source_size = std::min<size_t>(data[0], size - 1);
    std::span<const uint8_t> source(data + 1, source_size);
    std::span<const uint8_t> patch(data + 1 + source_size, size - 1 - source_size);
    apply(source, patch);
    if (patch.size() >= 16) {
        std::vector<uint8_t> fixed(patch.begin(), patch.end());
        put_u32(fixed, fixed.size() - 12, zadove::patcher::calculate_crc32(source));
        put_u32(fixed, fixed.size() - 4,
                zadove::patcher::calculate_crc32(std::span<const uint8_t>(fixed).first(fixed.size() - 4)));
        apply(source, fixed);
    }
    return 0;
}
