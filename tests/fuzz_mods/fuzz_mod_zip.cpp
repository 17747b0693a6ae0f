// Package bytes in: the archive reader, every file the opener looks for, and
// the manifest when one is found.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "zadove/mods.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zadove::mods::ModOpenError error;
    zadove::mods::ZipModFileHandle handle(std::span<const uint8_t>(data, size), error);
    if (error != zadove::mods::ModOpenError::Good) {
        return 0;
    }
    for (const char* name : {"mod_syms.bin", "patch.bps", "thumb.dds", "thumb.png", "Mod.json"}) {
        std::vector<char> bytes;
        (void)handle.file_exists(name);
        (void)handle.read(name, bytes);
    }
    std::vector<char> manifest_text;
    if (handle.read("mod.json", manifest_text)) {
        zadove::mods::ModManifest manifest;
        zadove::config::Config config;
        std::string error_param;
        zadove::mods::parse_manifest(manifest, manifest_text, error_param, &config);
    }
    return 0;
}
