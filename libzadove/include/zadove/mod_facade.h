// The one mod context of the process and the functions through which the
// rest of the system reaches it, each holding the context's lock for the one
// call it forwards.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zadove/mods.h"

namespace zadove::mods {

// For the runtime's own start, registration and command-line code, which
// call the context directly while holding the lock.
ModContext& context();
std::mutex& context_mutex();

// Start-up: folders, the live translator and the path of "mods.json". A
// folder that cannot be made is reported on standard error and skipped.
void initialize_mods();
// Opens every mod in the mods folder, reports the failures on standard
// output, then reads "mods.json".
void scan_mods();
std::filesystem::path get_mods_directory();
std::string deprecation_status_to_message(DeprecationStatus status);

void register_embedded_mod(const std::string& mod_id, std::span<const uint8_t> bytes);
void register_deprecated_mod(const std::string& mod_id, DeprecationStatus status, const Version& version);
void close_mods();
ModContentTypeId register_mod_content_type(const ModContentType& type);
bool register_mod_container_type(const std::string& extension, const std::vector<ModContentTypeId>& content_types,
                                 bool requires_manifest);
std::string get_mod_display_name(size_t mod_index);
std::filesystem::path get_mod_path(size_t mod_index);
std::pair<std::string, std::string> get_mod_import_info(size_t mod_index, size_t import_index);
DependencyStatus is_dependency_met(size_t mod_index, const std::string& dependency_id);
void enable_mod(const std::string& mod_id, bool enabled);
bool is_mod_enabled(const std::string& mod_id);
bool is_mod_auto_enabled(const std::string& mod_id);
bool is_mod_deprecated(const std::string& mod_id, const Version& version);
DeprecationStatus get_mod_deprecation_status(const std::string& mod_id);
Version get_mod_deprecation_version(const std::string& mod_id);
const zadove::config::ConfigSchema& get_mod_config_schema(const std::string& mod_id);
zadove::config::Config* get_mod_config(const std::string& mod_id);
const std::vector<char>& get_mod_thumbnail(const std::string& mod_id);
void set_mod_config_value(size_t mod_index, const std::string& option_id, const ConfigValueVariant& value);
void set_mod_config_value(const std::string& mod_id, const std::string& option_id, const ConfigValueVariant& value);
ConfigValueVariant get_mod_config_value(size_t mod_index, const std::string& option_id);
ConfigValueVariant get_mod_config_value(const std::string& mod_id, const std::string& option_id);
std::string get_latest_game_mode_id();
void set_latest_game_mode_id(const std::string& mod_game_mode_id);
std::string get_mod_id_from_filename(const std::filesystem::path& filename);
std::filesystem::path get_mod_filename(const std::string& mod_id);
size_t get_mod_order_index(const std::string& mod_id);
size_t get_mod_order_index(size_t mod_index);
std::optional<ModDetails> get_details_for_mod(const std::string& mod_id);
std::vector<ModDetails> get_all_mod_details(const std::string& mod_game_id);
size_t game_mode_count(const std::string& mod_game_id, bool include_disabled);
Version get_mod_version(size_t mod_index);
std::string get_mod_id(size_t mod_index);
void set_mod_index(const std::string& mod_game_id, const std::string& mod_id, size_t index);

}  // namespace zadove::mods
