/*
 * Keeps a set of typed options in memory, loads their values from a JSON file and writes them
 * back. The schema holds the options by index and `storage` the applied values by id; with staged
 * edits, `temp_storage` holds values being edited until a save or an apply copies them over.
 * Options have to be added before loading or setting, since load_config walks the schema and the
 * setters ignore unknown ids. A new value is stored, then passed to the option's callback, then
 * used to hide or disable dependent options. Each write first reads back the file it is about to
 * replace.
 */
#include "zadove/config.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "didurarizod/end.h"
#include "didurarizod/printed.h"
#include "safe_file/read_file.h"
#include "safe_file/safe_file.h"
#include "zadove/version.h"

namespace zadove::config {

namespace fs = std::filesystem;

namespace {

// Builds the document like the library's own parser, refusing one nested
// deeper than kMaxJsonDepth: copying or writing a value recurses once per
// level, and a file nested a hundred thousand deep would overflow the stack.
class BoundedDomParser : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<json>;
    // The `false` turns off the base's exceptions, so a syntax error ends the parse with a false
    // result and its text is left in `why`.
    explicit BoundedDomParser(json& root) : Base(root, false) {}

    bool start_object(std::size_t elements) { return enter() && Base::start_object(elements); }
    bool end_object() {
        // Matches a level that enter() let in: a refused one stops the parse, so its end is not
        // reported.
        depth--;
        return Base::end_object();
    }
    bool start_array(std::size_t elements) { return enter() && Base::start_array(elements); }
    bool end_array() {
        depth--;
        return Base::end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        // "[json.exception.parse_error.101] parse error at line 1, ...":
        // the message reads on from the file's name, without the id.
        const std::string text = error.what();
        // In the example the search stops at the bracket after 101, and adding 2 skips the bracket
        // and the space. A message without that mark is kept whole.
        const size_t id_end = text.find("] ");
        why = id_end == std::string::npos ? text : text.substr(id_end + 2);
        return Base::parse_error(position, token, error);
    }

    // Tells parse_one_json which message to give, as a refused level and a syntax error both end
    // the parse with false. `why` stays empty in the first case.
    bool too_deep = false;
    std::string why;

private:
    // Counts the level before testing it: exactly kMaxJsonDepth nested levels pass, and one more
    // is refused before the base builds a value for it.
    bool enter() {
        too_deep = ++depth > kMaxJsonDepth;
        return !too_deep;
    }
    size_t depth = 0;
};

// One value of the text; whatever follows it is not examined. One that is
// wrong marks `file` Broken with why; one that could not be looked at (no
// memory) marks it failed, so that the file is kept.
bool parse_one_json(const std::string& text, json& out, safe_file::ReadOutcome& file) {
    try {
        json value;
        // Declared after `value`, so it is destroyed before `value` on every way out, the throwing
        // ones included.
        const ReleasedJson released(value);
        BoundedDomParser parser(value);
        if (!json::sax_parse(text, &parser, json::input_format_t::json, false)) {
            file.mark_broken(parser.too_deep
                                 ? "is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels; it is not read"
                                 : "cannot be parsed (" + parser.why + ")");
            return false;
        }
        // `out` is assigned only after a full parse; on failure the caller's document keeps what
        // it held.
        out = std::move(value);
        return true;
    } catch (const json::exception& error) {
        // Takes library exceptions that do not pass through parse_error; they too mean bad
        // content, so the file is marked the same way.
        file.mark_broken(std::string("cannot be parsed (") + error.what() + ")");
        return false;
    } catch (const std::bad_alloc&) {
        file.mark_failed(ENOMEM);
        return false;
    }
}

// The file under a name as it is about to be rewritten, read and parsed
// as at start; its text in `read` when it is sound.
safe_file::OpenFile read_back(const fs::path& path, uint64_t limit, std::string* read = nullptr) {
    safe_file::OpenFile file = safe_file::open_file(path, limit);
    std::string text;
    json ignored;
    const ReleasedJson released(ignored);
    // The parse marks its verdict on `file` itself, so the returned status covers both the reading
    // and the syntax.
    if (safe_file::read_all(file, text)) parse_one_json(text, ignored, file);
    if (read != nullptr && file) *read = std::move(text);
    return file;
}

// Asks for the exact alternative, with no conversion: a uint32_t given for a Number option fails,
// and std::monostate fits only None.
bool value_matches_type(const OptionValue& value, ConfigOptionType type) {
    switch (type) {
        case ConfigOptionType::None:
            return std::holds_alternative<std::monostate>(value);
        case ConfigOptionType::Enum:
            return std::holds_alternative<uint32_t>(value);
        case ConfigOptionType::Number:
            return std::holds_alternative<double>(value);
        case ConfigOptionType::String:
            return std::holds_alternative<std::string>(value);
        case ConfigOptionType::Bool:
            return std::holds_alternative<bool>(value);
    }
    return false;
}

}  // namespace

fs::path get_path_to_config(bool is_mod_config) {
    fs::path root = zadove::get_config_path();
    return is_mod_config ? root / "mod_config" : root;
}

// Puts `text` under `path` and returns true also when the file held that text already. On false,
// `why` gets the reason if the caller passed a string; on true it is left alone.
bool write_file_with_backup(const fs::path& path, const std::string& text, uint64_t limit, safe_file::UserFile kind,
                            std::string* why) {
    // A main file that does not parse now (mistyped by hand since the
    // start) was not read, so what is written now was made up without it:
    // it goes by its kind's row, as at start, and never takes the place of
    // a backup that does parse.
    std::string now;
    const safe_file::OpenFile current = read_back(path, limit, &now);
    // A file that holds the text already is not written again (a start
    // that changed nothing leaves mods.json as it was, backup and all).
    if (current && now == text) return true;
    // Ok is replaced and Missing is created without further questions. Any other status goes
    // through handle_read, whose may_rewrite() decides whether the write goes on.
    if (current.status != safe_file::ReadStatus::Ok && current.status != safe_file::ReadStatus::Missing) {
        const safe_file::HandledRead handled = safe_file::handle_read(kind, path, current);
        didurarizod::error_handling::say_line(
            didurarizod::printed("[config] %s %s", path.c_str(), handled.note.c_str()));
        if (!handled.may_rewrite()) {
            // No write was made: no errno says why, the file's own words do.
            if (why != nullptr) *why = "the file under its name " + handled.note;
            return false;
        }
    }
    safe_file::Options options;
    // Soundness is judged by the same read, limit and parse as the main file got above. `now` is a
    // path in here and hides the string of that name.
    options.is_sound = [limit](const fs::path& now) { return bool(read_back(now, limit)); };
    if (safe_file::write(path, text, options)) return true;
    // errno has to be read straight after the failed write, before another call can change it.
    if (why != nullptr) *why = safe_file::why_write_failed(errno);
    return false;
}

// Empties a document from the innermost containers outward, so that each clear() meets only
// children that are already empty. Arrays and objects stay what they were, but hold nothing; other
// values are left alone. It recurses once per level, so it relies on the depth limit that parsing
// keeps.
void release_json(json& document) noexcept {
    if (document.is_array()) {
        // The type was tested just above, so get_ptr gives the stored container itself and not
        // null.
        json::array_t& array = *document.get_ptr<json::array_t*>();
        for (json& element : array) release_json(element);
        array.clear();
    } else if (document.is_object()) {
        json::object_t& object = *document.get_ptr<json::object_t*>();
        for (auto& member : object) release_json(member.second);
        object.clear();
    }
}

bool dump_json(const json& document, std::string& out) {
    try {
        // The strict handler throws on text that is not valid UTF-8. One such string thus makes
        // the whole dump fail, and `out` keeps its old content.
        out = document.dump(4, ' ', false, json::error_handler_t::strict);
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

// Passes parse_one_json along as the step that judges the bytes, so a text that is read but does
// not parse is marked on the same outcome as a read error, and `out` is filled only from one that
// parses.
zadove::StoredRead read_json_with_backup(const fs::path& path, json& out, uint64_t limit, safe_file::UserFile kind,
                                         std::string_view tag, std::string_view fallback) {
    return zadove::read_stored_file(
        path, limit, kind, tag, fallback,
        [&out](std::string& bytes, safe_file::ReadOutcome& file) { parse_one_json(bytes, out, file); });
}

// Makes a mod config, which get_json_config wraps with ids and versions. set_id gives it the id
// and the file name that loading and saving use.
Config::Config() : name("Mod Config"), is_mod_config(true) {}

Config::Config(std::string name_, std::string id_, bool staged_edits_)
    : name(std::move(name_)), id(std::move(id_)), staged_edits(staged_edits_), is_mod_config(false) {
    // Built from the member, because `id_` has been moved from by now. An id of "general" gives
    // "general.json".
    file_name = id + ".json";
}

// Keeps the id and the file name in step. A file saved earlier under the old name is not moved.
void Config::set_id(const std::string& new_id) {
    id = new_id;
    file_name = new_id + ".json";
}

// Written into the file for mod configs only; load_config makes no comparison with it.
void Config::set_mod_version(const std::string& version) { mod_version = version; }

void Config::set_directory(const fs::path& dir) { directory = dir; }

fs::path Config::get_config_file_path() const {
    // A directory that was set replaces the whole default path, the mod_config folder included.
    fs::path dir = directory.empty() ? get_path_to_config(is_mod_config) : directory;
    return dir / file_name;
}

// Returns null for an unknown id. The pointer leads into schema.options, so do not hold it across
// add_option, which may move the options.
const ConfigOption* Config::find_option(const std::string& option_id) const {
    auto it = schema.options_by_id.find(option_id);
    if (it == schema.options_by_id.end()) {
        return nullptr;
    }
    return &schema.options[it->second];
}

// Gives the option its index, which then serves as its key for callbacks, dependencies and the
// hidden and disabled sets; the order of schema.options must therefore not change. Adding an id
// twice keeps both entries, with the id leading to the later one and its value reset to the new
// default.
void Config::add_option(const ConfigOption& option) {
    schema.options.push_back(option);
    // Taken after the push, so the third option added gets index 2.
    schema.options_by_id[option.id] = schema.options.size() - 1;
    OptionValue value = option_default_value(option);
    // The entry has to exist from the start, because set_option_value ignores an id that has none.
    storage.values[option.id] = value;
    if (staged_edits) {
        temp_storage.values[option.id] = value;
    }
}

// `default_value` is compared with the `value` of the choices; it is not a position in the list.
void Config::add_enum_option(const std::string& option_id, const std::string& option_name,
                             const std::string& description, const std::vector<ConfigOptionEnumOption>& choices,
                             uint32_t default_value, bool hidden) {
    add_option(ConfigOption{option_id, option_name, description, hidden, ConfigOptionType::Enum,
                            ConfigOptionEnum{choices, default_value}});
}

void Config::add_number_option(const std::string& option_id, const std::string& option_name,
                               const std::string& description, double min, double max, double step, int precision,
                               bool percent, double default_value, bool hidden) {
    add_option(ConfigOption{option_id, option_name, description, hidden, ConfigOptionType::Number,
                            ConfigOptionNumber{min, max, step, precision, percent, default_value}});
}

void Config::add_percent_number_option(const std::string& option_id, const std::string& option_name,
                                       const std::string& description, double default_value, bool hidden) {
    // Runs from 0 to 100 rather than 0 to 1. With precision 0 the value is saved as an integer, so
    // 62.5 is written as 62.
    add_number_option(option_id, option_name, description, 0.0, 100.0, 1.0, 0, true, default_value, hidden);
}

void Config::add_string_option(const std::string& option_id, const std::string& option_name,
                               const std::string& description, const std::string& default_value, bool hidden) {
    add_option(ConfigOption{option_id, option_name, description, hidden, ConfigOptionType::String,
                            ConfigOptionString{default_value}});
}

void Config::add_bool_option(const std::string& option_id, const std::string& option_name,
                             const std::string& description, bool default_value, bool hidden) {
    add_option(ConfigOption{option_id, option_name, description, hidden, ConfigOptionType::Bool,
                            ConfigOptionBool{default_value}});
}

bool Config::has_option(const std::string& option_id) const { return schema.options_by_id.contains(option_id); }

// Throws for an unknown id, where the setters return without a word. The reference is subject to
// the same limit as find_option's pointer.
const ConfigOption& Config::get_option(const std::string& option_id) const {
    const ConfigOption* option = find_option(option_id);
    if (!option) {
        throw std::out_of_range("Option ID not found: " + option_id);
    }
    return *option;
}

const ConfigOption& Config::get_option(size_t index) const {
    if (!valid_index(index)) {
        throw std::out_of_range("Option index out of range: " + std::to_string(index));
    }
    return schema.options[index];
}

OptionValue Config::get_option_default_value(const std::string& option_id) const {
    const ConfigOption* option = find_option(option_id);
    return option ? option_default_value(*option) : OptionValue{};
}

// Falls back to the option's default when `from` has no entry, and to an empty OptionValue when
// the id is unknown. `from` gains no entry by being asked.
OptionValue Config::get_option_value_from_storage(const std::string& option_id, const ConfigStorage& from) const {
    auto it = from.values.find(option_id);
    if (it != from.values.end()) {
        return it->second;
    }
    return get_option_default_value(option_id);
}

OptionValue Config::get_option_value(const std::string& option_id) const {
    return get_option_value_from_storage(option_id, storage);
}

// add_option and load_config fill `temp_storage` only with staged edits; where it has no entry,
// the option's default comes back.
OptionValue Config::get_temp_option_value(const std::string& option_id) const {
    return get_option_value_from_storage(option_id, temp_storage);
}

// The path of every single edit. The value is stored first, the callback runs next and the
// dependencies come last, so a callback that asks for the option already sees the new value.
// Unknown ids and values of the wrong type leave everything as it was, and the caller is not told.
void Config::set_option_value(const std::string& option_id, OptionValue value) {
    ConfigStorage& target = active_storage();
    auto entry = target.values.find(option_id);
    auto index = schema.options_by_id.find(option_id);
    if (entry == target.values.end() || index == schema.options_by_id.end()) {
        return;
    }
    // A value of another type than the option's would be written as garbage
    // or not at all; refuse it rather than guess a conversion.
    if (!value_matches_type(value, schema.options[index->second].type)) {
        return;
    }
    // Copied before the overwrite, as the callback is given both values.
    OptionValue old_value = entry->second;
    entry->second = value;
    if (staged_edits) {
        // A staged edit is only compared with the applied value here. The callback hears Temporary
        // now, and Applied once the value is applied or saved.
        determine_changed_option(option_id);
        try_call_option_change_callback(option_id, value, old_value, OptionChangeContext::Temporary);
    } else {
        try_call_option_change_callback(option_id, value, old_value, OptionChangeContext::Applied);
    }
    derive_option_dependencies(index->second);
}

// Like set_option_value, but also queues a Value note in pending_updates, whether or not the value
// changed.
void Config::update_option_value(const std::string& option_id, OptionValue value) {
    auto index = schema.options_by_id.find(option_id);
    if (index == schema.options_by_id.end()) {
        return;
    }
    size_t option_index = index->second;
    set_option_value(option_id, std::move(value));
    report_config_option_update(option_index, ConfigOptionUpdateType::Value);
}

// Copies one staged value into `storage`. It needs staged edits, since without an entry in
// `temp_storage` the default would be applied. It leaves modified_options to its callers: the
// overload by id erases one index, save_config clears the set.
void Config::apply_option_value(const ConfigOption& option) {
    OptionValue old_value = get_option_value_from_storage(option.id, storage);
    OptionValue new_value = get_option_value_from_storage(option.id, temp_storage);
    storage.values[option.id] = new_value;
    try_call_option_change_callback(option.id, new_value, old_value, OptionChangeContext::Applied);
}

void Config::apply_option_value(const std::string& option_id) {
    auto index = schema.options_by_id.find(option_id);
    if (index == schema.options_by_id.end()) {
        return;
    }
    size_t option_index = index->second;
    apply_option_value(schema.options[option_index]);
    modified_options.erase(option_index);
}

void Config::revert_temp_config() {
    if (!staged_edits) {
        return;
    }
    // Once the staged values equal the applied ones, no option counts as modified.
    modified_options.clear();
    for (size_t i = 0; i < schema.options.size(); ++i) {
        const std::string& option_id = schema.options[i].id;
        OptionValue old_value = get_option_value_from_storage(option_id, temp_storage);
        OptionValue new_value = get_option_value_from_storage(option_id, storage);
        temp_storage.values[option_id] = new_value;
        // Options whose staged value was the same as the applied one cause no call, as equal
        // values are skipped for Temporary.
        try_call_option_change_callback(option_id, new_value, old_value, OptionChangeContext::Temporary);
    }
    for (size_t i = 0; i < schema.options.size(); ++i) {
        report_config_option_update(i, ConfigOptionUpdateType::Value);
    }
    // Hidden and disabled states were worked out from the staged values, so they are derived again
    // now that all of these are back.
    derive_all_config_option_dependencies();
}

// Compares the two stores instead of recording that an edit took place. With 5 applied, staging 7
// marks the option and staging 5 again takes the mark away.
void Config::determine_changed_option(const std::string& option_id) {
    auto index = schema.options_by_id.find(option_id);
    if (index == schema.options_by_id.end()) {
        return;
    }
    if (get_option_value_from_storage(option_id, temp_storage) != get_option_value_from_storage(option_id, storage)) {
        modified_options.insert(index->second);
    } else {
        modified_options.erase(index->second);
    }
}

// One callback per option: a second one replaces the first. The option has to be added before, and
// the callback has to be set before load_config to hear of the load.
void Config::add_option_change_callback(const std::string& option_id, OptionChangeCallback callback) {
    auto index = schema.options_by_id.find(option_id);
    if (index == schema.options_by_id.end()) {
        return;
    }
    change_callbacks[index->second] = std::move(callback);
}

void Config::try_call_option_change_callback(const std::string& option_id, OptionValue new_value, OptionValue old_value,
                                             OptionChangeContext context) {
    auto index = schema.options_by_id.find(option_id);
    if (index == schema.options_by_id.end()) {
        return;
    }
    auto callback = change_callbacks.find(index->second);
    if (callback == change_callbacks.end() || !callback->second) {
        return;
    }
    // load_config passes the same value as new and old. Without the exception for Loaded, no
    // callback would ever hear of a load.
    if (context != OptionChangeContext::Loaded && new_value == old_value) {
        return;
    }
    callback->second(std::move(new_value), std::move(old_value), context);
}

// Keeps one entry per option and appends to it in order of arrival. Value and then Hidden for
// option 3 make a single entry holding both, and a kind reported twice is listed twice.
void Config::report_config_option_update(size_t option_index, ConfigOptionUpdateType type) {
    for (ConfigOptionUpdateContext& entry : pending_updates) {
        if (entry.option_index == option_index) {
            entry.updates.push_back(type);
            return;
        }
    }
    pending_updates.push_back(ConfigOptionUpdateContext{option_index, {type}});
}

// Changes the schema's text in memory only; the saved file holds values, not descriptions.
void Config::update_option_description(const std::string& option_id, const std::string& text) {
    auto index = schema.options_by_id.find(option_id);
    if (index == schema.options_by_id.end()) {
        return;
    }
    schema.options[index->second].description = text;
    report_config_option_update(index->second, ConfigOptionUpdateType::Description);
}

void Config::update_option_enum_details(const std::string& option_id, const std::string& text) {
    auto index = schema.options_by_id.find(option_id);
    if (index == schema.options_by_id.end()) {
        return;
    }
    enum_details[index->second] = text;
    report_config_option_update(index->second, ConfigOptionUpdateType::EnumDetails);
}

// No details and empty details look the same to the caller: an empty string.
std::string Config::get_enum_option_details(size_t index) const {
    auto it = enum_details.find(index);
    return it == enum_details.end() ? std::string{} : it->second;
}

// Marks a single choice and leaves the stored value alone, even if that choice is the current one.
// A note is queued on each call for a known id, also when the mark was already as asked.
void Config::update_enum_option_disabled(const std::string& option_id, uint32_t value, bool disabled) {
    auto index = schema.options_by_id.find(option_id);
    if (index == schema.options_by_id.end()) {
        return;
    }
    auto& values = disabled_enum_values[index->second];
    if (disabled) {
        values.insert(value);
    } else {
        values.erase(value);
    }
    report_config_option_update(index->second, ConfigOptionUpdateType::EnumDisabled);
}

bool Config::get_enum_option_disabled(size_t index, uint32_t value) const {
    auto it = disabled_enum_values.find(index);
    return it != disabled_enum_values.end() && it->second.contains(value);
}

void Config::update_option_hidden(size_t index, bool hidden) {
    // An option hidden by its schema stays hidden whatever is asked here; hidden_options holds
    // only what was hidden at run time.
    if (!valid_index(index) || schema.options[index].hidden) {
        return;
    }
    // insert().second and the erase count tell whether the set really changed, so asking for the
    // same state twice queues one note at most.
    bool changed = hidden ? hidden_options.insert(index).second : hidden_options.erase(index) > 0;
    if (changed) {
        report_config_option_update(index, ConfigOptionUpdateType::Hidden);
    }
}

void Config::update_option_hidden(const std::string& option_id, bool hidden) {
    auto index = schema.options_by_id.find(option_id);
    if (index != schema.options_by_id.end()) {
        update_option_hidden(index->second, hidden);
    }
}

void Config::update_option_disabled(size_t index, bool disabled) {
    if (!valid_index(index)) {
        return;
    }
    bool changed = disabled ? disabled_options.insert(index).second : disabled_options.erase(index) > 0;
    if (changed) {
        report_config_option_update(index, ConfigOptionUpdateType::Disabled);
    }
}

void Config::update_option_disabled(const std::string& option_id, bool disabled) {
    auto index = schema.options_by_id.find(option_id);
    if (index != schema.options_by_id.end()) {
        update_option_disabled(index->second, disabled);
    }
}

bool Config::is_config_option_hidden(size_t index) const {
    if (!valid_index(index)) {
        return false;
    }
    return schema.options[index].hidden || hidden_options.contains(index);
}

// Needs no range check: an index outside the schema is refused by update_option_disabled and so is
// not found here.
bool Config::is_config_option_disabled(size_t index) const { return disabled_options.contains(index); }

// Disables the dependent option while the source option holds one of `match_values`. Both must
// have been added already, as their ids become indexes here. The rule takes effect when the source
// is next set or all dependencies are derived, not at once.
void Config::add_option_disable_dependency(const std::string& dependent_id, const std::string& source_id,
                                           std::vector<OptionValue>& match_values) {
    auto dependent = schema.options_by_id.find(dependent_id);
    auto source = schema.options_by_id.find(source_id);
    if (dependent == schema.options_by_id.end() || source == schema.options_by_id.end()) {
        return;
    }
    schema.disable_dependencies.add_option_dependency(dependent->second, source->second, match_values);
}

// The same for hiding. It is kept apart from the disable rules, so one option can have a different
// condition for each.
void Config::add_option_hidden_dependency(const std::string& dependent_id, const std::string& source_id,
                                          std::vector<OptionValue>& match_values) {
    auto dependent = schema.options_by_id.find(dependent_id);
    auto source = schema.options_by_id.find(source_id);
    if (dependent == schema.options_by_id.end() || source == schema.options_by_id.end()) {
        return;
    }
    schema.hidden_dependencies.add_option_dependency(dependent->second, source->second, match_values);
}

void Config::derive_option_dependencies(size_t source_index) {
    if (!valid_index(source_index)) {
        return;
    }
    // Reads the store that edits go to, so with staged edits the dependents follow a value before
    // it is applied.
    OptionValue value = get_option_value_from_storage(schema.options[source_index].id, active_storage());
    // Both answers are passed on: true disables, and false enables again once the source has left
    // the matching values. Only states change here, never values, so one option's dependents set
    // off no further round.
    for (auto [dependent, holds] : schema.disable_dependencies.check_option_dependencies(source_index, value)) {
        update_option_disabled(dependent, holds);
    }
    for (auto [dependent, holds] : schema.hidden_dependencies.check_option_dependencies(source_index, value)) {
        update_option_hidden(dependent, holds);
    }
}

void Config::derive_all_config_option_dependencies() {
    for (size_t i = 0; i < schema.options.size(); ++i) {
        derive_option_dependencies(i);
    }
}

// Builds the saved form from `storage` alone, so staged values have to be applied first, as
// save_config does. With no members to write the result is null rather than an empty object, and
// load_config accepts that too.
json Config::get_storage_json() const {
    json result;
    for (const ConfigOption& option : schema.options) {
        OptionValue value = get_option_value_from_storage(option.id, storage);
        // A custom writer gets the value as stored, ahead of the type check below.
        if (auto writer = json_writers.find(option.id); writer != json_writers.end() && writer->second) {
            result[option.id] = writer->second(value);
            continue;
        }
        // A custom reader's result is stored without a type check, so a value of another type can
        // arrive here; the default is written in its place.
        if (!value_matches_type(value, option.type)) {
            value = option_default_value(option);
        }
        switch (option.type) {
            case ConfigOptionType::Enum: {
                const auto* details = std::get_if<ConfigOptionEnum>(&option.details);
                const auto* chosen = std::get_if<uint32_t>(&value);
                if (details && chosen) {
                    auto choice = details->find_option_from_value(*chosen);
                    // Choices are saved by key, not by number. A value that no choice has is left
                    // out, and a missing member loads as the default.
                    if (choice != details->options.end()) {
                        result[option.id] = choice->key;
                    }
                }
                break;
            }
            case ConfigOptionType::Number: {
                const auto* details = std::get_if<ConfigOptionNumber>(&option.details);
                const auto* number = std::get_if<double>(&value);
                if (details && number) {
                    // With precision 0 the fraction is cut and the range held to 32 bits: 3.7 is
                    // written as 3, and 3e9 as 2147483647.
                    if (details->precision == 0) {
                        result[option.id] = saturate_to_int32(*number);
                    } else {
                        // The library dumps NaN and infinity as null, which is not a number on the
                        // next load and so gives the default.
                        result[option.id] = *number;
                    }
                }
                break;
            }
            case ConfigOptionType::String:
                if (const auto* text = std::get_if<std::string>(&value)) {
                    result[option.id] = *text;
                }
                break;
            case ConfigOptionType::Bool:
                if (const auto* flag = std::get_if<bool>(&value)) {
                    result[option.id] = *flag;
                }
                break;
            case ConfigOptionType::None:
                break;
        }
    }
    return result;
}

// Mod configs keep their values under "storage", beside the id and versions; others have them at
// the top level. get_config_storage_root undoes this on load, so the two must change together.
json Config::get_json_config() const {
    if (!is_mod_config) {
        return get_storage_json();
    }
    json document = json::object();
    document["mod_id"] = id;
    document["mod_version"] = mod_version;
    document["zadove_version"] = zadove::get_project_version().to_string();
    document["storage"] = get_storage_json();
    return document;
}

json* Config::get_config_storage_root(json* document) const {
    if (!is_mod_config) {
        return document;
    }
    // Indexing by key throws on an array or a plain value, so those are refused first. A null
    // document becomes an object on the next line, and a missing "storage" is added as null, which
    // load_config reads as no values set.
    if (!document->is_object() && !document->is_null()) {
        return nullptr;
    }
    return &(*document)["storage"];
}

// Returns false both for a document that cannot be turned into text and for a write that failed.
bool Config::write_config_json(const fs::path& path, const json& document) {
    std::string text;
    if (!dump_json(document, text)) {
        return false;
    }
    return write_file_with_backup(path, text);
}

bool Config::save_config_json(const json& document) const {
    // A file that could not be read stays as it was for the whole run.
    bool result = !file_kept && write_config_json(get_config_file_path(), document);
    // Runs after each attempt, also when the file was kept or the write failed; only the return
    // value tells these apart.
    if (on_save) {
        on_save();
    }
    return result;
}

// Applies every staged value before building the document, which reads only `storage`. The values
// stay applied even if the write then fails.
bool Config::save_config() {
    if (staged_edits) {
        for (const ConfigOption& option : schema.options) {
            apply_option_value(option);
        }
        modified_options.clear();
    }
    return save_config_json(get_json_config());
}

// Returns false only when a document was read and then refused, by the validator or for its shape.
// A file that gave no document counts as loaded, with the values already in memory.
bool Config::load_config(const ConfigValidator& validator) {
    json document;
    const zadove::StoredRead stored =
        read_json_with_backup(get_config_file_path(), document, kMaxConfigFileSize,
                              safe_file::UserFile::ModConfiguration, "[config]", "the defaults are used");
    // Has to be set before the save_config below, because save_config_json tests it.
    file_kept = stored.keep_file;
    if (!stored.read) {
        // `storage` was not touched, so it still holds the defaults if nothing was set since the
        // options were added. The staged copy is brought back to it.
        if (staged_edits) {
            revert_temp_config();
        }
        // A config that is not a mod's gets its file written right away; a mod's waits for a save.
        if (!is_mod_config && !file_kept) {
            save_config();
        }
        derive_all_config_option_dependencies();
        pending_updates.clear();
        loaded = true;
        return true;
    }
    // A refusal here or below leaves both stores and `loaded` as they were.
    if (validator && !validator(document)) {
        return false;
    }
    json* root = get_config_storage_root(&document);
    if (!root || (!root->is_object() && !root->is_null())) {
        return false;
    }
    for (const ConfigOption& option : schema.options) {
        // Stays null when the file has no such member, which the parser below turns into the
        // default.
        json member;
        if (root->is_object()) {
            auto found = root->find(option.id);
            if (found != root->end()) {
                member = *found;
            }
        }
        OptionValue value = parse_config_option_json_value(member, option);
        storage.values[option.id] = value;
        if (staged_edits) {
            temp_storage.values[option.id] = value;
        }
        try_call_option_change_callback(option.id, value, value, OptionChangeContext::Loaded);
    }
    derive_all_config_option_dependencies();
    // Cleared after the derivation, which queues Hidden and Disabled notes of its own; loading
    // leaves no notes behind.
    pending_updates.clear();
    loaded = true;
    // Runs last, so it finds the values, the states and `loaded` complete.
    if (on_load) {
        on_load();
    }
    return true;
}

OptionValue Config::parse_config_option_json_value(const json& member, const ConfigOption& option) const {
    // A custom reader is also asked for a missing member, which it sees as null, so it has to cope
    // with that.
    if (auto reader = json_readers.find(option.id); reader != json_readers.end() && reader->second) {
        return reader->second(member);
    }
    // Without a custom reader, a member of the wrong JSON type or an unknown enum key gives the
    // option's default, so one bad entry does not spoil the rest.
    switch (option.type) {
        case ConfigOptionType::Enum: {
            const auto* details = std::get_if<ConfigOptionEnum>(&option.details);
            if (details && member.is_string()) {
                auto choice = details->find_option_from_string(member.get<std::string>());
                if (choice != details->options.end()) {
                    return choice->value;
                }
            }
            return option_default_value(option);
        }
        case ConfigOptionType::Number:
            // Integers pass as well: 5 in the file is loaded as 5.0.
            if (member.is_number()) {
                return member.get<double>();
            }
            return option_default_value(option);
        case ConfigOptionType::String:
            if (member.is_string()) {
                return member.get<std::string>();
            }
            return option_default_value(option);
        case ConfigOptionType::Bool:
            // Only JSON true and false count; the string "true" gives the default.
            if (member.is_boolean()) {
                return member.get<bool>();
            }
            return option_default_value(option);
        case ConfigOptionType::None:
            break;
    }
    return std::monostate{};
}

}  // namespace zadove::config
