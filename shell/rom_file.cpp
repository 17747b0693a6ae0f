#include "rom_file.h"

#include <cerrno>

#include "safe_file/safe_file.h"

namespace rom_file {

bool store(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* why) {
    if (bytes.size() != kRomSize) {
        if (why != nullptr) *why = "the copy has " + std::to_string(bytes.size()) + " bytes, not 16 MiB";
        return false;
    }
    // A unique temporary name: two instances choosing a ROM at once never
    // write into each other's file. The stored copy keeps no backup.
    safe_file::Options options;
    options.temp_name = safe_file::Options::TempName::Unique;
    options.keep_backup = false;
    if (safe_file::write(path, bytes, options)) return true;
    if (why != nullptr) *why = "the copy could not be written (" + safe_file::why_write_failed(errno) + ")";
    return false;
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
