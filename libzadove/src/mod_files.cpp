/*
 * Gives the mod loader one way to read named files from a mod, whether it is a zip archive on
 * disk, an archive in memory or a loose folder, and turns opening errors into text. Both kinds of
 * handle cap the size of a read, leave the output empty when it fails and report the outcome in
 * the returned ModFileRead. Opening a handle and reading from it are separate steps: an archive
 * that did not open simply has no entries.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "safe_file/read_file.h"
#include "support_zip/entry_outcome.h"
#include "support_zip/zip_reader.h"
#include "zadove/mods.h"

namespace zadove::mods {

namespace fs = std::filesystem;

std::string error_to_string(ModOpenError error) {
    // There is no default case, so a compiler can warn about an enumerator without a text. A value
    // outside the enum falls through to the end and is shown by number: 99 gives "Unknown mod
    // opening error: 99".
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
        case ModOpenError::NoModGameId:
            return "This game registers no mod game id, so no mod is loaded";
        case ModOpenError::InvalidDisableOptionDependency:
            return "Invalid disable option dependency in mod.json";
        case ModOpenError::InvalidHiddenOptionDependency:
            return "Invalid hidden option dependency in mod.json";
        case ModOpenError::DuplicateEnumStrings:
            return "Duplicate enum strings found in mod.json (enum strings are case insensitive)";
    }
    return "Unknown mod opening error: " + std::to_string(static_cast<uint32_t>(error));
}

ZipModFileHandle::ZipModFileHandle(const fs::path& path, ModFileRead& opened) {
    // The outcome goes into opened. The reading methods test archive for null, so they can be
    // called even if nothing was opened.
    archive = support_zip::Reader::open_file(path, opened);
}

ZipModFileHandle::ZipModFileHandle(std::span<const uint8_t> bytes, ModOpenError& error, std::string* reason) {
    support_zip::OpenResult result;
    archive = support_zip::Reader::open_memory(bytes, result, reason);
    // Bytes in memory are none of the user's files: nothing but the bytes
    // themselves can fail them.
    error = result == support_zip::OpenResult::Ok ? ModOpenError::Good : ModOpenError::InvalidZip;
}

// Defaulted here, where zip_reader.h makes the archive's type complete for its destruction.
ZipModFileHandle::~ZipModFileHandle() = default;

ModFileRead ZipModFileHandle::read(const std::string& filename, std::vector<char>& out, uint64_t max_size) const {
    out.clear();
    ModFileRead read;
    // A caller can lower the limit but not raise it: the largest uint64_t still gives
    // kMaxModFileSize.
    read.limit = std::min(max_size, kMaxModFileSize);
    safe_file::ArchiveFault fault;
    // Without an archive the entry counts as missing, and fault keeps its initial state.
    const support_zip::EntryRead entry =
        archive ? archive->read(filename, out, read.limit, &fault) : support_zip::EntryRead::Missing;
    // Drops whatever part of the entry was already unpacked. This has to come before the size is
    // taken, so that a failed read reports 0 bytes.
    if (entry != support_zip::EntryRead::Ok) out.clear();
    read.size = out.size();
    support_zip::record_entry_read(entry, "the package", fault, read);
    return read;
}

bool ZipModFileHandle::file_exists(const std::string& filename) const { return archive && archive->contains(filename); }

// Does not touch the disk, so error is Good even for a folder that does not exist; that shows
// later, when a file is read.
LooseModFileHandle::LooseModFileHandle(const fs::path& path, ModOpenError& error) : root_path(path) {
    error = ModOpenError::Good;
}

ModFileRead LooseModFileHandle::read(const std::string& filename, std::vector<char>& out, uint64_t max_size) const {
    out.clear();
    // Links are followed: a mod author links build outputs into the folder,
    // and what a link leads to is only read, as a regular file within the
    // size limits.
    safe_file::OpenFile file = safe_file::open_file(root_path / filename, std::min(max_size, kMaxModFileSize));
    // A read that breaks off must not leave half a file behind for the caller to parse.
    if (!safe_file::read_all(file, out)) out = {};
    // The open file's own record of outcome is what the caller gets back as the ModFileRead.
    return file;
}

bool LooseModFileHandle::file_exists(const std::string& filename) const {
    std::error_code ec;
    // The overload with ec does not throw for a missing file. The call stands left of &&, so ec is
    // set before it is tested. A folder of that name gives false, a link to a regular file true.
    return fs::is_regular_file(fs::status(root_path / filename, ec)) && !ec;
}

}  // namespace zadove::mods
