// A pack's low-mip cache file in: it is uploaded through a device without a
// GPU, which checks that every copy it records stays inside the upload
// buffer and inside its texture's level. A file is taken whole or not at
// all, and within the caps on records and bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "orva_low_mip_cache.h"
#include "zadove_test/fake_render_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zadove::test::FakeRenderDevice device;
    zadove::test::FakeRenderCommandList list;
    std::unique_ptr<kiln::RenderBuffer> uploadBuffer;
    std::unordered_map<std::string, Orva::LowMipCacheTexture> textures;
    uint64_t totalBytes = 0;
    list.begin();
    const bool loaded = Orva::loadLowMipCache(&device, &list, data, size, uploadBuffer, textures, totalBytes);
    list.end();
    if (!list.faults.empty()) {
        for (const std::string& fault : list.faults) fprintf(stderr, "%s\n", fault.c_str());
        __builtin_trap();
    }
    if ((!loaded && (!textures.empty() || totalBytes != 0 || list.copies != 0)) ||
        textures.size() > Orva::ReplacementLowMipCacheMaximumRecords || totalBytes > size) {
        __builtin_trap();
    }
    uint64_t levels = 0;
    for (auto& [name, lowMip] : textures) {
        if (lowMip.texture == nullptr || name.find('\\') != std::string::npos) __builtin_trap();
        levels += lowMip.texture->mipmaps;
        delete lowMip.texture;
    }
    if (list.copies != levels) __builtin_trap();
    return 0;
}
