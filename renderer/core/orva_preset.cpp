/*
 * Reads and writes the key that every preset shares, and moves a library's JSON text to and from
 * disk. On a save, `PresetLibrary::saveFile` makes the text with `presetLibraryText` and hands it
 * to `writePresetLibraryFile`, whose returned words are empty on success. On a load,
 * `readPresetLibraryFile` returns false or throws, and `loadFile` keeps the old presets either
 * way.
 */
#include "orva_preset.h"

#include <safe_file/file_rules.h>
#include <safe_file/read_file.h>
#include <safe_file/safe_file.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <system_error>

namespace Orva {

// An entry without the key reads as disabled, although a preset built in code starts enabled.
bool PresetBase::readJson(const nlohmann::json& jroot) {
    enabled = jroot.value("enabled", false);
    return true;
}

bool PresetBase::writeJson(nlohmann::json& jroot) const {
    jroot["enabled"] = enabled;
    return true;
}

std::string presetLibraryText(const nlohmann::json& jroot) { return jroot.dump(4) + "\n"; }

std::string writePresetLibraryFile(const std::filesystem::path& path, const std::string& text) {
    // A file that cannot be created and one whose write failed are told
    // apart; either way the old file and its backup stay as they were.
    safe_file::Failure failure = safe_file::Failure::None;
    if (safe_file::write(path, text, {}, &failure)) return {};
    // The reason is taken from errno straight after the failed write, before building or printing
    // the message can change it.
    const std::string reason = safe_file::why_write_failed(errno);
    return reportPresetLibraryWriteFailure(path, reason, failure == safe_file::Failure::Create);
}

std::string reportPresetLibraryWriteFailure(const std::filesystem::path& path, const std::string& reason,
                                            bool not_created) {
    const std::string told =
        (not_created ? "Unable to save file to " : "Error when saving file to ") + path.string() + " (" + reason + ").";
    std::fprintf(stderr, "%s\n", told.c_str());
    return told;
}

bool readPresetLibraryFile(const std::filesystem::path& path, nlohmann::json& jroot) {
    safe_file::OpenFile file = safe_file::open_file(path, PresetLibraryMaximumBytes);
    std::string bytes;
    safe_file::read_all(file, bytes);
    // The check comes after the read, so `bytes` is parsed only if it passes.
    if (safe_file::on_read(safe_file::UserFile::PresetLibrary, file) != safe_file::OnRead::Use) {
        std::fprintf(stderr, "The preset library %s %s.\n", path.string().c_str(), safe_file::words_for(file).c_str());
        return false;
    }
    // Not the strict parse: text after the library object is left alone.
    std::istringstream text(std::move(bytes));
    text >> jroot;
    return true;
}

void reportPresetLibraryError(const char* doing, const std::filesystem::path& path, const std::exception& error) {
    std::fprintf(stderr, "Unable to %s %s: %s\n", doing, path.string().c_str(), error.what());
}

}  // namespace Orva
