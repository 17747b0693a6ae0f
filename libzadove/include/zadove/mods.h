// The mod system: packages and manifests, the opened mods with the user's
// enabled set and order, and their configuration files.
#pragma once

#include <chrono>
#include <cstddef>
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "didurarizod/end_words.h"
#include "didurarizod/end_writers.h"
#include "safe_file/read_file.h"
#include "zadove/config.h"
#include "zadove/overlays.h"
#include "zadove/translated.h"
#include "zadove/version.h"

namespace support_zip {
class Reader;
}
namespace VexonZadove {
struct Context;
class ShimFunction;
}  // namespace VexonZadove
namespace zadove {
struct GameEntry;
}

namespace zadove::mods {

using ConfigValueVariant = zadove::config::OptionValue;

// A function mod code links to. One form today; a variant so that the
// linker's tables keep their shape when another form joins.
using GenericFunction = std::variant<zadove_func_ptr>;

enum class ModOpenError : uint32_t {
    Good = 0,
    DoesNotExist = 1,
    NotAFileOrFolder = 2,
    FileError = 3,
    InvalidZip = 4,
    NoManifest = 5,
    FailedToParseManifest = 6,
    InvalidManifestSchema = 7,
    IncorrectManifestFieldType = 8,
    MissingConfigSchemaField = 9,
    IncorrectConfigSchemaType = 10,
    InvalidConfigSchemaDefault = 11,
    InvalidVersionString = 12,
    InvalidMinimumZadoveVersionString = 13,
    InvalidDependencyString = 14,
    MissingManifestField = 15,
    DuplicateMod = 16,
    WrongGame = 17,
    InvalidDisableOptionDependency = 18,
    InvalidHiddenOptionDependency = 19,
    DuplicateEnumStrings = 20,
    // The mod names a game of this program that registers no mod game id:
    // no mod is loaded for it, whatever the mod holds.
    NoModGameId = 21,
};

std::string error_to_string(ModOpenError error);

// Results of the loading pass; its texts come with the loader.
enum class ModLoadError : uint32_t {
    Good = 0,
    InvalidGame = 1,
    MinimumZadoveVersionNotMet = 2,
    MissingDependency = 3,
    WrongDependencyVersion = 4,
    FailedToLoadCode = 5,
    RomPatchConflict = 6,
    InvalidRomPatch = 7,
    FailedToReadModFile = 8,
};

enum class DeprecationStatus : uint32_t {
    NotDeprecated = 0,
    Integrated = 1,
    NeedsUpdate = 2,
    Broken = 3,
};

enum class DependencyStatus : uint32_t {
    Met = 0,
    NotDeclared = 1,
    NotLoaded = 2,
    VersionTooLow = 3,
};

// Largest file read from a mod, zip entry or loose file.
inline constexpr uint64_t kMaxModFileSize = 256ull << 20;
// Limits fit for what a file holds: the scan at every start reads the
// manifest and the thumbnail of every package in the folder, before it even
// knows the mod is for this game, and a small archive can inflate far past
// what such a file ever needs. A manifest is a few KB.
inline constexpr uint64_t kMaxManifestSize = 1ull << 20;
// A 1024 x 1024 picture with its mipmaps, uncompressed, and room to spare.
inline constexpr uint64_t kMaxThumbnailSize = 16ull << 20;
// Hundreds of times the symbols of the largest mod's code.
inline constexpr uint64_t kMaxSymbolFileSize = 32ull << 20;

// What reading one file of a package found: the opener's outcome, for an
// archive entry as for a loose file. Missing: no such file; a damaged
// archive entry is Broken ("is damaged in the package"); an archive whose
// file could not be read again is Failed, with what befell it in
// `archive_fault` ("could not be read (the package could not be opened
// again: ...)"). What the mod then does with it is the table's
// (safe_file::UserFile::ModFile).
using ModFileRead = safe_file::ReadOutcome;

// What a read of a mod's file that its row lets the mod have none of (Keep
// or Refuse) is called, wherever the loader reads one: a package damaged
// (an entry damaged in it, or no archive at all: Broken), or a file that
// could not be read (missing, not a file, over its limit, unreadable),
// which the loading records all call "Failed to read mod file". The one
// choice of it; `error_param` gets the file and the table's words for what
// the read found ("mod_syms.bin is larger than 32 MiB").
enum class ModFileFault { NotRead, DamagedPackage };
ModFileFault mod_file_fault(const std::string& file, const ModFileRead& read, std::string& error_param);

// Read access to a package, a zip archive or a folder. Names are relative
// to the package root with '/' separators.
class ModFileHandle {
public:
    virtual ~ModFileHandle() = default;
    // `out` holds the file's bytes when Ok, nothing otherwise; a file larger
    // than `max_size` is not read at all.
    virtual ModFileRead read(const std::string& filename, std::vector<char>& out,
                             uint64_t max_size = kMaxModFileSize) const = 0;
    virtual bool file_exists(const std::string& filename) const = 0;
};

// An archive file holds no descriptor between reads. `opened` is what its
// open found, as a read of the archive (support_zip::Reader::open_file):
// what the mod then does with it is the table's
// (safe_file::UserFile::ModArchive).
class ZipModFileHandle final : public ModFileHandle {
public:
    ZipModFileHandle(const std::filesystem::path& path, ModFileRead& opened);
    // The bytes must outlive the handle; `reason` (when given) tells why
    // they are no archive.
    ZipModFileHandle(std::span<const uint8_t> bytes, ModOpenError& error, std::string* reason = nullptr);
    ~ZipModFileHandle() override;
    ModFileRead read(const std::string& filename, std::vector<char>& out,
                     uint64_t max_size = kMaxModFileSize) const override;
    bool file_exists(const std::string& filename) const override;

private:
    std::unique_ptr<support_zip::Reader> archive;
};

class LooseModFileHandle final : public ModFileHandle {
public:
    LooseModFileHandle(const std::filesystem::path& path, ModOpenError& error);
    ModFileRead read(const std::string& filename, std::vector<char>& out,
                     uint64_t max_size = kMaxModFileSize) const override;
    bool file_exists(const std::string& filename) const override;

private:
    std::filesystem::path root_path;
};

struct Dependency {
    std::string mod_id;
    Version version;  // the minimum version required
    bool optional = false;
};

struct NativeLibraryManifest {
    std::string name;
    std::vector<std::string> exports;
};

struct ModManifest {
    std::filesystem::path mod_root_path;
    std::vector<std::string> mod_game_ids;
    std::string mod_id;
    std::string display_name;
    std::string description;
    std::string short_description;
    std::vector<std::string> authors;
    std::vector<Dependency> dependencies;
    std::unordered_map<std::string, size_t> dependencies_by_id;
    Version minimum_zadove_version;
    Version version;
    bool reserved_flag = false;
    bool enabled_by_default = true;
    bool custom_gamemode = false;
    std::vector<NativeLibraryManifest> native_libraries;
    std::unique_ptr<ModFileHandle> file_handle;
};

ModOpenError parse_manifest(ModManifest& manifest, const std::vector<char>& data, std::string& error_param,
                            zadove::config::Config* config);
// Longest mod id: the longest name made from one (the temporary file of
// its configuration file's backup, "<id>.json.bak.tmp.XXXXXX") then still
// fits the 255 bytes a file name may have.
inline constexpr size_t kMaxModIdLength = 128;
// Whether a manifest id can name files of the mod (its configuration file,
// its saves folder): not empty, not "." or "..", no '/', '\\' or NUL, at
// most kMaxModIdLength bytes.
bool is_safe_mod_id(std::string_view id);
bool parse_dependency(const std::string& text, Dependency& out);
// An array of strings into `out`; false (and `out` empty) for anything else.
bool get_to_vec(const nlohmann::json& value, std::vector<std::string>& out);
ModOpenError parse_manifest_config_schema_option(const nlohmann::json& option, zadove::config::Config* config,
                                                 std::string& error_param);
ModOpenError parse_config_option_dependencies(const nlohmann::json& option, zadove::config::Config& config);
// `index`, when given, is the index of `source`'s choices.
std::vector<ConfigValueVariant> parse_config_option_dependency_matches(
    const nlohmann::json& matches, const zadove::config::ConfigOption& source,
    const zadove::config::ConfigOptionEnumIndex* index = nullptr);

// "mods.json": enabled mods, mod order, latest game mode. It lists ids of at
// most 128 bytes, twice: its limit holds tens of thousands of mods.
inline constexpr uint64_t kMaxModsConfigSize = 8ull << 20;
// `keep_file` (when given) is set when the file or its backup is there but
// could not be read: it must not be rewritten in this run.
bool parse_mods_config(const std::filesystem::path& path, std::string& latest_game_mode_id,
                       std::unordered_set<std::string>& enabled_mods, std::vector<std::string>& mod_order,
                       bool* keep_file = nullptr);
// The mod order to write when some packages could not be read: `order`
// with each id of `stored_order` that names none of the opened mods kept
// after the id it followed there (the front for one that led).
std::vector<std::string> keep_unread_mods_in_order(const std::vector<std::string>& order,
                                                   const std::vector<std::string>& stored_order,
                                                   const std::unordered_set<std::string>& opened_ids);
// `why` (when given) is set to why a write failed, for the user.
bool save_mods_config(const std::filesystem::path& path, const std::string& latest_game_mode_id,
                      const std::unordered_set<std::string>& enabled_mods, const std::vector<std::string>& mod_order,
                      std::string* why = nullptr);
// A document written crash-safely as `kind`'s file of at most `limit` bytes
// (zadove::config::write_file_with_backup); `why` as above.
bool write_json_file(const std::filesystem::path& path, const nlohmann::json& document, uint64_t limit,
                     safe_file::UserFile kind, std::string* why = nullptr);

// A mod's configuration file, accepted only when it names this mod.
bool parse_mod_config_storage(const std::string& mod_id, zadove::config::Config& config);
bool save_mod_config_storage(const std::string& mod_id, const std::string& mod_version,
                             const zadove::config::Config& config, const nlohmann::json& storage);

struct ModContentTypeId {
    size_t value = 0;
    bool operator==(const ModContentTypeId&) const = default;
};

class ModContext;
class ModHandle;

using ModContentCallback = void (*)(ModContext&, const ModHandle&);

struct ModContentType {
    std::string content_filename;
    bool allow_runtime_toggle = false;
    ModContentCallback on_enabled = nullptr;
    ModContentCallback on_disabled = nullptr;
    ModContentCallback on_reordered = nullptr;
};

struct ModContainerType {
    std::vector<ModContentTypeId> supported_content_types;  // empty: every type
    bool requires_manifest = true;
};

// Results of loading a code mod; the load pass reports a non-zero one as
// FailedToLoadCode with its text.
enum class CodeModLoadError : uint32_t {
    Good = 0,
    InternalError = 1,
    HasSymsButNoBinary = 2,
    HasBinaryButNoSyms = 3,
    FailedToParseSyms = 4,
    MissingDependencyInManifest = 5,
    FailedToLoadOfflineLibrary = 6,
    FailedToLoadNativeLibrary = 7,
    FailedToFindNativeExport = 8,
    FailedToZadoveile = 9,
    InvalidReferenceSymbol = 10,
    InvalidImport = 11,
    InvalidCallbackEvent = 12,
    InvalidFunctionReplacement = 13,
    HooksUnavailable = 14,
    InvalidHook = 15,
    CannotBeHooked = 16,
    FailedToFindReplacement = 17,
    BaseZadoveConflict = 18,
    ModConflict = 19,
    DuplicateExport = 20,
    OfflineModHooked = 21,
    NoSpecifiedApiVersion = 22,
    UnsupportedApiVersion = 23,
    FailedToReadModFile = 24,
};

std::string error_to_string(CodeModLoadError error);
std::string error_to_string(ModLoadError error);
// A native library's API version: 1 is the one there is.
CodeModLoadError validate_api_version(uint32_t api_version, std::string& error_param);

// What a code handle's code needs of the runtime.
struct ModCodeHandleInputs {
    uint32_t base_event_index = 0;
    void (*trigger_event)(uint8_t* rdram, zadove_context* ctx, uint32_t event_index) = nullptr;
    zadove_func_ptr (*get_function)(int32_t vram) = nullptr;
    void (*cop0_status_write)(zadove_context* ctx, gpr value) = nullptr;
    gpr (*cop0_status_read)(zadove_context* ctx) = nullptr;
    void (*switch_error)(const char* func, uint32_t vram, uint32_t jtbl) = nullptr;
    void (*do_break)(uint32_t vram) = nullptr;
    int32_t* reference_section_addresses = nullptr;  // the game's sections, by section index
};

// The runtime's own entry points, with a base event index.
ModCodeHandleInputs runtime_code_inputs(uint32_t base_event_index);

// The loaded code of one mod: host functions for its MIPS functions and the
// tables through which they reach the runtime, other code and their own
// sections.
class ModCodeHandle {
public:
    virtual ~ModCodeHandle() = default;
    virtual bool good() = 0;
    virtual uint32_t get_api_version() = 0;
    virtual void set_imported_function(size_t import_index, GenericFunction func) = 0;
    virtual CodeModLoadError populate_reference_symbols(const VexonZadove::Context& context,
                                                        std::string& error_detail) = 0;
    virtual uint32_t get_base_event_index() = 0;
    virtual void set_local_section_address(size_t section_index, int32_t address) = 0;
    virtual GenericFunction get_function_handle(size_t function_index) = 0;
};

// A hooked point: the function (its section's ROM address and its console
// address) and whether the hook runs at its return.
struct HookDefinition {
    uint32_t section_rom = 0;
    uint32_t function_vram = 0;
    bool at_return = false;
    bool operator==(const HookDefinition&) const = default;
};

struct HookDefinitionHash {
    size_t operator()(const HookDefinition& d) const {
        return std::hash<uint64_t>{}((uint64_t{d.section_rom} << 32 | d.function_vram) ^ (d.at_return ? 1 : 0));
    }
};

// A game function a mod replaced: the first bytes of its host code before
// the jump was written over them, and the mod that did it.
inline constexpr size_t kPatchedBytes = 16;
struct PatchData {
    std::array<uint8_t, kPatchedBytes> replaced_bytes{};
    std::string mod_id;
};

// A native library a mod loaded (its handle null when it did not open).
struct DynamicLibrary;
struct DynamicLibraryDeleter {
    void operator()(DynamicLibrary* library) const;
};
using DynamicLibraryPtr = std::unique_ptr<DynamicLibrary, DynamicLibraryDeleter>;

struct ModDetails {
    std::string mod_id;
    std::string display_name;
    std::string description;
    std::string short_description;
    Version version;
    std::vector<std::string> authors;
    std::vector<Dependency> dependencies;
    bool runtime_toggleable = false;
    bool enabled_by_default = false;
    bool custom_gamemode = false;
};

struct ModOpenErrorDetails {
    std::filesystem::path mod_path;
    ModOpenError error = ModOpenError::Good;
    std::string error_param;
};

struct ModLoadErrorDetails {
    std::string mod_id;
    ModLoadError error = ModLoadError::Good;
    std::string error_param;
    ModLoadErrorDetails(const std::string& mod_id_, ModLoadError error_, const std::string& error_param_)
        : mod_id(mod_id_), error(error_), error_param(error_param_) {}
};

struct ModDeprecation {
    DeprecationStatus status = DeprecationStatus::NotDeprecated;
    Version version;
};

// Items of the configuration saving thread's queue.
struct ModConfigQueueSaveMod {
    std::string mod_id;
};
struct ModConfigQueueSave {};
struct ModConfigQueueEnd {};
struct ModConfigSetLatestGamemode {};
using ModConfigQueueItem =
    std::variant<ModConfigQueueSaveMod, ModConfigQueueSave, ModConfigQueueEnd, ModConfigSetLatestGamemode>;

// How long the queue must stay quiet before a batch is written.
inline constexpr std::chrono::milliseconds kConfigSaveQuietPeriod{1000};

class ModHandle {
public:
    ModHandle(const ModContext& context, ModManifest&& manifest, zadove::config::Config&& config,
              std::vector<size_t>&& game_indices, std::vector<ModContentTypeId>&& content_types,
              std::vector<char>&& thumbnail);
    ModHandle(ModHandle&&) noexcept;
    ModHandle& operator=(ModHandle&&) noexcept;
    ~ModHandle();

    ModDetails get_details() const;

    ModManifest manifest;
    zadove::config::Config config;
    std::unique_ptr<ModCodeHandle> code_handle;
    std::unique_ptr<VexonZadove::Context> zadoveiler_context;
    std::vector<ModContentTypeId> content_types;
    std::vector<char> thumbnail;
    std::vector<size_t> game_indices;
    bool runtime_toggleable = true;

    // The mod's code once loaded: where each section of its Context went,
    // its exports and events by name, and the native libraries it opened.
    std::vector<uint32_t> section_load_addresses;
    std::unordered_map<std::string, size_t> exports_by_name;  // function index
    std::unordered_map<std::string, size_t> events_by_name;   // the mod's own event index
    std::unordered_map<std::string, zadove_func_ptr> native_library_exports;
    std::vector<DynamicLibraryPtr> native_libraries;

    size_t num_exports() const;
    size_t num_events() const;
    // An export of the mod's code, else of its native libraries.
    bool get_export_function(const std::string& name, GenericFunction& out) const;
    // The global index of one of the mod's events.
    bool get_global_event_index(const std::string& name, size_t& out) const;
    CodeModLoadError load_native_library(const NativeLibraryManifest& lib, std::string& error_detail);
};

// The process-wide mod manager. Its queries take no lock; the runtime's
// facade serialises calls into it.
class ModContext {
public:
    ModContext();
    ~ModContext();
    ModContext(const ModContext&) = delete;
    ModContext& operator=(const ModContext&) = delete;

    // Writes what the saving thread still holds, then stops it. Safe to call
    // more than once; the destructor calls it too.
    void shutdown();
    // The same within `limit`: false when the thread has not written its
    // last by then, and it is left to the process's end.
    bool shutdown_within(std::chrono::milliseconds limit);
    // The end of the process, in two steps so that the saves' writer works
    // meanwhile: asks the thread for its last write, then waits for it until
    // `deadline` (Unfinished: not done by then; a thread may be held for
    // good by a fault met on it). On the thread itself, what is queued, and
    // a write a stop cut short there, is written there and then. Failed: a
    // file whose last write did not reach it, with the words for the user.
    void begin_last_write();
    didurarizod::error_handling::WriteReport finish_last_write(std::chrono::steady_clock::time_point deadline);
    // The thread that writes, for the end: once it crashed its write is
    // waited for no more. None before it starts and once it is joined.
    std::thread::id saving_thread_id() const;
    // The files that write is for, for the user.
    std::string last_write_files() const;
    // The files whose writes are on their way (asked for, not yet on disk),
    // for the slow disk's words: only they are named; where none is, the
    // thread has yet to answer, and last_write_files' are. Whether that is
    // more than one file.
    std::string files_on_their_way();
    bool several_on_their_way();

    ModContentTypeId register_content_type(const ModContentType& type);
    bool register_container_type(const std::string& extension, const std::vector<ModContentTypeId>& content_types,
                                 bool requires_manifest);
    void register_game(const std::string& mod_game_id);
    void register_embedded_mod(const std::string& mod_id, std::span<const uint8_t> bytes);
    void register_deprecated_mod(const std::string& mod_id, DeprecationStatus status, const Version& version);

    std::vector<ModOpenErrorDetails> scan_mod_folder(const std::filesystem::path& mod_folder);
    ModOpenError open_mod_from_path(const std::filesystem::path& path, std::string& error_param,
                                    const std::vector<ModContentTypeId>& supported_content_types,
                                    bool requires_manifest);
    ModOpenError open_mod_from_memory(std::span<const uint8_t> bytes, std::string& error_param,
                                      const std::vector<ModContentTypeId>& supported_content_types,
                                      bool requires_manifest);
    ModOpenError open_mod_from_manifest(ModManifest& manifest, std::string& error_param,
                                        const std::vector<ModContentTypeId>& supported_content_types,
                                        bool requires_manifest);
    void add_opened_mod(ModManifest&& manifest, zadove::config::Config&& config, std::vector<size_t>&& game_indices,
                        std::vector<ModContentTypeId>&& content_types, std::vector<char>&& thumbnail);
    void close_mods();

    // Enabled set and order.
    void enable_mod(const std::string& mod_id, bool enabled, bool save);
    bool is_mod_enabled(const std::string& mod_id) const;
    bool is_mod_auto_enabled(const std::string& mod_id) const;
    bool is_mod_deprecated(const std::string& mod_id, const Version& version) const;
    void set_mod_index(const std::string& mod_game_id, const std::string& mod_id, size_t index);
    void rebuild_mod_order_lookup();
    size_t get_mod_order_index(size_t mod_index) const;
    size_t get_mod_order_index(const std::string& mod_id) const;
    size_t game_mode_count(const std::string& mod_game_id, bool include_disabled) const;
    bool is_content_runtime_toggleable(ModContentTypeId content_type) const;
    static void on_code_mod_enabled(ModContext& context, const ModHandle& mod);

    // "mods.json" and the configuration files.
    void set_mods_config_path(const std::filesystem::path& path);
    void set_mod_config_directory(const std::filesystem::path& path);
    void load_mods_config();
    void set_latest_game_mode_id(const std::string& mod_game_mode_id);
    std::string get_latest_game_mode_id();
    void set_mod_config_value(size_t mod_index, const std::string& option_id, const ConfigValueVariant& value);
    void set_mod_config_value(const std::string& mod_id, const std::string& option_id, const ConfigValueVariant& value);
    ConfigValueVariant get_mod_config_value(size_t mod_index, const std::string& option_id);
    ConfigValueVariant get_mod_config_value(const std::string& mod_id, const std::string& option_id);

    // Queries.
    size_t num_opened_mods() const { return opened_mods.size(); }
    std::string get_mod_id(size_t mod_index) const;
    std::string get_mod_display_name(size_t mod_index) const;
    Version get_mod_version(size_t mod_index) const;
    std::filesystem::path get_mod_path(size_t mod_index) const;
    std::pair<std::string, std::string> get_mod_import_info(size_t mod_index, size_t import_index) const;
    std::filesystem::path get_mod_filename(const std::string& mod_id) const;
    std::string get_mod_id_from_filename(const std::filesystem::path& filename) const;
    std::optional<ModDetails> get_details_for_mod(const std::string& mod_id) const;
    std::vector<ModDetails> get_all_mod_details(const std::string& mod_game_id) const;
    const zadove::config::ConfigSchema& get_mod_config_schema(const std::string& mod_id) const;
    const std::vector<char>& get_mod_thumbnail(const std::string& mod_id) const;
    zadove::config::Config* get_mod_config(const std::string& mod_id);
    DeprecationStatus get_mod_deprecation_status(const std::string& mod_id) const;
    Version get_mod_deprecation_version(const std::string& mod_id) const;
    DependencyStatus is_dependency_met(size_t mod_index, const std::string& dependency_id) const;

    // Loading the enabled mods of one game: an empty list is success; any
    // failure after the selection leaves nothing loaded.
    std::vector<ModLoadErrorDetails> load_mods(const GameEntry& game_entry, const std::string& game_mode_id,
                                               uint8_t* rdram, int32_t load_address, uint32_t& ram_used);
    ModLoadError load_mod(ModHandle& mod, std::string& error_param);
    void check_dependencies(ModHandle& mod, std::vector<std::pair<ModLoadError, std::string>>& errors);
    // Undoes a load: game functions and the ROM as they were, mod code out
    // of the lookup, then its code freed. No console thread may be running
    // mod code.
    void unload_mods();
    CodeModLoadError init_mod_code(uint8_t* rdram, const std::unordered_map<uint32_t, uint16_t>& vrom_to_section,
                                   ModHandle& mod, int32_t load_address, bool hooks_allowed, uint32_t& used_bytes,
                                   std::string& error_detail);
    CodeModLoadError load_mod_code(uint8_t* rdram, ModHandle& mod, uint32_t base_event_index,
                                   std::string& error_detail);
    CodeModLoadError resolve_code_dependencies(
        ModHandle& mod, size_t mod_index,
        const std::unordered_map<zadove_func_ptr, overlays::BasePatchedFunction>& base_patched_funcs,
        std::string& error_detail);
    std::vector<ModLoadErrorDetails> regenerate_with_hooks(
        const std::vector<std::pair<HookDefinition, size_t>>& sorted_unprocessed_hooks,
        const std::unordered_map<uint32_t, uint16_t>& vrom_to_section,
        const std::unordered_map<zadove_func_ptr, overlays::BasePatchedFunction>& base_patched_funcs,
        std::span<const uint8_t> rom_image);

    ModContentTypeId get_code_content_type_id() const { return code_content_type_id; }
    ModContentTypeId get_rom_patch_content_type_id() const { return rom_patch_content_type_id; }
    const std::vector<ModContentType>& get_content_types() const { return content_types; }

private:
    struct SaveQueue;
    // The openers' work; the public ones report what these throw.
    ModOpenError open_mod_from_path_unguarded(const std::filesystem::path& path, std::string& error_param,
                                              const std::vector<ModContentTypeId>& supported_content_types,
                                              bool requires_manifest);
    ModOpenError open_mod_from_memory_unguarded(std::span<const uint8_t> bytes, std::string& error_param,
                                                const std::vector<ModContentTypeId>& supported_content_types,
                                                bool requires_manifest);
    void dirty_mod_configuration_thread_process();
    void post(ModConfigQueueItem item);
    // Writes what is unwritten; false when it could not take the mods'
    // locks by `until` (when given: the thread's own end, which a stop may
    // have met holding them).
    bool write_batch(const std::chrono::steady_clock::time_point* until);
    bool write_unwritten(const std::chrono::steady_clock::time_point* until);
    didurarizod::error_handling::WriteReport write_queued_here(std::chrono::steady_clock::time_point deadline);
    // A write of "mods.json", or of the mod's options at `path`, asked for:
    // counted once the change it writes is made, before it is posted, so
    // that a copy made after a look at the count holds what it counts.
    // `chosen`: it holds a change the player made (the start's record of the
    // game mode holds none). The list's under the mods' lock.
    void ask_list_write(bool chosen);
    void ask_options_write(const std::string& mod_id, const std::filesystem::path& path);
    // The writes asked for a file so far (`key`: the mods' list, or a mod's
    // id): what a copy made now holds.
    uint64_t writes_asked(const std::string& key);
    // The outcome of a write of one file, told as the save's is; `copied`:
    // the writes asked for that its copy held. `failure` empty: it
    // succeeded, or there was nothing to write. A failure adds the notice's
    // words to `told`.
    void note_write(const std::string& key, const std::string& file, const std::string& failure, uint64_t copied,
                    std::vector<std::string>& told);
    didurarizod::error_handling::WriteReport write_report();
    // What the end says of the files not yet written: held by the disk, or
    // by what `stopped` says.
    std::string unfinished_text(const char* stopped = nullptr);
    bool on_saving_thread() const;
    // The saving thread was started and no longer writes: it came to the
    // end (writer_thread_writes, the one rule of a writer's thread gone).
    bool saving_thread_gone() const;
    const ModHandle* find_mod(const std::string& mod_id) const;
    void auto_enable_walk(const std::string& start_id, std::unordered_set<std::string>& auto_enabled,
                          bool call_callbacks);
    bool mods_loaded() const { return active_game != kNoGame; }

    static constexpr size_t kNoGame = static_cast<size_t>(-1);

    std::vector<ModContentType> content_types;
    std::unordered_map<std::string, ModContainerType> container_types;
    std::unordered_map<std::string, size_t> mod_game_ids;
    std::unordered_map<std::string, std::span<const uint8_t>> embedded_mods;
    std::vector<ModHandle> opened_mods;
    std::unordered_map<std::string, size_t> opened_mods_by_id;
    std::unordered_map<std::string, size_t> opened_mods_by_filename;
    std::vector<size_t> opened_mods_order;
    std::vector<size_t> mod_order_lookup;
    mutable std::mutex opened_mods_mutex;  // the mod data: mods, maps, sets, order
    std::unordered_set<std::string> mod_ids;
    std::unordered_set<std::string> enabled_mods;
    std::unordered_set<std::string> auto_enabled_mods;
    std::unordered_map<std::string, ModDeprecation> deprecated_mods;
    std::unordered_map<std::string, size_t> loaded_mods_by_id;
    std::unique_ptr<std::thread> mod_configuration_thread;
    std::unique_ptr<SaveQueue> mod_configuration_queue;
    // The end item was posted.
    std::atomic<bool> end_posted{false};
    // What the saving thread has still to write (its own, and the end's on
    // that thread): gathered from the queue, and kept until a write of the
    // file succeeds, so a failed write, or one a stop cut short, is written
    // again by the next batch and by the end.
    std::unordered_set<std::string> unwritten_mods;
    bool unwritten_mods_json = false;
    // Each file the thread writes (the mods' list, a mod's options) from the
    // first write asked for it until one reached the file, for what is told
    // of it: the words that name it, why its last write failed (empty: none
    // did), and the writes asked for, counted: the last of them that holds
    // a change of the player's, and the last on disk. Told at each failure,
    // and by the end.
    // A lack of memory in the words of the limit in force, and the run's
    // notice of it, without and with the player's choices at stake (its
    // users_notice): made at each ask, where memory can be had, for a write
    // that finds none to make them.
    struct FileWrites {
        std::string file;
        std::string failure;
        std::shared_ptr<const didurarizod::error_handling::NoMemoryWords> no_memory_words;
        bool no_memory = false;  // the last write found no memory: its reason is no_memory_words'
        uint64_t asked = 0;
        uint64_t chosen = 0;
        uint64_t written = 0;
    };
    std::map<std::string, FileWrites> file_writes;
    std::mutex file_writes_mutex;
    // The words made at an ask for the file `key`, named `file`.
    static std::shared_ptr<const didurarizod::error_handling::NoMemoryWords> words_without_memory(
        const std::string& key, const std::string& file);
    // A write that found no memory, of the file `key`, or (none) of every
    // mod's options file asked for and not yet on disk: it stays unwritten
    // and is told in the words its ask made, allocating nothing. False when
    // a file had none.
    bool note_write_without_memory(const std::string* key);
    // A write failed where no memory could be had to word it: the files stay
    // unwritten for the next write, and the end tells a lack of memory.
    std::atomic<bool> failed_without_words{false};
    void fail_without_words();
    // A mod's file the queue named, which no memory was left to gather: every
    // options file asked for and not yet on disk is written by the next batch.
    bool unwritten_lost = false;
    std::filesystem::path mods_config_path;
    std::filesystem::path mod_config_directory;
    std::mutex mod_config_mutex;  // every mod's configuration values
    std::vector<size_t> loaded_code_mods;
    zadove::config::ConfigSchema empty_schema;
    std::vector<char> empty_bytes;
    ModContentTypeId code_content_type_id;
    ModContentTypeId rom_patch_content_type_id;
    size_t active_game = kNoGame;
    std::string latest_game_mode_id;
    // Packages the last scan could not read for a reason not their own (no
    // descriptor, no memory, an I/O error). Their ids are unknown: any that
    // "mods.json" lists but no opened mod has may be theirs, so the file's
    // order and enabled ids of those stay in it when it is written.
    size_t mods_not_read = 0;
    std::vector<std::string> stored_mod_order;
    std::unordered_set<std::string> stored_enabled_mods;
    // "mods.json" is there but could not be read: not rewritten in this run.
    bool mods_config_kept = false;

    // What a load did, so that unloading can undo it.
    size_t num_events = 0;
    std::unordered_map<HookDefinition, size_t, HookDefinitionHash> hook_slots;
    std::vector<bool> processed_hook_slots;  // a replacement already carries the slot's hooks
    std::vector<std::unique_ptr<VexonZadove::ShimFunction>> shim_functions;
    std::unordered_map<zadove_func_ptr, PatchData> patched_funcs;
    std::vector<std::unique_ptr<ModCodeHandle>> regenerated_code_handles;
    std::vector<int32_t> loaded_function_addresses;
    std::vector<uint8_t> unpatched_rom;  // the ROM before a patch mod changed it
    bool rom_patched = false;
    bool code_loaded = false;
};

// Events: one list of callbacks per global event index (the game's events
// first, then each loaded mod's block). Written by the loading pass only.
void setup_events(size_t num_events);
// False, and nothing registered, for an index past the table.
bool register_event_callback(size_t event_index, size_t mod_index, GenericFunction callback);
// Orders every list by the mods' positions in the user's order.
void finish_event_setup(const ModContext& context);
void reset_events();

// Hooks: one slot per hooked point, its callbacks and whether it runs at
// the function's return.
void setup_hooks(size_t num_slots);
void set_hook_type(size_t slot, bool at_return);
// False, and nothing registered, for a slot past the table.
bool register_hook(size_t slot, size_t mod_index, GenericFunction callback);
// Entry callbacks in the user's mod order, return callbacks in reverse.
void finish_hook_setup(const ModContext& context);
void reset_hooks();
void run_hook(uint8_t* rdram, zadove_context* ctx, size_t slot);
// The return-value readers, as base exports.
void register_hook_exports();

// Makes a game function's host code jump to `replacement`; unpatch_func
// writes the bytes it replaced back.
CodeModLoadError patch_func(zadove_func_ptr target, GenericFunction replacement);
bool unpatch_func(void* target, const PatchData& data);

// The configuration, version, path and save functions mod code imports from
// the base game.
void register_config_exports();

}  // namespace zadove::mods
