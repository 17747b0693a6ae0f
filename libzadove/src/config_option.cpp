/*
 * Holds the rules for option values and enum choices that do not depend on a config file. Keys are
 * compared without regard to ASCII case, either by scanning a ConfigOptionEnum or by looking up
 * the folded key in a ConfigOptionEnumIndex, and both must agree on what matches.
 * ConfigOptionDependency records which options hang on which and answers, for a source's value,
 * whether each dependent's condition holds.
 */
#include <cmath>
#include <limits>

#include "zadove/config.h"

namespace zadove::config {

namespace {
// Changes only a to z whatever the locale, so the bytes of a UTF-8 letter outside ASCII have to
// match exactly.
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The one spelling of every key that equals_ignore_ascii_case matches.
std::string folded(const std::string& key) {
    std::string out = key;
    for (char& c : out) c = ascii_upper(c);
    return out;
}
}  // namespace

bool equals_ignore_ascii_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_upper(a[i]) != ascii_upper(b[i])) {
            return false;
        }
    }
    return true;
}

// Everything else, "1" and the empty string included, counts as false.
bool check_config_option_bool_string(const std::string& text) {
    return equals_ignore_ascii_case(text, "true") || equals_ignore_ascii_case(text, "on") ||
           equals_ignore_ascii_case(text, "yes");
}

int32_t saturate_to_int32(double value) {
    // NaN fails both comparisons below, and casting it to an integer is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // Tested before the cast, which is defined only for values that fit. Within range the cast
    // drops the fraction: -7.9 gives -7.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// Gives std::monostate when the details do not belong to the option's type, as for None.
OptionValue option_default_value(const ConfigOption& option) {
    switch (option.type) {
        case ConfigOptionType::Enum:
            if (auto* e = std::get_if<ConfigOptionEnum>(&option.details)) {
                return e->default_value;
            }
            break;
        case ConfigOptionType::Number:
            if (auto* n = std::get_if<ConfigOptionNumber>(&option.details)) {
                return n->default_value;
            }
            break;
        case ConfigOptionType::String:
            if (auto* s = std::get_if<ConfigOptionString>(&option.details)) {
                return s->default_value;
            }
            break;
        case ConfigOptionType::Bool:
            if (auto* b = std::get_if<ConfigOptionBool>(&option.details)) {
                return b->default_value;
            }
            break;
        case ConfigOptionType::None:
            break;
    }
    return std::monostate{};
}

std::vector<ConfigOptionEnumOption>::const_iterator ConfigOptionEnum::find_option_from_value(uint32_t value) const {
    for (auto it = options.begin(); it != options.end(); ++it) {
        if (it->value == value) {
            return it;
        }
    }
    return options.end();
}

// The first match from the front wins; options.end() means none, so compare before using the
// result.
std::vector<ConfigOptionEnumOption>::const_iterator ConfigOptionEnum::find_option_from_string(
    const std::string& text) const {
    for (auto it = options.begin(); it != options.end(); ++it) {
        if (equals_ignore_ascii_case(it->key, text)) {
            return it;
        }
    }
    return options.end();
}

// A key and a value must both be new: with "On" = 1 present, "ON" = 2 and "Off" = 1 are refused.
bool ConfigOptionEnum::can_add_option(const std::string& key, uint32_t value) const {
    if (options.empty()) {
        return true;
    }
    return find_option_from_string(key) == options.end() && find_option_from_value(value) == options.end();
}

ConfigOptionEnumIndex::ConfigOptionEnumIndex(const ConfigOptionEnum& choices) {
    for (const ConfigOptionEnumOption& choice : choices.options) add(choice);
}

// Follows the same rule as ConfigOptionEnum::can_add_option, by lookup instead of a scan.
bool ConfigOptionEnumIndex::can_add(const std::string& key, uint32_t value) const {
    return !values_by_key.contains(folded(key)) && !values.contains(value);
}

void ConfigOptionEnumIndex::add(const ConfigOptionEnumOption& choice) {
    // The first choice of a key stays, as the finders scan from the front.
    values_by_key.emplace(folded(choice.key), choice.value);
    values.insert(choice.value);
}

std::optional<uint32_t> ConfigOptionEnumIndex::value_of(const std::string& key) const {
    const auto found = values_by_key.find(folded(key));
    if (found == values_by_key.end()) return std::nullopt;
    return found->second;
}

void ConfigOptionDependency::add_option_dependency(size_t dependent_index, size_t source_index,
                                                   std::vector<OptionValue>& match_values) {
    dependents[source_index].insert(dependent_index);
    // Kept by dependent alone, so a later call for the same dependent replaces its list.
    matches[dependent_index] = match_values;
}

// Dependents whose condition fails are returned too, with false, so that the caller can undo an
// earlier state. A source without dependents gives an empty map.
std::unordered_map<size_t, bool> ConfigOptionDependency::check_option_dependencies(size_t source_index,
                                                                                   OptionValue value) const {
    std::unordered_map<size_t, bool> result;
    auto found = dependents.find(source_index);
    if (found == dependents.end()) {
        return result;
    }
    for (size_t dependent : found->second) {
        bool holds = false;
        auto m = matches.find(dependent);
        if (m != matches.end()) {
            for (const OptionValue& candidate : m->second) {
                if (candidate == value) {
                    holds = true;
                    break;
                }
            }
        }
        result[dependent] = holds;
    }
    return result;
}

}  // namespace zadove::config
