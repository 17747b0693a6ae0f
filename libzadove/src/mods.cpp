/*
 * Keeps the set of opened mods. A scan opens the packages of a folder and then the embedded ones,
 * checks each manifest and adds a ModHandle; later calls enable, reorder and look up those mods. A
 * mod's index is its position in opened_mods, and the id map, the filename map, the order and its
 * lookup all refer to mods by it. Games, content types and containers must be registered before a
 * scan, because opening a mod looks them up. Changes to the list are posted to a queue served by a
 * saving thread, which the constructor starts and the shutdown calls end within a deadline.
 */
#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <system_error>

#include "didurarizod/end.h"
#include "didurarizod/end_words.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/printed.h"
#include "didurarizod/program_threads.h"
#include "didurarizod/write_behind.h"
#include "mod_context_queue.h"
#include "mod_texts.h"
#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"
#include "zadove/mods.h"
#include "zadove/zadove.h"
#include "zadoveiler/context.h"
#include "zadoveiler/live_generator.h"

namespace zadove::mods {

namespace fs = std::filesystem;
using zadove::config::Config;

namespace {
// A linear search over a short list. Game lookups may pass kNoGame for an unknown game id, and
// this then finds nothing, since the stored game indices come from registered games.
bool contains_index(const std::vector<size_t>& list, size_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Whether `game_id` is the id of a registered game that has no mod game
// id: such a mod is for this program, which loads none for that game.
bool names_game_without_mods(const std::string& game_id) {
    // This only picks the error for a game id that mod_game_ids lacks: true becomes NoModGameId,
    // false becomes WrongGame.
    for (const GameEntry* game : registered_games()) {
        const std::string id(game->game_id.begin(), game->game_id.end());
        if (game->mod_game_id.empty() && id == game_id) return true;
    }
    return false;
}

}  // namespace

// The context is used only to ask about content types and is not stored. The loop reads the member
// content_types, because the parameter content_types_ has already been moved from.
ModHandle::ModHandle(const ModContext& context, ModManifest&& manifest_, Config&& config_,
                     std::vector<size_t>&& game_indices_, std::vector<ModContentTypeId>&& content_types_,
                     std::vector<char>&& thumbnail_)
    : manifest(std::move(manifest_)),
      config(std::move(config_)),
      zadoveiler_context(std::make_unique<VexonZadove::Context>()),
      content_types(std::move(content_types_)),
      thumbnail(std::move(thumbnail_)),
      game_indices(std::move(game_indices_)),
      runtime_toggleable(true) {
    // One type that cannot be switched while mods are loaded fixes the whole mod. A mod with no
    // content types stays toggleable.
    for (ModContentTypeId type : content_types) {
        if (!context.is_content_runtime_toggleable(type)) {
            runtime_toggleable = false;
        }
    }
}

// These three are defined here, where zadoveiler/context.h is included, because destroying the
// unique_ptr to VexonZadove::Context needs the complete type.
ModHandle::ModHandle(ModHandle&&) noexcept = default;
ModHandle& ModHandle::operator=(ModHandle&&) noexcept = default;
ModHandle::~ModHandle() = default;

// The values are matched to the fields of ModDetails by position, so a new field must be added at
// the same place in both. runtime_toggleable is the one value that comes from the handle and not
// from the manifest.
ModDetails ModHandle::get_details() const {
    return ModDetails{manifest.mod_id,
                      manifest.display_name,
                      manifest.description,
                      manifest.short_description,
                      manifest.version,
                      manifest.authors,
                      manifest.dependencies,
                      runtime_toggleable,
                      manifest.enabled_by_default,
                      manifest.custom_gamemode};
}

ModContext::ModContext() {
    // The saving thread reads these process-wide records up to its last
    // write; touching them first makes them outlive this context at exit.
    (void)zadove::get_project_version();
    (void)zadove::get_config_path();

    // The queue is created before the thread that takes items from it, and the thread is started
    // last, once the content and container types it could meet are registered.
    mod_configuration_queue = std::make_unique<SaveQueue>();
    // Ids are positions in content_types, so in a new context code gets 0 and the ROM patch gets
    // 1.
    code_content_type_id = register_content_type(ModContentType{"mod_syms.bin", false, &on_code_mod_enabled});
    rom_patch_content_type_id = register_content_type(ModContentType{"patch.bps", false});
    // The empty list puts no limit on the content: a ".qrm" package is searched for every
    // registered content type. It must carry a manifest.
    register_container_type("qrm", {}, true);
    mod_configuration_thread = std::make_unique<std::thread>(didurarizod::program_threads::start_thread(
        "mod configuration saving", [this] { dirty_mod_configuration_thread_process(); }));
}

// Destroying a std::thread that is still joinable terminates the program, so a thread that missed
// the limit is detached first.
ModContext::~ModContext() {
    // Within the end's bound, as every end of the process waits: a thread
    // that never finishes (a disk that never answers) is left to the exit.
    if (!shutdown_within(didurarizod::error_handling::kEndWriteLimit)) mod_configuration_thread->detach();
}

// The largest time point is the mark finish_last_write takes for a wait without a limit.
void ModContext::shutdown() {
    begin_last_write();
    (void)finish_last_write(std::chrono::steady_clock::time_point::max());
}

// False means only that time ran out. Any other outcome of the last write gives true, so true does
// not say that the files were written. The limit becomes a steady-clock deadline, which a change
// of the system's time does not move.
bool ModContext::shutdown_within(std::chrono::milliseconds limit) {
    begin_last_write();
    return finish_last_write(std::chrono::steady_clock::now() + limit).written !=
           didurarizod::error_handling::Written::Unfinished;
}

// The pointer is null once finish_last_write has joined the thread, and the answer is then false
// on every thread.
bool ModContext::on_saving_thread() const {
    return mod_configuration_thread && mod_configuration_thread->get_id() == std::this_thread::get_id();
}

// A default thread id stands for no thread and compares unequal to the id of any running one.
std::thread::id ModContext::saving_thread_id() const {
    return mod_configuration_thread ? mod_configuration_thread->get_id() : std::thread::id();
}

// A thread that has finished stays joinable until it is joined, so joinable() alone cannot tell
// whether anyone still takes items. The writers' own record is asked as well.
bool ModContext::saving_thread_gone() const {
    return mod_configuration_thread && mod_configuration_thread->joinable() &&
           !didurarizod::error_handling::writer_thread_writes(mod_configuration_thread->get_id());
}

// Asks the thread to end without waiting for it; finish_last_write does the waiting. The exchange
// returns the earlier value, so of several calls, such as shutdown() and then the destructor, only
// the first posts the end item.
void ModContext::begin_last_write() {
    // After a finished shutdown there is no thread left to tell, and a second call does nothing.
    if (!mod_configuration_thread || !mod_configuration_thread->joinable()) return;
    // On the thread itself nobody would take the end item: finish_last_write
    // writes there.
    if (!on_saving_thread() && !end_posted.exchange(true)) post(ModConfigQueueEnd{});
}

// Expects begin_last_write to have run before it: without the end item an unbounded wait could
// last forever. It ends in one of three ways: writing the queue on this thread, giving up at the
// deadline, or joining the thread and returning its report.
didurarizod::error_handling::WriteReport ModContext::finish_last_write(std::chrono::steady_clock::time_point deadline) {
    if (on_saving_thread() || saving_thread_gone()) {
        // The program ends on the saving thread itself (a stop in its code,
        // a fault met there), or that thread no longer writes (it came to
        // the end): nobody would take the end item, so what is queued, and
        // what a write the stop cut short had not yet put on disk, is
        // written here and the thread is left to the process's end.
        return write_queued_here(deadline);
    }
    if (mod_configuration_thread && mod_configuration_thread->joinable()) {
        const bool bounded = deadline != std::chrono::steady_clock::time_point::max();
        // join() takes no time limit, so the wait is made on `ended` and the join follows it. On a
        // timeout the thread object is left as it was, still joinable, so the caller can wait
        // again or detach it.
        if (bounded && !mod_configuration_queue->ended.wait_until(deadline)) {
            return {didurarizod::error_handling::Written::Unfinished, unfinished_text()};
        }
        // The largest time point is not passed to the timed wait; an unbounded call uses the plain
        // one.
        if (!bounded) mod_configuration_queue->ended.wait();
        mod_configuration_thread->join();
    }
    // With the pointer empty, later calls skip the wait and return the report at once.
    mod_configuration_thread.reset();
    return write_report();
}

std::string ModContext::last_write_files() const {
    // Not under the mods' lock: a thread held with it must not hold the end.
    // The path is set once, at start-up.
    return mods_config_path.empty() ? std::string("the mods' configuration")
                                    : mods_config_path.string() + " and the mods' configurations";
}

// The end item and the save requests all pass through here. The item is moved into the queue, and
// the write itself happens later on the saving thread.
void ModContext::post(ModConfigQueueItem item) { mod_configuration_queue->enqueue(std::move(item)); }

// The id is the position the type lands on. Opened mods and containers store these ids, so entries
// must not be removed or reordered afterwards.
ModContentTypeId ModContext::register_content_type(const ModContentType& type) {
    content_types.push_back(type);
    return ModContentTypeId{content_types.size() - 1};
}

// The extension is given without its dot: "qrm" is stored as ".qrm", the form path.extension()
// returns during a scan. All checks come before the insertion, so a refused call changes nothing.
bool ModContext::register_container_type(const std::string& extension,
                                         const std::vector<ModContentTypeId>& supported_types, bool requires_manifest) {
    for (ModContentTypeId id : supported_types) {
        if (id.value >= content_types.size()) {
            return false;
        }
    }
    // path.extension() returns only the last part, ".gz" for "a.tar.gz", so a key with an inner
    // dot could never match a file.
    if (extension.find('.') != std::string::npos) {
        return false;
    }
    std::string key = "." + extension;
    // The first registration of an extension stands; a second one is refused and does not replace
    // it.
    if (container_types.contains(key)) {
        return false;
    }
    container_types.emplace(key, ModContainerType{supported_types, requires_manifest});
    return true;
}

// The index is the number of games registered so far: the first gets 0, the second 1. Registering
// an id again changes nothing, because emplace keeps the existing entry, so indices stay unique.
void ModContext::register_game(const std::string& mod_game_id) {
    mod_game_ids.emplace(mod_game_id, mod_game_ids.size());
}

// The bytes are opened only at the end of a scan. The first registration of an id is kept.
void ModContext::register_embedded_mod(const std::string& mod_id, std::span<const uint8_t> bytes) {
    embedded_mods.emplace(mod_id, bytes);
}

// Unlike the registrations above, a later call for the same id replaces the earlier status and
// version.
void ModContext::register_deprecated_mod(const std::string& mod_id, DeprecationStatus status, const Version& version) {
    deprecated_mods[mod_id] = ModDeprecation{status, version};
}

// Replaces the whole set of opened mods, so pointers and indices obtained before the call must not
// be used after it. A mod that fails adds an entry to the returned list and does not stop the
// scan.
std::vector<ModOpenErrorDetails> ModContext::scan_mod_folder(const fs::path& mod_folder) {
    close_mods();
    mods_not_read = 0;
    std::vector<ModOpenErrorDetails> errors;
    // A folder, or an entry of it, that could not be looked at (no
    // permission, a link to a drive not mounted, no descriptor, an I/O
    // error) is not one without mods: what it holds keeps its place and
    // its choice in "mods.json", as a package that could not be read does.
    const auto not_looked_at = [&](const fs::path& path, const std::error_code& why) {
        ++mods_not_read;
        errors.push_back(ModOpenErrorDetails{path, ModOpenError::FileError, why.message()});
    };
    std::error_code ec;
    // file-open: the mods folder's listing; each mod is read through the opener or the zip layer
    fs::directory_iterator it(mod_folder, ec);
    if (ec) {
        // Only nothing at all under the name is a folder with no mods.
        std::error_code link_ec;
        // For a link whose target is missing, opening the folder also reports "no such file".
        // symlink_status does not follow the link, so it still finds something under the name, and
        // the folder is reported.
        if (ec != std::errc::no_such_file_or_directory || fs::exists(fs::symlink_status(mod_folder, link_ec))) {
            not_looked_at(mod_folder, ec);
        }
    }
    // `ec` is used again by increment() below. This keeps apart a folder that never opened,
    // already reported above, and a listing that broke off midway, so neither is reported twice.
    const bool listed = !ec;
    // A failed increment sets `ec`, which ends the loop. The `continue` statements in the body
    // still advance the iterator.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path path = it->path();
        std::error_code status_ec;
        // This follows links, so a link to a package or a folder is opened like the thing it
        // points to.
        fs::file_status status = fs::status(path, status_ec);
        if (status_ec) {
            not_looked_at(path, status_ec);
            continue;
        }
        std::string error_param;
        ModOpenError result = ModOpenError::Good;
        if (fs::is_regular_file(status)) {
            std::string stem = path.stem().string();
            std::string extension = path.extension().string();
            auto container = container_types.find(extension);
            // A file with an unregistered extension is not an error: it is printed and passed
            // over, and adds nothing to the returned list.
            if (container == container_types.end()) {
                std::printf("Skipping non-mod %s%s\n", stem.c_str(), extension.c_str());
                continue;
            }
            std::printf("Opening mod %s\n", stem.c_str());
            result = open_mod_from_path(path, error_param, container->second.supported_content_types,
                                        container->second.requires_manifest);
        } else if (fs::is_directory(status)) {
            std::printf("Opening mod %s\n", path.filename().string().c_str());
            // A loose folder may hold any registered content type but must have a manifest.
            result = open_mod_from_path(path, error_param, {}, true);
        } else {
            // What is neither a file nor a folder, such as a socket or a device, is ignored
            // without a report.
            continue;
        }
        if (result != ModOpenError::Good) {
            errors.push_back(ModOpenErrorDetails{path, result, error_param});
        }
    }
    // The listing broke off: the entries after it were not seen.
    if (listed && ec) not_looked_at(mod_folder, ec);
    // Embedded mods come after the folder, so a mod opened from the folder takes the place of the
    // embedded one with the same id.
    for (const auto& [id, bytes] : embedded_mods) {
        if (opened_mods_by_id.contains(id)) {
            continue;
        }
        std::string error_param;
        ModOpenError result = open_mod_from_memory(bytes, error_param, {}, true);
        if (result != ModOpenError::Good) {
            // An embedded mod has no file, so its id stands in the path field of the record.
            errors.push_back(ModOpenErrorDetails{fs::path(id), result, error_param});
        }
    }
    return errors;
}

namespace {

// Opening is never fatal: a package that makes the opener throw (running
// out of memory included) is reported as a mod that could not be read, and
// the scan goes on with the next one.
template <typename Open>
ModOpenError never_fatal(std::string& error_param, size_t& not_read, Open&& open) {
    // The handler for bad_alloc comes first because that type derives from std::exception and the
    // general handler would otherwise take it. Something thrown that is not a std::exception still
    // passes through.
    try {
        return open();
    } catch (const std::bad_alloc&) {
        error_param = "out of memory";
    } catch (const std::exception& error) {
        error_param = error.what();
    }
    // Reached only after an exception. An opener that returns an error has already counted itself
    // where that was due, so counting here for all results would count twice.
    ++not_read;
    return ModOpenError::FileError;
}

// A mod's archive, or a file of it, whose row lets the mod have none of it,
// as the scan reports it: one that could not be read is not the mod's own
// fault and keeps the mod's place in "mods.json" (counted in `not_read`);
// one damaged, or no archive, is an invalid one. `subject` names the file.
ModOpenError refused_read(safe_file::OnRead action, const std::string& subject, const ModFileRead& read,
                          std::string& error_param, size_t& not_read) {
    // Only Keep is counted. The other actions concern a package that was read and found unusable,
    // or is treated so.
    if (action == safe_file::OnRead::Keep) ++not_read;
    // The call also fills error_param, so it is needed for more than the choice of error. A read
    // with status Broken gives InvalidZip; any other failure gives FileError.
    return mod_file_fault(subject, read, error_param) == ModFileFault::DamagedPackage ? ModOpenError::InvalidZip
                                                                                      : ModOpenError::FileError;
}

}  // namespace

// Joins the file's name and the reader's words with a space, so the text starts with "mod.json "
// for a manifest. It must be called only for a read that failed, since every status but Broken
// comes out as NotRead.
ModFileFault mod_file_fault(const std::string& file, const ModFileRead& read, std::string& error_param) {
    error_param = file + " " + safe_file::words_for(read);
    return read.status == safe_file::ReadStatus::Broken ? ModFileFault::DamagedPackage : ModFileFault::NotRead;
}

// The lambda captures by reference, which holds because never_fatal runs it before this call
// returns.
ModOpenError ModContext::open_mod_from_path(const fs::path& path, std::string& error_param,
                                            const std::vector<ModContentTypeId>& supported_content_types,
                                            bool requires_manifest) {
    return never_fatal(error_param, mods_not_read, [&] {
        return open_mod_from_path_unguarded(path, error_param, supported_content_types, requires_manifest);
    });
}

ModOpenError ModContext::open_mod_from_memory(std::span<const uint8_t> bytes, std::string& error_param,
                                              const std::vector<ModContentTypeId>& supported_content_types,
                                              bool requires_manifest) {
    return never_fatal(error_param, mods_not_read, [&] {
        return open_mod_from_memory_unguarded(bytes, error_param, supported_content_types, requires_manifest);
    });
}

// Picks the file handle by what the path is, a zip handle for a file and a loose one for a folder,
// and leaves the rest to open_mod_from_manifest, which sees no difference between them.
ModOpenError ModContext::open_mod_from_path_unguarded(const fs::path& path, std::string& error_param,
                                                      const std::vector<ModContentTypeId>& supported_content_types,
                                                      bool requires_manifest) {
    ModManifest manifest;
    // Set before the manifest is read, because a mod without a manifest takes its id from this
    // path.
    manifest.mod_root_path = path;
    error_param.clear();
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    // Tested before `ec`, since status() can set `ec` for a missing path too. A missing package is
    // not counted in mods_not_read, while one that could not be looked at is.
    if (status.type() == fs::file_type::not_found) {
        return ModOpenError::DoesNotExist;
    }
    if (ec) {
        error_param = ec.message();
        ++mods_not_read;
        return ModOpenError::FileError;
    }
    ModOpenError error = ModOpenError::Good;
    if (fs::is_regular_file(status)) {
        ModFileRead opened;
        auto handle = std::make_unique<ZipModFileHandle>(path, opened);
        // The cases name each action and there is no default. The three that refuse the package
        // share one path, and refused_read tells Keep from the others.
        switch (const safe_file::OnRead action = safe_file::on_read(safe_file::UserFile::ModArchive, opened)) {
            case safe_file::OnRead::Use:
                break;
            case safe_file::OnRead::Absent:
                // Gone since the folder was listed.
                return ModOpenError::DoesNotExist;
            case safe_file::OnRead::Keep:
            case safe_file::OnRead::Refuse:
            case safe_file::OnRead::SetAside:
                return refused_read(action, "the package", opened, error_param, mods_not_read);
        }
        manifest.file_handle = std::move(handle);
    } else if (fs::is_directory(status)) {
        auto handle = std::make_unique<LooseModFileHandle>(path, error);
        if (error != ModOpenError::Good) {
            return error;
        }
        manifest.file_handle = std::move(handle);
    } else {
        return ModOpenError::NotAFileOrFolder;
    }
    return open_mod_from_manifest(manifest, error_param, supported_content_types, requires_manifest);
}

// mod_root_path stays empty for a mod from memory. There is then no file name to take an id from,
// which is why the scan asks for a manifest here.
ModOpenError ModContext::open_mod_from_memory_unguarded(std::span<const uint8_t> bytes, std::string& error_param,
                                                        const std::vector<ModContentTypeId>& supported_content_types,
                                                        bool requires_manifest) {
    error_param.clear();
    ModOpenError error = ModOpenError::Good;
    auto handle = std::make_unique<ZipModFileHandle>(bytes, error, &error_param);
    if (error != ModOpenError::Good) {
        return error;
    }
    ModManifest manifest;
    manifest.file_handle = std::move(handle);
    return open_mod_from_manifest(manifest, error_param, supported_content_types, requires_manifest);
}

// Runs in a fixed order: manifest, unique id, games, content, configuration, thumbnail. The mod
// joins opened_mods only in the last step, so a refused mod never shows up in the list. The
// manifest is moved from when this succeeds.
ModOpenError ModContext::open_mod_from_manifest(ModManifest& manifest, std::string& error_param,
                                                const std::vector<ModContentTypeId>& supported_content_types,
                                                bool requires_manifest) {
    Config config;
    std::vector<char> data;
    // The size limit is passed to the read, so the handle is told the most it may return before
    // anything is parsed.
    const ModFileRead read = manifest.file_handle->read("mod.json", data, kMaxManifestSize);
    // A manifest that is there but cannot be read is reported as what went
    // wrong with it, never as a missing one.
    const safe_file::OnRead manifest_action = safe_file::on_read(safe_file::UserFile::ModFile, read);
    if (manifest_action == safe_file::OnRead::Keep || manifest_action == safe_file::OnRead::Refuse) {
        return refused_read(manifest_action, "mod.json", read, error_param, mods_not_read);
    }
    if (manifest_action == safe_file::OnRead::Use) {
        // Fills both the manifest and the configuration from the same bytes.
        ModOpenError result = parse_manifest(manifest, data, error_param, &config);
        if (result != ModOpenError::Good) {
            return result;
        }
    } else if (requires_manifest) {
        return ModOpenError::NoManifest;
    } else {
        // Without a manifest the mod counts for every registered game. The pairs are sorted by
        // index, so the ids end up in registration order: (1, "a") and (0, "b") give "b", "a".
        std::vector<std::pair<size_t, std::string>> games;
        for (const auto& [id, index] : mod_game_ids) {
            games.emplace_back(index, id);
        }
        std::sort(games.begin(), games.end());
        manifest.mod_game_ids.clear();
        for (auto& game : games) {
            manifest.mod_game_ids.push_back(game.second);
        }
        // The name without its last extension becomes the id: "my_mod.qrm" gives "my_mod".
        manifest.mod_id = manifest.mod_root_path.stem().string();
        manifest.display_name = manifest.mod_id;
        manifest.description.clear();
        manifest.short_description.clear();
        manifest.authors = {"Unknown"};
        manifest.enabled_by_default = true;
        manifest.version = Version{};
        manifest.minimum_zadove_version = Version{};
        manifest.dependencies.clear();
        manifest.dependencies_by_id.clear();
        // This id comes from a file name and not from parse_manifest, so it is checked here before
        // the configuration is stored under it.
        if (!is_safe_mod_id(manifest.mod_id)) {
            error_param = "id";
            return ModOpenError::InvalidManifestSchema;
        }
    }

    // insert() reports false for an id that is already there, so the first mod opened with an id
    // wins. The order of a directory listing is unspecified, so which of two copies in a folder
    // that is can vary.
    if (!mod_ids.insert(manifest.mod_id).second) {
        error_param = manifest.mod_id;
        return ModOpenError::DuplicateMod;
    }

    std::vector<size_t> game_indices;
    // Every game the mod names must be registered; a single unknown one refuses the mod, even if
    // the others are known. error_param then holds the id that failed.
    for (const std::string& game_id : manifest.mod_game_ids) {
        auto game = mod_game_ids.find(game_id);
        if (game == mod_game_ids.end()) {
            error_param = game_id;
            return names_game_without_mods(game_id) ? ModOpenError::NoModGameId : ModOpenError::WrongGame;
        }
        game_indices.push_back(game->second);
    }

    std::vector<ModContentTypeId> found_types;
    // An empty list means no restriction, not "nothing supported". A mod in which no content is
    // found is still opened, with an empty type list.
    if (supported_content_types.empty()) {
        for (size_t i = 0; i < content_types.size(); ++i) {
            if (manifest.file_handle->file_exists(content_types[i].content_filename)) {
                found_types.push_back(ModContentTypeId{i});
            }
        }
    } else {
        for (ModContentTypeId id : supported_content_types) {
            // The range check comes first because the id is used as an index in the next
            // condition.
            if (id.value < content_types.size() &&
                manifest.file_handle->file_exists(content_types[id.value].content_filename)) {
                found_types.push_back(id);
            }
        }
    }

    // The id, version and directory are set before parse_mod_config_storage receives the
    // configuration. An empty mod_config_directory leaves the directory as it was.
    config.set_id(manifest.mod_id);
    config.set_mod_version(manifest.version.to_string());
    if (!mod_config_directory.empty()) {
        config.set_directory(mod_config_directory);
    }
    parse_mod_config_storage(manifest.mod_id, config);

    // A thumbnail that cannot be read leaves the mod without one.
    std::vector<char> thumbnail;
    // The first image that can be used ends the loop, so "thumb.dds" is preferred. If it is absent
    // or unreadable, "thumb.png" is tried; only the unreadable case prints a line.
    for (const char* name : {"thumb.dds", "thumb.png"}) {
        const ModFileRead thumbnail_read = manifest.file_handle->read(name, thumbnail, kMaxThumbnailSize);
        const safe_file::OnRead action = safe_file::on_read(safe_file::UserFile::ModFile, thumbnail_read);
        if (action == safe_file::OnRead::Use) break;
        if (action != safe_file::OnRead::Absent) {
            didurarizod::error_handling::say_line(didurarizod::printed("[Mods] %s: %s %s; it is left out",
                                                                       manifest.mod_id.c_str(), name,
                                                                       safe_file::words_for(thumbnail_read).c_str()));
        }
    }

    add_opened_mod(std::move(manifest), std::move(config), std::move(game_indices), std::move(found_types),
                   std::move(thumbnail));
    return ModOpenError::Good;
}

// The only place that adds to opened_mods. The index, both maps, the order and the lookup must
// change together under the lock, or positions and indices stop agreeing.
void ModContext::add_opened_mod(ModManifest&& manifest, Config&& config, std::vector<size_t>&& game_indices,
                                std::vector<ModContentTypeId>&& types, std::vector<char>&& thumbnail) {
    std::lock_guard guard(opened_mods_mutex);
    size_t index = opened_mods.size();
    // Both map entries are made before the manifest is moved into the handle, because they read
    // from it.
    opened_mods_by_id.emplace(manifest.mod_id, index);
    // emplace keeps the first entry for a name. Mods from memory have an empty path and so share
    // one key.
    opened_mods_by_filename.emplace(manifest.mod_root_path.filename().string(), index);
    opened_mods.emplace_back(*this, std::move(manifest), std::move(config), std::move(game_indices), std::move(types),
                             std::move(thumbnail));
    opened_mods_order.push_back(index);
    // The lookup is the inverse of the order: the order maps position to index, the lookup maps
    // index to position. A new mod goes last; with two mods open, the third gets index 2 and
    // position 2.
    mod_order_lookup.push_back(opened_mods_order.size() - 1);
}

void ModContext::close_mods() {
    // The saving thread reads the opened mods under this lock.
    std::lock_guard guard(opened_mods_mutex);
    // These hold ids or indices of opened mods and would point at the wrong mods, or at none, if
    // one were left filled. Registered games, types, containers, embedded and deprecated mods stay
    // for the next scan.
    opened_mods_by_id.clear();
    opened_mods_by_filename.clear();
    opened_mods.clear();
    opened_mods_order.clear();
    mod_order_lookup.clear();
    // The user's choices held in memory go too, so they must be applied again after a new scan.
    enabled_mods.clear();
    auto_enabled_mods.clear();
    mod_ids.clear();
    loaded_code_mods.clear();
}

// The pointer leads into opened_mods and ends with close_mods. No lock is taken here; enable_mod
// calls this while holding it.
const ModHandle* ModContext::find_mod(const std::string& mod_id) const {
    auto it = opened_mods_by_id.find(mod_id);
    return it == opened_mods_by_id.end() ? nullptr : &opened_mods[it->second];
}

bool ModContext::is_mod_deprecated(const std::string& mod_id, const Version& version) const {
    auto it = deprecated_mods.find(mod_id);
    if (it == deprecated_mods.end() || it->second.status == DeprecationStatus::NotDeprecated) {
        return false;
    }
    const Version& limit = it->second.version;
    // A limit of -1, -1, -1 with no suffix covers every version of the mod.
    if (limit.major == -1 && limit.minor == -1 && limit.patch == -1 && limit.suffix.empty()) {
        return true;
    }
    // The limit itself is included: with a limit of 1.2.0, versions 1.1.9 and 1.2.0 are deprecated
    // and 1.3.0 is not.
    return compare_versions(version, limit) <= 0;
}

// Adds the required dependencies of a mod, and theirs in turn, to `auto_enabled`. It uses its own
// stack in place of recursion, so a long chain does not deepen the call stack. The set also marks
// what has been visited: if A needs B and B needs A, the walk adds B, then A, and stops.
void ModContext::auto_enable_walk(const std::string& start_id, std::unordered_set<std::string>& auto_enabled,
                                  bool call_callbacks) {
    std::vector<std::string> stack{start_id};
    while (!stack.empty()) {
        std::string id = std::move(stack.back());
        stack.pop_back();
        const ModHandle* mod = find_mod(id);
        // A dependency that is not opened stays in the set, but has no dependencies to follow.
        if (!mod) {
            continue;
        }
        for (const Dependency& dependency : mod->manifest.dependencies) {
            // Optional and deprecated dependencies are not followed. The version tested is the one
            // the dependent mod names, not that of an opened mod.
            if (dependency.optional || auto_enabled.contains(dependency.mod_id) ||
                is_mod_deprecated(dependency.mod_id, dependency.version)) {
                continue;
            }
            // Inserted before it is pushed, so no id enters the stack twice through the
            // dependencies.
            auto_enabled.insert(dependency.mod_id);
            stack.push_back(dependency.mod_id);
            const ModHandle* dependency_mod = find_mod(dependency.mod_id);
            // Callbacks concern content already in use, so they run only while mods are loaded.
            // The rebuild in enable_mod passes false, because it recomputes a set whose members
            // are mostly enabled already.
            if (call_callbacks && mods_loaded() && dependency_mod) {
                for (ModContentTypeId type : dependency_mod->content_types) {
                    if (auto callback = content_types[type.value].on_enabled) {
                        callback(*this, *dependency_mod);
                    }
                }
            }
        }
    }
}

// Works under the lock from start to end, callbacks included. Each early return leaves the state
// unchanged and posts no save.
void ModContext::enable_mod(const std::string& mod_id, bool enabled, bool save) {
    std::lock_guard guard(opened_mods_mutex);
    const ModHandle* mod = find_mod(mod_id);
    if (!mod) {
        return;
    }
    // Before loading, any opened mod may be switched. Once mods are loaded, only a mod that is
    // runtime toggleable and belongs to the active game may be.
    if (mods_loaded() && (!mod->runtime_toggleable || !contains_index(mod->game_indices, active_game))) {
        return;
    }
    if (is_mod_deprecated(mod_id, mod->manifest.version)) {
        return;
    }
    if (enabled) {
        // Enabling a mod that is already enabled runs no callbacks and no walk, but a requested
        // save is still posted.
        if (enabled_mods.insert(mod_id).second) {
            if (mods_loaded()) {
                for (ModContentTypeId type : mod->content_types) {
                    if (auto callback = content_types[type.value].on_enabled) {
                        callback(*this, *mod);
                    }
                }
            }
            auto_enable_walk(mod_id, auto_enabled_mods, true);
        }
    } else if (enabled_mods.erase(mod_id) > 0) {
        if (mods_loaded()) {
            for (ModContentTypeId type : mod->content_types) {
                if (auto callback = content_types[type.value].on_disabled) {
                    callback(*this, *mod);
                }
            }
        }
        // The automatic set is built anew because a dependency may be shared. If A and B both need
        // C, disabling A must keep C, and the walk from B finds it again.
        std::unordered_set<std::string> rebuilt;
        for (const std::string& id : enabled_mods) {
            auto_enable_walk(id, rebuilt, false);
        }
        // The old set is compared with the new one before it is replaced; the ids found only in
        // the old set are those that nothing needs any more.
        if (mods_loaded()) {
            for (const std::string& id : auto_enabled_mods) {
                const ModHandle* dropped = rebuilt.contains(id) ? nullptr : find_mod(id);
                if (!dropped) {
                    continue;
                }
                for (ModContentTypeId type : dropped->content_types) {
                    if (auto callback = content_types[type.value].on_disabled) {
                        callback(*this, *dropped);
                    }
                }
            }
        }
        auto_enabled_mods = std::move(rebuilt);
    }
    if (save) {
        ask_list_write(true);
        post(ModConfigQueueSave{});
    }
}

// A mod can be in both sets, enabled by itself and also required by another enabled mod, so this
// says nothing about is_mod_auto_enabled.
bool ModContext::is_mod_enabled(const std::string& mod_id) const { return enabled_mods.contains(mod_id); }

bool ModContext::is_mod_auto_enabled(const std::string& mod_id) const { return auto_enabled_mods.contains(mod_id); }

// `index` counts only the mods of the given game, or all mods if the game id is empty. With the
// order A, B, C, D, where B and D belong to the game, moving D to 0 gives A, D, B, C: A is passed
// without being counted, and D goes in just before B.
void ModContext::set_mod_index(const std::string& mod_game_id, const std::string& mod_id, size_t index) {
    std::lock_guard guard(opened_mods_mutex);
    auto found = opened_mods_by_id.find(mod_id);
    if (found == opened_mods_by_id.end()) {
        return;
    }
    const size_t moved = found->second;
    auto game = mod_game_ids.find(mod_game_id);
    // For an unknown game no mod is counted, so the moved mod ends up last.
    const size_t game_index = game == mod_game_ids.end() ? kNoGame : game->second;
    auto counted = [&](size_t handle) {
        return mod_game_id.empty() || contains_index(opened_mods[handle].game_indices, game_index);
    };
    // The mod lands at the requested position among the counted mods of the
    // order once it has left its old place.
    std::vector<size_t> order;
    order.reserve(opened_mods_order.size());
    size_t count = 0;
    bool placed = false;
    for (size_t handle : opened_mods_order) {
        if (handle == moved) {
            continue;
        }
        if (counted(handle)) {
            if (!placed && count == index) {
                order.push_back(moved);
                placed = true;
            }
            ++count;
        }
        order.push_back(handle);
    }
    // An index at or beyond the number of counted mods puts the mod at the end.
    if (!placed) {
        order.push_back(moved);
    }
    opened_mods_order = std::move(order);
    // Every position can shift, so the whole lookup is rebuilt. This happens before the callbacks,
    // which can then read the new positions.
    mod_order_lookup.assign(opened_mods.size(), kNoGame);
    for (size_t p = 0; p < opened_mods_order.size(); ++p) {
        mod_order_lookup[opened_mods_order[p]] = p;
    }
    const ModHandle& mod = opened_mods[moved];
    for (ModContentTypeId type : mod.content_types) {
        if (auto callback = content_types[type.value].on_reordered) {
            callback(*this, mod);
        }
    }
    ask_list_write(true);
    post(ModConfigQueueSave{});
}

// Brings the lookup in line with opened_mods_order. A mod missing from the order keeps -1, and an
// order entry beyond the opened mods is skipped.
void ModContext::rebuild_mod_order_lookup() {
    mod_order_lookup.assign(opened_mods.size(), static_cast<size_t>(-1));
    for (size_t p = 0; p < opened_mods_order.size(); ++p) {
        if (opened_mods_order[p] < mod_order_lookup.size()) {
            mod_order_lookup[opened_mods_order[p]] = p;
        }
    }
}

// The largest size_t value stands for "no position", so callers must test for it before using the
// result as an index.
size_t ModContext::get_mod_order_index(size_t mod_index) const {
    return mod_index < mod_order_lookup.size() ? mod_order_lookup[mod_index] : static_cast<size_t>(-1);
}

size_t ModContext::get_mod_order_index(const std::string& mod_id) const {
    auto it = opened_mods_by_id.find(mod_id);
    return it == opened_mods_by_id.end() ? static_cast<size_t>(-1) : get_mod_order_index(it->second);
}

size_t ModContext::game_mode_count(const std::string& mod_game_id, bool include_disabled) const {
    auto game = mod_game_ids.find(mod_game_id);
    if (!mod_game_id.empty() && game == mod_game_ids.end()) {
        return 0;
    }
    size_t count = 0;
    for (const ModHandle& mod : opened_mods) {
        // `game` may be the end iterator here, but only when the game id is empty, and then the
        // first condition keeps it from being read.
        if (!mod_game_id.empty() && !contains_index(mod.game_indices, game->second)) {
            continue;
        }
        if (!mod.manifest.custom_gamemode) {
            continue;
        }
        const std::string& id = mod.manifest.mod_id;
        if (include_disabled || enabled_mods.contains(id) || auto_enabled_mods.contains(id)) {
            ++count;
        }
    }
    return count;
}

// An unknown type counts as not toggleable, so a mod that carries one cannot be switched while
// mods are loaded.
bool ModContext::is_content_runtime_toggleable(ModContentTypeId content_type) const {
    return content_type.value < content_types.size() && content_types[content_type.value].allow_runtime_toggle;
}

// Registered by the constructor as the callback of the code content type. Only a mod already in
// loaded_mods_by_id is added, and the list stores its index, not its id.
void ModContext::on_code_mod_enabled(ModContext& context, const ModHandle& mod) {
    auto loaded = context.loaded_mods_by_id.find(mod.manifest.mod_id);
    if (loaded != context.loaded_mods_by_id.end()) {
        context.loaded_code_mods.push_back(loaded->second);
    }
}

// This and the next three return an empty value for an index out of range, so a caller needs no
// check of its own.
std::string ModContext::get_mod_id(size_t mod_index) const {
    return mod_index < opened_mods.size() ? opened_mods[mod_index].manifest.mod_id : std::string{};
}

std::string ModContext::get_mod_display_name(size_t mod_index) const {
    return mod_index < opened_mods.size() ? opened_mods[mod_index].manifest.display_name : std::string{};
}

// Version{} is also what a mod without a manifest carries, so the result alone does not show that
// the index was wrong.
Version ModContext::get_mod_version(size_t mod_index) const {
    return mod_index < opened_mods.size() ? opened_mods[mod_index].manifest.version : Version{};
}

fs::path ModContext::get_mod_path(size_t mod_index) const {
    return mod_index < opened_mods.size() ? opened_mods[mod_index].manifest.mod_root_path : fs::path{};
}

std::pair<std::string, std::string> ModContext::get_mod_import_info(size_t mod_index, size_t import_index) const {
    if (mod_index >= opened_mods.size() || !opened_mods[mod_index].zadoveiler_context) {
        return {};
    }
    const VexonZadove::Context& code = *opened_mods[mod_index].zadoveiler_context;
    if (import_index >= code.import_symbols.size()) {
        return {};
    }
    const VexonZadove::ImportSymbol& symbol = code.import_symbols[import_index];
    // A symbol whose dependency index is out of range still returns its name, paired with an empty
    // dependency.
    std::string dependency =
        symbol.dependency_index < code.dependencies.size() ? code.dependencies[symbol.dependency_index] : "";
    return {dependency, symbol.base.name};
}

// Returns the whole path the mod was opened from, not just its last part.
fs::path ModContext::get_mod_filename(const std::string& mod_id) const {
    const ModHandle* mod = find_mod(mod_id);
    return mod ? mod->manifest.mod_root_path : fs::path{};
}

std::string ModContext::get_mod_id_from_filename(const fs::path& filename) const {
    // The keys are bare file names, so "a.qrm" is found and "mods/a.qrm" is not. The path from
    // get_mod_filename must be cut to its filename() first.
    auto it = opened_mods_by_filename.find(filename.string());
    return it == opened_mods_by_filename.end() ? std::string{} : opened_mods[it->second].manifest.mod_id;
}

std::optional<ModDetails> ModContext::get_details_for_mod(const std::string& mod_id) const {
    const ModHandle* mod = find_mod(mod_id);
    if (!mod) {
        return std::nullopt;
    }
    return mod->get_details();
}

// The list follows the user's order, not the order of opening. An empty game id returns all mods,
// an unknown one none.
std::vector<ModDetails> ModContext::get_all_mod_details(const std::string& mod_game_id) const {
    std::vector<ModDetails> result;
    auto game = mod_game_ids.find(mod_game_id);
    const size_t game_index = game == mod_game_ids.end() ? kNoGame : game->second;
    if (!mod_game_id.empty() && game_index == kNoGame) {
        return result;
    }
    for (size_t handle : opened_mods_order) {
        const ModHandle& mod = opened_mods[handle];
        if (!mod_game_id.empty() && !contains_index(mod.game_indices, game_index)) {
            continue;
        }
        result.push_back(mod.get_details());
    }
    return result;
}

// An unknown mod gives a reference to an empty schema. For an opened mod the reference leads into
// its handle and must not be kept past close_mods.
const zadove::config::ConfigSchema& ModContext::get_mod_config_schema(const std::string& mod_id) const {
    const ModHandle* mod = find_mod(mod_id);
    return mod ? mod->config.get_config_schema() : empty_schema;
}

// An empty result can mean an unknown mod or one without a usable thumbnail.
const std::vector<char>& ModContext::get_mod_thumbnail(const std::string& mod_id) const {
    const ModHandle* mod = find_mod(mod_id);
    return mod ? mod->thumbnail : empty_bytes;
}

// The caller gets the live configuration for changing, not a copy. No lock is taken, and the
// pointer ends with the opened mod.
Config* ModContext::get_mod_config(const std::string& mod_id) {
    auto it = opened_mods_by_id.find(mod_id);
    return it == opened_mods_by_id.end() ? nullptr : &opened_mods[it->second].config;
}

DeprecationStatus ModContext::get_mod_deprecation_status(const std::string& mod_id) const {
    auto it = deprecated_mods.find(mod_id);
    return it == deprecated_mods.end() ? DeprecationStatus::NotDeprecated : it->second.status;
}

Version ModContext::get_mod_deprecation_version(const std::string& mod_id) const {
    auto it = deprecated_mods.find(mod_id);
    // For a mod without an entry this is -1, -1, -1, the same value that means "every version" in
    // an entry, so the status must be asked first.
    return it == deprecated_mods.end() ? Version{-1, -1, -1, {}} : it->second.version;
}

// The checks go from the declaration to the loaded mod and then to its version. If 1.2.0 is
// needed, a loaded 1.1.0 is VersionTooLow, while 1.2.0 and 1.3.0 are Met.
DependencyStatus ModContext::is_dependency_met(size_t mod_index, const std::string& dependency_id) const {
    if (mod_index >= opened_mods.size()) {
        return DependencyStatus::NotDeclared;
    }
    const ModManifest& manifest = opened_mods[mod_index].manifest;
    auto declared = manifest.dependencies_by_id.find(dependency_id);
    if (declared == manifest.dependencies_by_id.end()) {
        return DependencyStatus::NotDeclared;
    }
    auto loaded = loaded_mods_by_id.find(dependency_id);
    // The stored index is checked against opened_mods before it is used to read the version.
    if (loaded == loaded_mods_by_id.end() || loaded->second >= opened_mods.size()) {
        return DependencyStatus::NotLoaded;
    }
    const Version& have = opened_mods[loaded->second].manifest.version;
    const Version& need = manifest.dependencies[declared->second].version;
    return compare_versions(have, need) < 0 ? DependencyStatus::VersionTooLow : DependencyStatus::Met;
}

}  // namespace zadove::mods
