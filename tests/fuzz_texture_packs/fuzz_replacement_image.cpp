// A replacement image file in (DDS, PNG or anything else): it is decoded
// and uploaded through a device without a GPU, which checks that every copy
// stays inside the upload buffer and inside its texture's level. The first
// byte picks the pool limit and whether the upload buffer can be mapped, so
// the refusals before decoding are reached as well as the decoders.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "orva_replacement_image.h"
#include "zadove_test/fake_render_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    const std::vector<uint8_t> bytes(data + 1, data + size);
    // Limits from 4 KiB to 64 MiB; one input in eight can't be mapped.
    const uint64_t limit = uint64_t(4096) << (choice & 0x0F) % 15;
    zadove::test::FakeRenderDevice device((choice & 0x70) == 0x70 ? 0 : limit);
    zadove::test::FakeRenderCommandList list;
    std::unique_ptr<kiln::RenderBuffer> uploadBuffer;
    std::string refusal;
    list.begin();
    const std::unique_ptr<Orva::Texture> texture =
        Orva::loadTextureFromBytes(&device, &list, bytes, uploadBuffer, nullptr, nullptr, &refusal, limit);
    list.end();
    if (!list.faults.empty()) {
        for (const std::string& fault : list.faults) fprintf(stderr, "%s\n", fault.c_str());
        __builtin_trap();
    }
    if (texture == nullptr) {
        // Refused with a reason, before any copy was recorded.
        if (refusal.empty() || list.copies != 0) __builtin_trap();
        return 0;
    }
    if (texture->memorySize > limit || texture->mipmaps == 0 || list.copies != texture->mipmaps ||
        texture->width == 0 || texture->height == 0) {
        __builtin_trap();
    }
    return 0;
}
