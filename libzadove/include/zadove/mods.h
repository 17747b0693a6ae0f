// The mod system: packages and manifests, the opened mods with the user's
// enabled set and order, and their configuration files.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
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

#include "zadove/config.h"
#include "zadove/translated.h"
#include "zadove/version.h"

namespace support_zip {
class Reader;
}
namespace VexonZadove {
struct Context;
}

namespace zadove::mods {

using ConfigValueVariant = zadove::config::OptionValue;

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

// Read access to a package, a zip archive or a folder. Names are relative
// to the package root with '/' separators.
// What reading one file of a package found.
enum class ModFileRead {
    Ok,
    Missing,      // no such file
    TooLarge,     // larger than kMaxModFileSize
    Corrupt,      // an archive entry whose sizes or data disagree with the archive
    OutOfMemory,  // its buffer could not be allocated
    Unreadable,   // the file is there but could not be read
};

class ModFileHandle {
public:
    virtual ~ModFileHandle() = default;
    // `out` holds the file's bytes on Ok, nothing otherwise.
    virtual ModFileRead read(const std::string& filename, std::vector<char>& out) const = 0;
    virtual bool file_exists(const std::string& filename) const = 0;
    // The bytes, and whether they were read (any failure counts as absent).
    std::vector<char> read_file(const std::string& filename, bool& exists) const;
};

class ZipModFileHandle final : public ModFileHandle {
public:
    ZipModFileHandle(const std::filesystem::path& path, ModOpenError& error);
    // The bytes must outlive the handle.
    ZipModFileHandle(std::span<const uint8_t> bytes, ModOpenError& error);
    ~ZipModFileHandle() override;
    ModFileRead read(const std::string& filename, std::vector<char>& out) const override;
    bool file_exists(const std::string& filename) const override;

private:
    std::unique_ptr<support_zip::Reader> archive;
};

class LooseModFileHandle final : public ModFileHandle {
public:
    LooseModFileHandle(const std::filesystem::path& path, ModOpenError& error);
    ModFileRead read(const std::string& filename, std::vector<char>& out) const override;
    bool file_exists(const std::string& filename) const override;

private:
    std::filesystem::path root_path;
};

// Largest file read from a mod, zip entry or loose file.
inline constexpr uint64_t kMaxModFileSize = 256ull << 20;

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
// Whether a manifest id can name files of the mod (its configuration file,
// its saves folder): not empty, not "." or "..", no '/', '\\' or NUL.
bool is_safe_mod_id(std::string_view id);
bool parse_dependency(const std::string& text, Dependency& out);
// An array of strings into `out`; false (and `out` empty) for anything else.
bool get_to_vec(const nlohmann::json& value, std::vector<std::string>& out);
ModOpenError parse_manifest_config_schema_option(const nlohmann::json& option, zadove::config::Config* config,
                                                 std::string& error_param);
ModOpenError parse_config_option_dependencies(const nlohmann::json& option, zadove::config::Config& config);
std::vector<ConfigValueVariant> parse_config_option_dependency_matches(const nlohmann::json& matches,
                                                                       const zadove::config::ConfigOption& source);

// "mods.json": enabled mods, mod order, latest game mode.
bool parse_mods_config(const std::filesystem::path& path, std::string& latest_game_mode_id,
                       std::unordered_set<std::string>& enabled_mods, std::vector<std::string>& mod_order);
bool save_mods_config(const std::filesystem::path& path, const std::string& latest_game_mode_id,
                      const std::unordered_set<std::string>& enabled_mods, const std::vector<std::string>& mod_order);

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

// The loaded code of one mod; the loader derives its kinds from it.
class ModCodeHandle {
public:
    virtual ~ModCodeHandle() = default;
};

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

    ModContentTypeId get_code_content_type_id() const { return code_content_type_id; }
    ModContentTypeId get_rom_patch_content_type_id() const { return rom_patch_content_type_id; }
    const std::vector<ModContentType>& get_content_types() const { return content_types; }

private:
    struct SaveQueue;
    void dirty_mod_configuration_thread_process();
    void post(ModConfigQueueItem item);
    void write_batch(std::unordered_set<std::string>& dirty_mods, bool& save_mods_json);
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
};

// A function mod code links to. One form today; a variant so that the
// linker's tables keep their shape when another form joins.
using GenericFunction = std::variant<zadove_func_ptr>;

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

// The configuration, version, path and save functions mod code imports from
// the base game.
void register_config_exports();

}  // namespace zadove::mods
