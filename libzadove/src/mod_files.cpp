#include <algorithm>
#include <fstream>
#include <new>
#include <system_error>

#include "support_zip/zip_reader.h"
#include "zadove/mods.h"

namespace zadove::mods {

namespace fs = std::filesystem;

std::string error_to_string(ModOpenError error) {
    switch (error) {
        case ModOpenError::Good:
            return "Good";
        case ModOpenError::DoesNotExist:
            return "Mod does not exist";
        case ModOpenError::NotAFileOrFolder:
            return "Mod is not a file or folder";
        case ModOpenError::FileError:
            return "Error reading mod file(s)";
        case ModOpenError::InvalidZip:
            return "Mod is an invalid zip file";
        case ModOpenError::NoManifest:
            return "Mod is missing a mod.json";
        case ModOpenError::FailedToParseManifest:
            return "Failed to parse mod's mod.json";
        case ModOpenError::InvalidManifestSchema:
            return "Mod's mod.json has an invalid schema";
        case ModOpenError::IncorrectManifestFieldType:
            return "Incorrect type for field in mod.json";
        case ModOpenError::MissingConfigSchemaField:
            return "Missing required field in config schema in mod.json";
        case ModOpenError::IncorrectConfigSchemaType:
            return "Incorrect type for field in config schema in mod.json";
        case ModOpenError::InvalidConfigSchemaDefault:
            return "Invalid default for option in config schema in mod.json";
        case ModOpenError::InvalidVersionString:
            return "Invalid version string in mod.json";
        case ModOpenError::InvalidMinimumZadoveVersionString:
            return "Invalid minimum zadove version string in mod.json";
        case ModOpenError::InvalidDependencyString:
            return "Invalid dependency string in mod.json";
        case ModOpenError::MissingManifestField:
            return "Missing required field in mod.json";
        case ModOpenError::DuplicateMod:
            return "Duplicate mod found";
        case ModOpenError::WrongGame:
            return "Mod is for a different game";
        case ModOpenError::InvalidDisableOptionDependency:
            return "Invalid disable option dependency in mod.json";
        case ModOpenError::InvalidHiddenOptionDependency:
            return "Invalid hidden option dependency in mod.json";
        case ModOpenError::DuplicateEnumStrings:
            return "Duplicate enum strings found in mod.json (enum strings are case insensitive)";
    }
    return "Unknown mod opening error: " + std::to_string(static_cast<uint32_t>(error));
}

namespace {
ModOpenError from_open_result(support_zip::OpenResult result) {
    switch (result) {
        case support_zip::OpenResult::Ok:
            return ModOpenError::Good;
        case support_zip::OpenResult::CannotOpen:
            return ModOpenError::FileError;
        case support_zip::OpenResult::NotZip:
            return ModOpenError::InvalidZip;
    }
    return ModOpenError::InvalidZip;
}
}  // namespace

ZipModFileHandle::ZipModFileHandle(const fs::path& path, ModOpenError& error) {
    support_zip::OpenResult result;
    archive = support_zip::Reader::open_file(path, result);
    error = from_open_result(result);
}

ZipModFileHandle::ZipModFileHandle(std::span<const uint8_t> bytes, ModOpenError& error) {
    support_zip::OpenResult result;
    archive = support_zip::Reader::open_memory(bytes, result);
    error = from_open_result(result);
}

ZipModFileHandle::~ZipModFileHandle() = default;

std::vector<char> ModFileHandle::read_file(const std::string& filename, bool& exists, uint64_t max_size) const {
    std::vector<char> data;
    exists = read(filename, data, max_size) == ModFileRead::Ok;
    return data;
}

ModFileRead ZipModFileHandle::read(const std::string& filename, std::vector<char>& out, uint64_t max_size) const {
    out.clear();
    if (!archive) return ModFileRead::Missing;
    switch (archive->read(filename, out, std::min(max_size, kMaxModFileSize))) {
        case support_zip::ReadResult::Ok:
            return ModFileRead::Ok;
        case support_zip::ReadResult::Missing:
            break;
        case support_zip::ReadResult::TooLarge:
            out.clear();
            return ModFileRead::TooLarge;
        case support_zip::ReadResult::Corrupt:
            out.clear();
            return ModFileRead::Corrupt;
        case support_zip::ReadResult::OutOfMemory:
            out.clear();
            return ModFileRead::OutOfMemory;
    }
    out.clear();
    return ModFileRead::Missing;
}

bool ZipModFileHandle::file_exists(const std::string& filename) const { return archive && archive->contains(filename); }

LooseModFileHandle::LooseModFileHandle(const fs::path& path, ModOpenError& error) : root_path(path) {
    error = ModOpenError::Good;
}

ModFileRead LooseModFileHandle::read(const std::string& filename, std::vector<char>& out, uint64_t max_size) const {
    out.clear();
    // Links are followed: a mod author links build outputs into the folder,
    // and what a link leads to is only read, as a regular file within the
    // size limits; a FIFO or a device behind one counts as no file.
    fs::path path = root_path / filename;
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(path, ec)) || ec) return ModFileRead::Missing;
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    if (!stream.good()) return ModFileRead::Unreadable;
    std::streamoff size = stream.tellg();
    if (size < 0) return ModFileRead::Unreadable;
    if (static_cast<uint64_t>(size) > std::min(max_size, kMaxModFileSize)) return ModFileRead::TooLarge;
    try {
        out.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        out = {};
        return ModFileRead::OutOfMemory;
    }
    stream.seekg(0);
    if (size > 0 && !stream.read(out.data(), size)) {
        out = {};
        return ModFileRead::Unreadable;
    }
    return ModFileRead::Ok;
}

bool LooseModFileHandle::file_exists(const std::string& filename) const {
    std::error_code ec;
    return fs::is_regular_file(fs::status(root_path / filename, ec)) && !ec;
}

}  // namespace zadove::mods
