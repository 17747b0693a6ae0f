// Archive bytes in: the pack is mapped and indexed, with and without a base
// folder, and every file it lists is sized and read, as the texture loader
// and the stream threads would.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "orva_file_system.h"
#include "scratch_folder.h"

namespace {

void readAll(const Orva::FileSystem& pack) {
    std::vector<std::string> names;
    for (auto it = pack.begin(), end = pack.end(); it != end; ++it) {
        names.push_back(*it);
    }
    for (const std::string& name : names) {
        std::vector<uint8_t> bytes;
        if (pack.load(name, bytes) && bytes.size() != pack.getSize(name)) {
            __builtin_trap();
        }
        // A buffer one byte short must be refused, never overrun.
        if (bytes.size() > 1) {
            std::vector<uint8_t> shorter(bytes.size() - 1);
            if (pack.load(name, shorter.data(), shorter.size())) {
                __builtin_trap();
            }
        }
        (void)pack.exists(name);
        (void)pack.makeCanonical(name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path path = scratch_folder() / "pack.ovz";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (auto pack = Orva::FileSystemZip::create(path, "")) {
        readAll(*pack);
        std::string base;
        for (auto it = pack->begin(), end = pack->end(); it != end; ++it) {
            const size_t slash = it->find('/');
            if (slash != std::string::npos) {
                base = it->substr(0, slash);
                break;
            }
        }
        if (!base.empty()) {
            if (auto based = Orva::FileSystemZip::create(path, base)) {
                readAll(*based);
            }
        }
    }
    return 0;
}
