#include "safe_file/safe_file.h"
#include "rom_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace rom_file {

bool to_big_endian(std::vector<uint8_t>& image, bool* converted) {
    if (image.size() < 4) {
        return false;
    }
    const uint8_t* b = image.data();
    if (b[0] == 0x80 && b[1] == 0x37 && b[2] == 0x12 && b[3] == 0x40) {
        if (converted) *converted = false;
        return true;
    }
    if (b[0] == 0x37 && b[1] == 0x80 && b[2] == 0x40 && b[3] == 0x12) {
        for (size_t i = 0; i + 1 < image.size(); i += 2) std::swap(image[i], image[i + 1]);
    } else if (b[0] == 0x40 && b[1] == 0x12 && b[2] == 0x37 && b[3] == 0x80) {
        for (size_t i = 0; i + 3 < image.size(); i += 4) {
            std::swap(image[i], image[i + 3]);
            std::swap(image[i + 1], image[i + 2]);
        }
    } else {
        return false;
    }
    if (converted) *converted = true;
    return true;
}

RomReadResult read(const std::filesystem::path& path, std::vector<uint8_t>& out, bool* converted) {
    out.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return RomReadResult::ReadFailed;
    }
    std::streamoff size = in.tellg();
    if (size != static_cast<std::streamoff>(kRomSize)) {
        return RomReadResult::WrongSize;
    }
    in.seekg(0);
    out.resize(kRomSize);
    if (!in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(kRomSize))) {
        out.clear();
        return RomReadResult::ReadFailed;
    }
    if (!to_big_endian(out, converted)) {
        out.clear();
        return RomReadResult::UnknownFormat;
    }
    return RomReadResult::Ok;
}

bool store(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    if (bytes.size() != kRomSize) {
        return false;
    }
    // A unique temporary name: two instances choosing a ROM at once never
    // write into each other's file. The stored copy keeps no backup.
    safe_file::Options options;
    options.temp_suffix = {};
    options.backup_suffix = {};
    return safe_file::write(path, bytes, options);
}

std::string internal_name(const std::vector<uint8_t>& image) {
    if (image.size() < 0x34) {
        return {};
    }
    std::string name(reinterpret_cast<const char*>(image.data()) + 0x20, 20);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    return name;
}

}  // namespace rom_file
