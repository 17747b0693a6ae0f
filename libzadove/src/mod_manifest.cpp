/*
 * Turns the JSON text of a mod manifest into a ModManifest and, when a Config is supplied,
 * registers the mod's options in it. parse_manifest drives the work in a fixed order: top-level
 * fields, dependencies, native libraries, then the config schema. Small typed readers fetch the
 * values through find_member and hand back a ModOpenError, with error_param naming the offending
 * key or text. The first failure ends the parse, and whatever was already written to the manifest
 * or Config stays there. The schema is walked twice, since a disabled_from or hidden_from
 * statement may name an option listed later.
 */
#include <optional>
#include <string_view>
#include <unordered_map>

#include "zadove/mods.h"
#include "zadoveiler/context.h"

namespace zadove::mods {

using nlohmann::json;
using zadove::config::Config;
using zadove::config::ConfigOption;
using zadove::config::ConfigOptionType;

namespace {

// Top-level member names of the manifest. Besides driving the lookups they are handed back through
// error_param, so changing one alters both the accepted format and the reported errors.
const std::string game_mod_id_key = "game_id";
const std::string mod_id_key = "id";
const std::string display_name_key = "display_name";
const std::string description_key = "description";
const std::string short_description_key = "short_description";
const std::string version_key = "version";
const std::string authors_key = "authors";
const std::string minimum_zadove_version_key = "minimum_zadove_version";
const std::string enabled_by_default_key = "enabled_by_default";
const std::string custom_gamemode_key = "custom_gamemode";
const std::string dependencies_key = "dependencies";
const std::string optional_dependencies_key = "optional_dependencies";
const std::string native_libraries_key = "native_libraries";
const std::string config_schema_key = "config_schema";

// Member names used inside config_schema. Two of them serve at two levels: "options" is the
// schema's list of options and also an enum option's list of choices, while "id" names an option
// and, inside a disabled_from or hidden_from statement, the option it depends on.
const std::string config_schema_id_key = "id";
const std::string config_schema_name_key = "name";
const std::string config_schema_description_key = "description";
const std::string config_schema_type_key = "type";
const std::string config_schema_options_key = "options";
const std::string config_schema_default_key = "default";
const std::string config_schema_min_key = "min";
const std::string config_schema_max_key = "max";
const std::string config_schema_step_key = "step";
const std::string config_schema_precision_key = "precision";
const std::string config_schema_percent_key = "percent";
const std::string config_schema_disabled_from_key = "disabled_from";
const std::string config_schema_hidden_from_key = "hidden_from";
const std::string config_schema_matches_key = "matches";

// Accepted spellings of an option's "type". The lookup is exact, so "enum" or "Boolean" is
// refused. ConfigOptionType::None has no entry and cannot be requested from JSON.
const std::unordered_map<std::string, ConfigOptionType> config_option_map = {
    {"Enum", ConfigOptionType::Enum},
    {"Number", ConfigOptionType::Number},
    {"String", ConfigOptionType::String},
    {"Bool", ConfigOptionType::Bool},
};

// Returns a pointer into the parsed document, valid only while that document lives and is not
// modified. A non-object counts as having no members, so callers report a missing field for it. A
// member holding JSON null is still found, which makes it a wrong type and not an absent field.
const json* find_member(const json& object, const std::string& key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Absence and a wrong type are separate outcomes: an absent optional field takes default_value,
// while a present field that isn't a string fails even when optional. On failure out keeps its
// previous value.
ModOpenError try_get(std::string& out, const json& object, const std::string& key, bool required,
                     std::string& error_param, const std::string& default_value = {}) {
    const json* value = find_member(object, key);
    if (!value) {
        if (required) {
            error_param = key;
            return ModOpenError::MissingManifestField;
        }
        out = default_value;
        return ModOpenError::Good;
    }
    if (!value->is_string()) {
        error_param = key;
        return ModOpenError::IncorrectManifestFieldType;
    }
    out = value->get<std::string>();
    return ModOpenError::Good;
}

// Follows the string overload's rules, but default_value has no default of its own, so each caller
// has to pick one. Only JSON true and false pass; 0, 1 and "true" are wrong types.
ModOpenError try_get(bool& out, const json& object, const std::string& key, bool required, std::string& error_param,
                     bool default_value) {
    const json* value = find_member(object, key);
    if (!value) {
        if (required) {
            error_param = key;
            return ModOpenError::MissingManifestField;
        }
        out = default_value;
        return ModOpenError::Good;
    }
    if (!value->is_boolean()) {
        error_param = key;
        return ModOpenError::IncorrectManifestFieldType;
    }
    out = value->get<bool>();
    return ModOpenError::Good;
}

// Unlike try_get, an absent optional field leaves out exactly as it was, so callers should pass in
// an empty vector.
ModOpenError try_get_vec(std::vector<std::string>& out, const json& object, const std::string& key, bool required,
                         std::string& error_param) {
    const json* value = find_member(object, key);
    if (!value) {
        if (required) {
            error_param = key;
            return ModOpenError::MissingManifestField;
        }
        return ModOpenError::Good;
    }
    // get_to_vec leaves the vector alone when the value is not an array, so clearing here makes
    // out empty after either kind of type failure.
    if (!get_to_vec(*value, out)) {
        out.clear();
        error_param = key;
        return ModOpenError::IncorrectManifestFieldType;
    }
    return ModOpenError::Good;
}

// The field is always required. A missing or non-string value reports the key, whereas text that
// fails to parse as a version reports that text, with invalid_error letting the caller tell the
// two version fields apart.
ModOpenError try_get_version(Version& out, const json& object, const std::string& key, std::string& error_param,
                             ModOpenError invalid_error) {
    std::string text;
    ModOpenError result = try_get(text, object, key, true, error_param);
    if (result != ModOpenError::Good) {
        return result;
    }
    if (!Version::from_string(text, out)) {
        error_param = text;
        return invalid_error;
    }
    return ModOpenError::Good;
}

// Called once for the required list and once for the optional one, both appending to the same
// manifest vector. An absent list adds nothing and succeeds. A malformed entry stops the loop with
// its own text in error_param, and the entries before it remain in the manifest.
ModOpenError read_dependencies(ModManifest& manifest, const json& object, const std::string& key, bool optional,
                               std::string& error_param) {
    std::vector<std::string> texts;
    ModOpenError result = try_get_vec(texts, object, key, false, error_param);
    if (result != ModOpenError::Good) {
        return result;
    }
    for (const std::string& text : texts) {
        Dependency dependency;
        if (!parse_dependency(text, dependency)) {
            error_param = text;
            return ModOpenError::InvalidDependencyString;
        }
        dependency.optional = optional;
        // The current size is the position the dependency is about to take, so this must run
        // before push_back: with two entries stored, the third is recorded under index 2. It also
        // has to read mod_id before the move below empties it.
        manifest.dependencies_by_id.emplace(dependency.mod_id, manifest.dependencies.size());
        manifest.dependencies.push_back(std::move(dependency));
    }
    return ModOpenError::Good;
}

// Schema keys report their own codes for a missing field and a wrong type.
ModOpenError schema_string(std::string& out, const json& option, const std::string& key, bool required,
                           std::string& error_param) {
    const json* value = find_member(option, key);
    if (!value) {
        if (required) {
            error_param = key;
            return ModOpenError::MissingConfigSchemaField;
        }
        out.clear();
        return ModOpenError::Good;
    }
    if (!value->is_string()) {
        error_param = key;
        return ModOpenError::IncorrectConfigSchemaType;
    }
    out = value->get<std::string>();
    return ModOpenError::Good;
}

// An absent number becomes 0.0 and is not an error. Integers and floating-point values are both
// accepted, so 5 is read as 5.0.
ModOpenError schema_number(double& out, const json& option, const std::string& key, std::string& error_param) {
    const json* value = find_member(option, key);
    if (!value) {
        out = 0.0;
        return ModOpenError::Good;
    }
    if (!value->is_number()) {
        error_param = key;
        return ModOpenError::IncorrectConfigSchemaType;
    }
    out = value->get<double>();
    return ModOpenError::Good;
}

ModOpenError schema_bool(bool& out, const json& option, const std::string& key, std::string& error_param) {
    const json* value = find_member(option, key);
    if (!value) {
        out = false;
        return ModOpenError::Good;
    }
    if (!value->is_boolean()) {
        error_param = key;
        return ModOpenError::IncorrectConfigSchemaType;
    }
    out = value->get<bool>();
    return ModOpenError::Good;
}

// Fills the choices first because the default is looked up among them. With no choices listed, a
// given default can match nothing and is reported as InvalidConfigSchemaDefault. Without a
// default, details.default_value keeps its initial value.
ModOpenError parse_enum_details(const json& option, zadove::config::ConfigOptionEnum& details,
                                std::string& error_param) {
    if (const json* choices = find_member(option, config_schema_options_key)) {
        std::vector<std::string> keys;
        if (!get_to_vec(*choices, keys)) {
            error_param = config_schema_options_key;
            return ModOpenError::IncorrectConfigSchemaType;
        }
        // The index follows details.options as it grows, which lets a repeated choice be noticed
        // without rescanning the earlier ones.
        zadove::config::ConfigOptionEnumIndex index(details);
        for (size_t i = 0; i < keys.size(); ++i) {
            // A choice's numeric value is its position in the array: ["Low", "Medium", "High"]
            // gives 0, 1 and 2. Reordering the choices in a manifest therefore changes their
            // values.
            uint32_t value = static_cast<uint32_t>(i);
            if (!index.can_add(keys[i], value)) {
                error_param = config_schema_options_key;
                return ModOpenError::DuplicateEnumStrings;
            }
            // The manifest supplies one string per choice, so it fills both text fields. The entry
            // is stored first and then indexed from its place in the vector, keeping list and
            // index in step.
            details.options.push_back({value, keys[i], keys[i]});
            index.add(details.options.back());
        }
    }
    if (const json* default_value = find_member(option, config_schema_default_key)) {
        if (!default_value->is_string()) {
            error_param = config_schema_default_key;
            return ModOpenError::IncorrectConfigSchemaType;
        }
        // The default is written as the choice's text and stored as its number; with ["Low",
        // "High"], a default of "High" becomes 1.
        auto choice = details.find_option_from_string(default_value->get<std::string>());
        if (choice == details.options.end()) {
            error_param = config_schema_default_key;
            return ModOpenError::InvalidConfigSchemaDefault;
        }
        details.default_value = choice->value;
    }
    return ModOpenError::Good;
}

ModOpenError parse_number_details(const json& option, zadove::config::ConfigOptionNumber& details,
                                  std::string& error_param) {
    ModOpenError result;
    double precision = 0.0;
    // The || chain stops at the first reader that fails and result holds that reader's code. Each
    // of these fields is optional: numbers fall back to 0.0 and percent to false. Precision goes
    // through a local double because the stored field is an integer.
    if ((result = schema_number(details.min, option, config_schema_min_key, error_param)) != ModOpenError::Good ||
        (result = schema_number(details.max, option, config_schema_max_key, error_param)) != ModOpenError::Good ||
        (result = schema_number(details.step, option, config_schema_step_key, error_param)) != ModOpenError::Good ||
        (result = schema_number(precision, option, config_schema_precision_key, error_param)) != ModOpenError::Good ||
        (result = schema_bool(details.percent, option, config_schema_percent_key, error_param)) != ModOpenError::Good ||
        (result = schema_number(details.default_value, option, config_schema_default_key, error_param)) !=
            ModOpenError::Good) {
        return result;
    }
    // A precision such as 1e300 or -1e300 must not reach an undefined cast.
    details.precision = zadove::config::saturate_to_int32(precision);
    return ModOpenError::Good;
}

// The indexes of the enum options that statements name, each built once:
// many options may name one enum of many choices.
using EnumIndexes = std::unordered_map<std::string, zadove::config::ConfigOptionEnumIndex>;

// Reads one "disabled_from" or "hidden_from" statement; false when invalid.
bool read_dependency_statement(const json& option, const std::string& key, Config& config, bool hidden,
                               EnumIndexes& indexes) {
    const json* statement = find_member(option, key);
    if (!statement) {
        return true;
    }
    if (!statement->is_object()) {
        return false;
    }
    const json* source_id = find_member(*statement, config_schema_id_key);
    if (!source_id || !source_id->is_string()) {
        return false;
    }
    const std::string source = source_id->get<std::string>();
    if (!config.has_option(source)) {
        return false;
    }
    const json* matches = find_member(*statement, config_schema_matches_key);
    if (!matches) {
        return false;
    }
    const ConfigOption& source_option = config.get_option(source);
    const zadove::config::ConfigOptionEnumIndex* index = nullptr;
    if (const auto* details = std::get_if<zadove::config::ConfigOptionEnum>(&source_option.details)) {
        // try_emplace leaves an existing entry alone, so the index is built only the first time a
        // source is named. The cache is keyed by option id alone, which means one EnumIndexes must
        // serve a single config whose enum choices no longer change.
        auto [found, added] = indexes.try_emplace(source);
        if (added) found->second = zadove::config::ConfigOptionEnumIndex(*details);
        index = &found->second;
    }
    std::vector<ConfigValueVariant> values = parse_config_option_dependency_matches(*matches, source_option, index);
    // An empty list covers several cases at once: a source that is neither Enum nor Bool, a
    // matches value of the wrong JSON type, an empty array, or a first name that is not among the
    // choices.
    if (values.empty()) {
        return false;
    }
    // at() throws when the member is absent and get throws when it isn't a string, so the option
    // must have passed parse_manifest_config_schema_option beforehand, which checks both.
    const std::string dependent = option.at(config_schema_id_key).get<std::string>();
    if (hidden) {
        config.add_option_hidden_dependency(dependent, source, values);
    } else {
        config.add_option_disable_dependency(dependent, source, values);
    }
    return true;
}

}  // namespace

// Replaces the contents of out instead of appending. An empty array succeeds with an empty vector.
// One non-string element rejects the whole array and empties out, but a value that is not an array
// leaves out untouched.
bool get_to_vec(const json& value, std::vector<std::string>& out) {
    if (!value.is_array()) {
        return false;
    }
    out.clear();
    for (const json& element : value) {
        if (!element.is_string()) {
            out.clear();
            return false;
        }
        out.push_back(element.get<std::string>());
    }
    return true;
}

// Tests whether the id can serve as a single path component. "." and ".." are refused as whole
// names only, so "a..b" passes. The length limit counts bytes, not characters.
bool is_safe_mod_id(std::string_view id) {
    if (id.empty() || id.size() > kMaxModIdLength || id == "." || id == "..") {
        return false;
    }
    return id.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Accepts "id" or "id:version", split at the first colon: "foo:1.2.0" gives id "foo" and version
// text "1.2.0", while a further colon would stay in the version text. A bare id gets a
// default-constructed Version. Only mod_id and version are set, and out is not touched on failure;
// read_dependencies fills in optional itself.
bool parse_dependency(const std::string& text, Dependency& out) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) {
        if (!VexonZadove::validate_mod_id(text)) {
            return false;
        }
        out.mod_id = text;
        out.version = Version{};
        return true;
    }
    std::string id = text.substr(0, colon);
    Version version;
    if (!VexonZadove::validate_mod_id(id) || !Version::from_string(text.substr(colon + 1), version)) {
        return false;
    }
    out.mod_id = std::move(id);
    out.version = std::move(version);
    return true;
}

// Converts a statement's "matches" value into the source option's own values. An Enum source takes
// an array of choice names and a Bool source takes a single true or false, so [true] yields
// nothing. Other source types also yield an empty result, which read_dependency_statement treats
// as invalid.
std::vector<ConfigValueVariant> parse_config_option_dependency_matches(
    const json& matches, const ConfigOption& source, const zadove::config::ConfigOptionEnumIndex* index) {
    std::vector<ConfigValueVariant> result;
    if (source.type == ConfigOptionType::Enum) {
        const auto* details = std::get_if<zadove::config::ConfigOptionEnum>(&source.details);
        std::vector<std::string> keys;
        if (!details || !get_to_vec(matches, keys)) {
            return result;
        }
        // An index is built here only when the caller passed none. It is declared outside the
        // loop's scope so that the pointer stays valid for the lookups below.
        std::optional<zadove::config::ConfigOptionEnumIndex> own_index;
        if (!index) index = &own_index.emplace(*details);
        for (const std::string& key : keys) {
            const std::optional<uint32_t> value = index->value_of(key);
            // The list ends at the first unknown name: with choices "A" and "B", ["A", "X", "B"]
            // gives just the value of "A".
            if (!value) {
                break;
            }
            result.emplace_back(*value);
        }
    } else if (source.type == ConfigOptionType::Bool) {
        if (matches.is_boolean()) {
            result.emplace_back(matches.get<bool>());
        }
    }
    return result;
}

// Checks one schema entry and, if config is not null, registers it. With a null config the entry
// is still fully validated, so errors surface either way. disabled_from and hidden_from are not
// looked at here; they wait for the second pass.
ModOpenError parse_manifest_config_schema_option(const json& option, Config* config, std::string& error_param) {
    ConfigOption parsed;
    std::string type_name;
    ModOpenError result;
    if ((result = schema_string(parsed.id, option, config_schema_id_key, true, error_param)) != ModOpenError::Good ||
        (result = schema_string(parsed.name, option, config_schema_name_key, true, error_param)) !=
            ModOpenError::Good ||
        (result = schema_string(parsed.description, option, config_schema_description_key, false, error_param)) !=
            ModOpenError::Good ||
        (result = schema_string(type_name, option, config_schema_type_key, true, error_param)) != ModOpenError::Good) {
        return result;
    }
    auto type = config_option_map.find(type_name);
    if (type == config_option_map.end()) {
        error_param = config_schema_type_key;
        return ModOpenError::IncorrectConfigSchemaType;
    }
    // The type selects which details struct is filled, and both are set together. Later code
    // relies on that pairing when it reads the details of an Enum option.
    parsed.type = type->second;
    switch (parsed.type) {
        case ConfigOptionType::Enum: {
            zadove::config::ConfigOptionEnum details;
            if ((result = parse_enum_details(option, details, error_param)) != ModOpenError::Good) {
                return result;
            }
            parsed.details = std::move(details);
            break;
        }
        case ConfigOptionType::Number: {
            zadove::config::ConfigOptionNumber details;
            if ((result = parse_number_details(option, details, error_param)) != ModOpenError::Good) {
                return result;
            }
            parsed.details = details;
            break;
        }
        case ConfigOptionType::String: {
            zadove::config::ConfigOptionString details;
            if ((result = schema_string(details.default_value, option, config_schema_default_key, false,
                                        error_param)) != ModOpenError::Good) {
                return result;
            }
            parsed.details = std::move(details);
            break;
        }
        case ConfigOptionType::Bool: {
            zadove::config::ConfigOptionBool details;
            if ((result = schema_bool(details.default_value, option, config_schema_default_key, error_param)) !=
                ModOpenError::Good) {
                return result;
            }
            parsed.details = details;
            break;
        }
        // Not reachable through config_option_map; the case keeps the switch complete over the
        // enum.
        case ConfigOptionType::None:
            break;
    }
    // Registration comes last, so an entry that fails halfway never reaches config, though entries
    // accepted before it remain.
    if (config) {
        config->add_option(parsed);
    }
    return ModOpenError::Good;
}

namespace {

// Handles one option's two statements with a cache shared across calls. The return code alone
// tells which statement failed; no error_param is set. If hidden_from is invalid, a valid
// disabled_from has already been added.
ModOpenError parse_config_option_dependencies(const json& option, Config& config, EnumIndexes& indexes) {
    if (!read_dependency_statement(option, config_schema_disabled_from_key, config, false, indexes)) {
        return ModOpenError::InvalidDisableOptionDependency;
    }
    if (!read_dependency_statement(option, config_schema_hidden_from_key, config, true, indexes)) {
        return ModOpenError::InvalidHiddenOptionDependency;
    }
    return ModOpenError::Good;
}

}  // namespace

// Entry point for a single option, with a cache that lasts for this call only. The third argument
// is what selects the overload above, so this is not recursion.
ModOpenError parse_config_option_dependencies(const json& option, Config& config) {
    EnumIndexes indexes;
    return parse_config_option_dependencies(option, config, indexes);
}

// The game id, dependencies and native libraries are appended, so the manifest should start out
// empty. On any error its contents are partial and should not be used.
ModOpenError parse_manifest(ModManifest& manifest, const std::vector<char>& data, std::string& error_param,
                            Config* config) {
    // The last two arguments turn off exceptions and comment support: malformed text, including
    // JSON with comments, comes back as a discarded value instead of throwing.
    json document = json::parse(data.begin(), data.end(), nullptr, false, false);
    if (document.is_discarded()) {
        return ModOpenError::FailedToParseManifest;
    }
    // Well-formed JSON such as [] or 42 ends here. error_param is left as it was, since no single
    // field is to blame.
    if (!document.is_object()) {
        return ModOpenError::InvalidManifestSchema;
    }
    ModOpenError result;

    std::string game_id;
    if ((result = try_get(game_id, document, game_mod_id_key, true, error_param)) != ModOpenError::Good) {
        return result;
    }
    manifest.mod_game_ids.push_back(std::move(game_id));

    if ((result = try_get(manifest.mod_id, document, mod_id_key, true, error_param)) != ModOpenError::Good) {
        return result;
    }
    // The id names the mod's configuration file and saves folder.
    if (!is_safe_mod_id(manifest.mod_id)) {
        error_param = mod_id_key;
        return ModOpenError::InvalidManifestSchema;
    }
    // Evaluation stops at the first failure, so with several bad fields the earliest in this order
    // is the one reported. When absent, enabled_by_default becomes true and custom_gamemode false.
    if ((result = try_get(manifest.display_name, document, display_name_key, true, error_param)) !=
            ModOpenError::Good ||
        (result = try_get(manifest.description, document, description_key, false, error_param)) != ModOpenError::Good ||
        (result = try_get(manifest.short_description, document, short_description_key, false, error_param)) !=
            ModOpenError::Good ||
        (result = try_get_version(manifest.version, document, version_key, error_param,
                                  ModOpenError::InvalidVersionString)) != ModOpenError::Good ||
        (result = try_get_vec(manifest.authors, document, authors_key, true, error_param)) != ModOpenError::Good ||
        (result = try_get_version(manifest.minimum_zadove_version, document, minimum_zadove_version_key, error_param,
                                  ModOpenError::InvalidMinimumZadoveVersionString)) != ModOpenError::Good ||
        (result = try_get(manifest.enabled_by_default, document, enabled_by_default_key, false, error_param, true)) !=
            ModOpenError::Good ||
        (result = try_get(manifest.custom_gamemode, document, custom_gamemode_key, false, error_param, false)) !=
            ModOpenError::Good ||
        (result = read_dependencies(manifest, document, dependencies_key, false, error_param)) != ModOpenError::Good ||
        (result = read_dependencies(manifest, document, optional_dependencies_key, true, error_param)) !=
            ModOpenError::Good) {
        return result;
    }

    if (const json* libraries = find_member(document, native_libraries_key)) {
        if (!libraries->is_object()) {
            error_param = native_libraries_key;
            return ModOpenError::IncorrectManifestFieldType;
        }
        // Each member maps a library name to the array of its export names, as in {"mylib":
        // ["init", "tick"]}. An empty array is accepted. A bad export list is reported under
        // native_libraries, not under the library's name.
        for (const auto& [name, exports] : libraries->items()) {
            NativeLibraryManifest library{name, {}};
            if (!get_to_vec(exports, library.exports)) {
                error_param = native_libraries_key;
                return ModOpenError::IncorrectManifestFieldType;
            }
            manifest.native_libraries.push_back(std::move(library));
        }
    }

    if (const json* schema = find_member(document, config_schema_key)) {
        if (!schema->is_object()) {
            error_param = config_schema_key;
            return ModOpenError::IncorrectManifestFieldType;
        }
        const json* options = find_member(*schema, config_schema_options_key);
        if (!options) {
            error_param = config_schema_options_key;
            return ModOpenError::MissingConfigSchemaField;
        }
        if (!options->is_array()) {
            error_param = config_schema_options_key;
            return ModOpenError::IncorrectManifestFieldType;
        }
        // First pass: validates each option and registers it when there is a config.
        for (const json& option : *options) {
            if ((result = parse_manifest_config_schema_option(option, config, error_param)) != ModOpenError::Good) {
                return result;
            }
        }
        // Second pass, run once all options are registered, so option 0 may depend on option 5. It
        // needs a config to look the sources up in; without one the statements go unchecked. The
        // shared cache spares rebuilding an enum's index for each option that depends on it.
        if (config) {
            EnumIndexes indexes;
            for (const json& option : *options) {
                result = parse_config_option_dependencies(option, *config, indexes);
                if (result != ModOpenError::Good) {
                    // Only two failure codes can come back from this call, so the code is enough
                    // to recover which key to report.
                    error_param = result == ModOpenError::InvalidDisableOptionDependency
                                      ? config_schema_disabled_from_key
                                      : config_schema_hidden_from_key;
                    return result;
                }
            }
        }
    }
    return ModOpenError::Good;
}

}  // namespace zadove::mods
