// Typed configurations: a schema of options, their stored and temporary
// values, display state for whoever edits them, and their JSON files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "zadove/stored_file.h"

namespace zadove::config {

using json = nlohmann::json;

// Empty, enum value, number, string, bool: equal only with the same
// alternative and equal contents.
using OptionValue = std::variant<std::monostate, uint32_t, double, std::string, bool>;

enum class ConfigOptionType : uint32_t {
    None = 0,
    Enum = 1,
    Number = 2,
    String = 3,
    Bool = 4,
};

struct ConfigOptionEnumOption {
    uint32_t value = 0;
    std::string key;   // written to files; matched ignoring ASCII case
    std::string name;  // shown to the user
};

struct ConfigOptionEnum {
    std::vector<ConfigOptionEnumOption> options;
    uint32_t default_value = 0;

    std::vector<ConfigOptionEnumOption>::const_iterator find_option_from_value(uint32_t value) const;
    std::vector<ConfigOptionEnumOption>::const_iterator find_option_from_string(const std::string& text) const;
    bool can_add_option(const std::string& key, uint32_t value) const;
};

// The choices of one enum by key (ignoring ASCII case) and by value, for
// checking or looking up many choices in time linear in their number: a
// mod's manifest may list a hundred thousand.
class ConfigOptionEnumIndex {
public:
    ConfigOptionEnumIndex() = default;
    explicit ConfigOptionEnumIndex(const ConfigOptionEnum& choices);
    // What can_add_option says for the choices added so far.
    bool can_add(const std::string& key, uint32_t value) const;
    void add(const ConfigOptionEnumOption& choice);
    // The value of the first choice whose key matches, as
    // find_option_from_string finds it.
    std::optional<uint32_t> value_of(const std::string& key) const;

private:
    std::unordered_map<std::string, uint32_t> values_by_key;
    std::unordered_set<uint32_t> values;
};

// min, max and step describe the option to its editor; values are never
// clamped or rounded to them.
struct ConfigOptionNumber {
    double min = 0.0;
    double max = 0.0;
    double step = 0.0;
    int32_t precision = 0;  // 0 also stores the value as an integer
    bool percent = false;
    double default_value = 0.0;
};

struct ConfigOptionString {
    std::string default_value;
};

struct ConfigOptionBool {
    bool default_value = false;
};

struct ConfigOption {
    std::string id;
    std::string name;
    std::string description;
    bool hidden = false;
    ConfigOptionType type = ConfigOptionType::None;
    std::variant<ConfigOptionEnum, ConfigOptionNumber, ConfigOptionString, ConfigOptionBool> details;
};

// Options whose state follows the value of a source option.
struct ConfigOptionDependency {
    std::unordered_map<size_t, std::unordered_set<size_t>> dependents;
    std::unordered_map<size_t, std::vector<OptionValue>> matches;

    void add_option_dependency(size_t dependent_index, size_t source_index, std::vector<OptionValue>& match_values);
    std::unordered_map<size_t, bool> check_option_dependencies(size_t source_index, OptionValue value) const;
};

struct ConfigSchema {
    std::vector<ConfigOption> options;
    std::unordered_map<std::string, size_t> options_by_id;
    ConfigOptionDependency disable_dependencies;
    ConfigOptionDependency hidden_dependencies;
};

struct ConfigStorage {
    std::unordered_map<std::string, OptionValue> values;
};

enum class OptionChangeContext : uint32_t {
    Loaded = 0,
    Temporary = 1,
    Applied = 2,
};

enum class ConfigOptionUpdateType : uint32_t {
    Disabled = 0,
    Hidden = 1,
    EnumDetails = 2,
    EnumDisabled = 3,
    Value = 4,
    Description = 5,
};

struct ConfigOptionUpdateContext {
    size_t option_index = 0;
    std::vector<ConfigOptionUpdateType> updates;
};

using OptionChangeCallback = std::function<void(OptionValue new_value, OptionValue old_value, OptionChangeContext)>;
using ConfigValidator = std::function<bool(json&)>;

// True for "true", "on" and "yes", ignoring ASCII case.
bool check_config_option_bool_string(const std::string& text);
// ASCII-only case-insensitive equality.
bool equals_ignore_ascii_case(const std::string& a, const std::string& b);
// The default value of an option by its type.
OptionValue option_default_value(const ConfigOption& option);

// The runtime's data folder, or its "mod_config" folder for mod configurations.
std::filesystem::path get_path_to_config(bool is_mod_config);

// The largest configuration file read: its options come from a manifest of
// at most 1 MiB, and their values are numbers, choices and short texts.
inline constexpr uint64_t kMaxConfigFileSize = 4ull << 20;
// Writes `text` to path + ".temp", checks that every byte reached the disk,
// keeps the previous file as path + ".bak" (only if it reads back as a
// document of at most `limit` bytes) and moves the new file into place.
// On any failure the previous file and its backup are left as they were.
// A file under the name that cannot be used goes first by `kind`'s row
// (safe_file/file_rules.h): one that does not parse is set aside; one that
// could not be read just then (no descriptor, no memory, an I/O error), or
// could not be moved aside, is left as it is and nothing is written (false).
// A file that holds `text` already is left as it is (true). `why` (when
// given) is set to why nothing was written, for the user: the write's own
// failure, or what became of the file under the name.
bool write_file_with_backup(const std::filesystem::path& path, const std::string& text,
                            uint64_t limit = kMaxConfigFileSize,
                            safe_file::UserFile kind = safe_file::UserFile::ModConfiguration,
                            std::string* why = nullptr);
// Text of a document, indented by four spaces; false (and `out` untouched)
// when a string is not valid UTF-8.
bool dump_json(const json& document, std::string& out);
// Empties `document`, innermost members first, without allocating. The
// library's own destruction of an array or object allocates (it moves the
// members into a vector first), and a destructor cannot say that memory ran
// out: the process would end with a crash report. Run by ReleasedJson where
// a document goes out of scope, also while a failed allocation unwinds.
void release_json(json& document) noexcept;
class ReleasedJson {
public:
    explicit ReleasedJson(json& document) : document_(document) {}
    ~ReleasedJson() { release_json(document_); }
    ReleasedJson(const ReleasedJson&) = delete;
    ReleasedJson& operator=(const ReleasedJson&) = delete;

private:
    json& document_;
};
// Reads one JSON value from the file, or from its ".bak" when the file is
// missing or cannot be used, by the rules of zadove::read_stored_file (at
// most `limit` bytes; the messages begin with `tag`). Text after the first
// value is not examined. A value nested deeper than kMaxJsonDepth makes the
// file a broken one: no file this runtime writes comes near it.
inline constexpr size_t kMaxJsonDepth = 256;
zadove::StoredRead read_json_with_backup(const std::filesystem::path& path, json& out, uint64_t limit,
                                         safe_file::UserFile kind, std::string_view tag, std::string_view fallback);

// Saturating conversion toward zero; NaN gives 0.
int32_t saturate_to_int32(double value);

class Config {
public:
    Config();
    Config(std::string name, std::string id, bool staged_edits);
    Config(Config&&) noexcept = default;
    Config& operator=(Config&&) noexcept = default;
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;
    ~Config() = default;

    void set_id(const std::string& id);
    void set_mod_version(const std::string& version);
    const std::string& get_id() const { return id; }
    const std::string& get_name() const { return name; }
    const std::string& get_mod_version() const { return mod_version; }
    const std::string& get_file_name() const { return file_name; }
    bool is_loaded() const { return loaded; }
    // The file was there but could not be read (an I/O error, no memory):
    // it is not written in this run, whatever the options become.
    bool keeps_its_file() const { return file_kept; }
    bool uses_staged_edits() const { return staged_edits; }
    // A folder to keep the file in instead of get_path_to_config's.
    void set_directory(const std::filesystem::path& directory);
    std::filesystem::path get_config_file_path() const;

    // Schema building.
    void add_option(const ConfigOption& option);
    void add_enum_option(const std::string& id, const std::string& name, const std::string& description,
                         const std::vector<ConfigOptionEnumOption>& choices, uint32_t default_value, bool hidden);
    void add_number_option(const std::string& id, const std::string& name, const std::string& description, double min,
                           double max, double step, int precision, bool percent, double default_value, bool hidden);
    void add_percent_number_option(const std::string& id, const std::string& name, const std::string& description,
                                   double default_value, bool hidden);
    void add_string_option(const std::string& id, const std::string& name, const std::string& description,
                           const std::string& default_value, bool hidden);
    void add_bool_option(const std::string& id, const std::string& name, const std::string& description,
                         bool default_value, bool hidden);

    // Lookups; get_option throws std::out_of_range for an unknown id or index.
    bool has_option(const std::string& id) const;
    const ConfigOption& get_option(const std::string& id) const;
    const ConfigOption& get_option(size_t index) const;
    const ConfigSchema& get_config_schema() const { return schema; }
    const ConfigStorage& get_config_storage() const { return storage; }

    // Values.
    OptionValue get_option_default_value(const std::string& id) const;
    OptionValue get_option_value_from_storage(const std::string& id, const ConfigStorage& from) const;
    OptionValue get_option_value(const std::string& id) const;
    OptionValue get_temp_option_value(const std::string& id) const;
    void set_option_value(const std::string& id, OptionValue value);
    void update_option_value(const std::string& id, OptionValue value);
    void apply_option_value(const ConfigOption& option);
    void apply_option_value(const std::string& id);
    void revert_temp_config();
    void determine_changed_option(const std::string& id);
    bool is_dirty() const { return !modified_options.empty(); }

    // Callbacks and update reports.
    void add_option_change_callback(const std::string& id, OptionChangeCallback callback);
    void try_call_option_change_callback(const std::string& id, OptionValue new_value, OptionValue old_value,
                                         OptionChangeContext context);
    void report_config_option_update(size_t option_index, ConfigOptionUpdateType type);
    const std::vector<ConfigOptionUpdateContext>& get_pending_updates() const { return pending_updates; }

    // Display state.
    void update_option_description(const std::string& id, const std::string& text);
    void update_option_enum_details(const std::string& id, const std::string& text);
    std::string get_enum_option_details(size_t index) const;
    void update_enum_option_disabled(const std::string& id, uint32_t value, bool disabled);
    bool get_enum_option_disabled(size_t index, uint32_t value) const;
    void update_option_hidden(size_t index, bool hidden);
    void update_option_hidden(const std::string& id, bool hidden);
    void update_option_disabled(size_t index, bool disabled);
    void update_option_disabled(const std::string& id, bool disabled);
    bool is_config_option_hidden(size_t index) const;
    bool is_config_option_disabled(size_t index) const;

    // Dependencies between options.
    void add_option_disable_dependency(const std::string& dependent_id, const std::string& source_id,
                                       std::vector<OptionValue>& match_values);
    void add_option_hidden_dependency(const std::string& dependent_id, const std::string& source_id,
                                      std::vector<OptionValue>& match_values);
    void derive_option_dependencies(size_t source_index);
    void derive_all_config_option_dependencies();

    // JSON storage.
    json get_storage_json() const;
    json get_json_config() const;
    json* get_config_storage_root(json* document) const;
    bool save_config_json(const json& document) const;
    bool save_config();
    bool load_config(const ConfigValidator& validator);
    OptionValue parse_config_option_json_value(const json& member, const ConfigOption& option) const;
    // Writes a document to a configuration file; for callers that copied the
    // document and path while holding a lock and write after releasing it.
    static bool write_config_json(const std::filesystem::path& path, const json& document);

    std::function<void()> on_load;
    std::function<void()> on_save;
    std::unordered_map<std::string, std::function<OptionValue(const json&)>> json_readers;
    std::unordered_map<std::string, std::function<json(const OptionValue&)>> json_writers;

private:
    const ConfigStorage& active_storage() const { return staged_edits ? temp_storage : storage; }
    ConfigStorage& active_storage() { return staged_edits ? temp_storage : storage; }
    const ConfigOption* find_option(const std::string& id) const;
    bool valid_index(size_t index) const { return index < schema.options.size(); }

    std::string name;
    std::string id;
    bool staged_edits = false;
    std::unordered_set<size_t> modified_options;
    bool loaded = false;
    bool file_kept = false;
    bool is_mod_config = true;
    std::string file_name;
    std::string mod_version;
    ConfigSchema schema;
    ConfigStorage storage;
    ConfigStorage temp_storage;
    std::unordered_map<size_t, OptionChangeCallback> change_callbacks;
    std::vector<ConfigOptionUpdateContext> pending_updates;
    std::unordered_set<size_t> disabled_options;
    std::unordered_set<size_t> hidden_options;
    std::unordered_map<size_t, std::string> enum_details;
    std::unordered_map<size_t, std::unordered_set<uint64_t>> disabled_enum_values;
    std::filesystem::path directory;
};

}  // namespace zadove::config
