/*
 * Puts one process-wide mod context behind free functions, so callers never have to find it or
 * lock it themselves. The usual call takes the one mutex, runs the matching method of the context
 * and hands the result back by value; the start-up code and the end writer's callbacks use the
 * context directly. Setters that lead to a write on disk first ask whether changes are still
 * accepted and return at once if not. initialize_mods comes before scan_mods, since it sets the
 * path of mods.json, which scan_mods loads after opening the mods.
 */
#include "zadove/mod_facade.h"

#include <cstdio>

#include "didurarizod/end.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/printed.h"
#include "didurarizod/refusals.h"

#include "zadove/version.h"
#include "zadoveiler/context.h"

namespace zadove::mods {

namespace {

// Built on first use, so that it exists before any static initialiser of
// another file reaches it. What its saving thread holds is written by the
// end's writer (added by initialize_mods) when the program ends, which from
// then on is always through the end (the console memory refused is a stop
// too); the context's destructor writes it only in a process that ends
// through exit() (tools, tests), where nobody tells what it could not write.
struct Facade {
    // Declared before ctx, so it is constructed first and destroyed last: the mutex still exists
    // while the context's destructor runs.
    std::mutex mutex;
    ModContext ctx;
};

Facade& facade() {
    // A function-local static is initialised once even if several threads arrive together; the
    // later ones wait until the constructor is done.
    static Facade f;
    return f;
}

// Runs f on the context with the mutex held. The plain auto return type makes the result a value,
// and it is built before the guard is released, so a string or vector is copied out under the
// lock.
template <class F>
auto locked(F&& f) {
    // std::mutex is not recursive: a callable passed in here must not call another function of
    // this facade that locks, or the thread would wait for itself.
    std::lock_guard<std::mutex> lock(facade().mutex);
    return f(facade().ctx);
}

// A change that asks the mods' writer for a write of mods.json or of a
// mod's options: after a crash it is not made, in memory or on disk.
bool change_refused() {
    // True means that the setter must return before it touches the context.
    return didurarizod::error_handling::refused_after_a_crash(didurarizod::error_handling::Refused::ModsChange);
}

}  // namespace

// Neither accessor locks. Code that takes the context this way and needs to exclude the facade's
// calls has to hold context_mutex() itself.
ModContext& context() { return facade().ctx; }
std::mutex& context_mutex() { return facade().mutex; }

// Takes no lock, so scan_mods can call it from inside its locked callable.
std::filesystem::path get_mods_directory() { return zadove::get_config_path() / "mods"; }

void initialize_mods() {
    VexonZadove::live_zadoveiler_init();
    const std::filesystem::path config = zadove::get_config_path();
    // A data folder that cannot hold them (read-only, or a file in their
    // place) costs the mods, not the game: warn and go on without them.
    auto make_folder = [](const std::filesystem::path& folder, const char* what) {
        // create_directories returns false for a folder that already exists and leaves ec clear,
        // so ec is tested and not the return value. With the error_code overload a file system
        // error does not throw.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            didurarizod::error_handling::say_line(didurarizod::printed("[WARN] Could not create the %s folder %s: %s",
                                                                       what, folder.c_str(), ec.message().c_str()));
        }
    };
    make_folder(config / "mods", "mods");
    make_folder(config / "mod_config", "mod configuration");
    // Set even if a folder could not be made above, because the mods' failure must not stop the
    // start.
    context().set_mods_config_path(config / "mods.json");
    context().set_mod_config_directory(config / "mod_config");
    // Not under the mods' lock: a thread held with it must not hold the end.
    static didurarizod::error_handling::end_writer_handle mods_writer;
    // The callbacks capture nothing and look the context up when they run. The handle is static
    // because it has to outlive this call. The deadline is passed through unchanged, so the
    // context decides how much it can still write in that time.
    didurarizod::error_handling::add_end_writer(
        mods_writer,
        {.begin = [] { context().begin_last_write(); },
         .finish = [](std::chrono::steady_clock::time_point deadline) { return context().finish_last_write(deadline); },
         .writing = [] { return context().files_on_their_way(); },
         .writes_several = [] { return context().several_on_their_way(); },
         .thread = [] { return context().saving_thread_id(); }});
}

// Opens the mods folder under the lock, then reports the failures from its own copy of the list
// with the lock released, so printing holds up no other thread. One mod that fails does not keep
// the rest from being reported or the configuration from being loaded.
void scan_mods() {
    std::vector<ModOpenErrorDetails> failures =
        locked([](ModContext& c) { return c.scan_mod_folder(get_mods_directory()); });
    for (const ModOpenErrorDetails& f : failures) {
        // Nothing is wrong with a mod for this game: the game loads none.
        if (f.error == ModOpenError::NoModGameId) {
            std::printf(
                "Mod %s is for this game (%s), which registers no mod game id, so no mod's code or patches "
                "are loaded.\n",
                f.mod_path.string().c_str(), f.error_param.c_str());
            continue;
        }
        // The parameter is put in brackets only if there is one: a duplicate with the parameter
        // "abc" ends in "Duplicate mod found (abc)", without it in "Duplicate mod found".
        const std::string why = f.error_param.empty() ? std::string() : " (" + f.error_param + ")";
        std::printf("Error opening mod %s: %s%s\n", f.mod_path.string().c_str(), error_to_string(f.error).c_str(),
                    why.c_str());
    }
    std::fflush(stdout);
    // Comes after the scan, so the saved settings are read when the mods in the folder have
    // already been opened.
    context().load_mods_config();
}

std::string deprecation_status_to_message(DeprecationStatus status) {
    // Switches on the number, so the cases must stay in step with the enumerators' values. Zero
    // and values above 3 get the general text.
    switch (static_cast<uint32_t>(status)) {
        case 1:
            return "This mod has already been integrated into the game";
        case 2:
            return "This version of the mod is known to cause issues. Please update it";
        case 3:
            return "This mod is known to cause issues. Please uninstall it";
        default:
            return "Reason is unknown";
    }
}

// The span is handed on as a view; nothing is copied at this level.
void register_embedded_mod(const std::string& mod_id, std::span<const uint8_t> bytes) {
    locked([&](ModContext& c) { c.register_embedded_mod(mod_id, bytes); });
}
void register_deprecated_mod(const std::string& mod_id, DeprecationStatus status, const Version& version) {
    locked([&](ModContext& c) { c.register_deprecated_mod(mod_id, status, version); });
}
// Holds the mutex for the whole of the closing, so a locking call from another thread waits until
// it is done.
void close_mods() {
    locked([](ModContext& c) { c.close_mods(); });
}
ModContentTypeId register_mod_content_type(const ModContentType& type) {
    return locked([&](ModContext& c) { return c.register_content_type(type); });
}
// The content type ids are those returned by register_mod_content_type, so the content types are
// registered first.
bool register_mod_container_type(const std::string& extension, const std::vector<ModContentTypeId>& content_types,
                                 bool requires_manifest) {
    return locked(
        [&](ModContext& c) { return c.register_container_type(extension, content_types, requires_manifest); });
}
std::string get_mod_display_name(size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_display_name(mod_index); });
}
std::filesystem::path get_mod_path(size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_path(mod_index); });
}
std::pair<std::string, std::string> get_mod_import_info(size_t mod_index, size_t import_index) {
    return locked([&](ModContext& c) { return c.get_mod_import_info(mod_index, import_index); });
}
DependencyStatus is_dependency_met(size_t mod_index, const std::string& dependency_id) {
    return locked([&](ModContext& c) { return c.is_dependency_met(mod_index, dependency_id); });
}
// The check comes before the lock, so a refused change never waits for the mutex. The caller gets
// no sign of the refusal, as nothing is returned.
void enable_mod(const std::string& mod_id, bool enabled) {
    if (change_refused()) return;
    locked([&](ModContext& c) { c.enable_mod(mod_id, enabled, true); });
}
bool is_mod_enabled(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.is_mod_enabled(mod_id); });
}
bool is_mod_auto_enabled(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.is_mod_auto_enabled(mod_id); });
}
bool is_mod_deprecated(const std::string& mod_id, const Version& version) {
    return locked([&](ModContext& c) { return c.is_mod_deprecated(mod_id, version); });
}
DeprecationStatus get_mod_deprecation_status(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_mod_deprecation_status(mod_id); });
}
Version get_mod_deprecation_version(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_mod_deprecation_version(mod_id); });
}
// Does not use locked, whose by-value return would copy the schema and leave the returned
// reference bound to a temporary. The thumbnail getter below takes the lock by hand for the same
// reason.
const zadove::config::ConfigSchema& get_mod_config_schema(const std::string& mod_id) {
    std::lock_guard<std::mutex> lock(facade().mutex);
    return facade().ctx.get_mod_config_schema(mod_id);
}
// A pointer can pass through locked, since only the pointer is copied and it still leads to the
// context's own object.
zadove::config::Config* get_mod_config(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_mod_config(mod_id); });
}
const std::vector<char>& get_mod_thumbnail(const std::string& mod_id) {
    std::lock_guard<std::mutex> lock(facade().mutex);
    return facade().ctx.get_mod_thumbnail(mod_id);
}
void set_mod_config_value(size_t mod_index, const std::string& option_id, const ConfigValueVariant& value) {
    if (change_refused()) return;
    locked([&](ModContext& c) { c.set_mod_config_value(mod_index, option_id, value); });
}
void set_mod_config_value(const std::string& mod_id, const std::string& option_id, const ConfigValueVariant& value) {
    if (change_refused()) return;
    locked([&](ModContext& c) { c.set_mod_config_value(mod_id, option_id, value); });
}
ConfigValueVariant get_mod_config_value(size_t mod_index, const std::string& option_id) {
    return locked([&](ModContext& c) { return c.get_mod_config_value(mod_index, option_id); });
}
ConfigValueVariant get_mod_config_value(const std::string& mod_id, const std::string& option_id) {
    return locked([&](ModContext& c) { return c.get_mod_config_value(mod_id, option_id); });
}
std::string get_latest_game_mode_id() {
    return locked([](ModContext& c) { return c.get_latest_game_mode_id(); });
}
void set_latest_game_mode_id(const std::string& mod_game_mode_id) {
    if (change_refused()) return;
    locked([&](ModContext& c) { c.set_latest_game_mode_id(mod_game_mode_id); });
}
std::string get_mod_id_from_filename(const std::filesystem::path& filename) {
    return locked([&](ModContext& c) { return c.get_mod_id_from_filename(filename); });
}
std::filesystem::path get_mod_filename(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_mod_filename(mod_id); });
}
size_t get_mod_order_index(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_mod_order_index(mod_id); });
}
size_t get_mod_order_index(size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_order_index(mod_index); });
}
std::optional<ModDetails> get_details_for_mod(const std::string& mod_id) {
    return locked([&](ModContext& c) { return c.get_details_for_mod(mod_id); });
}
// The whole vector is built under one lock, so the list belongs to a single state of the context
// and not to a mix of two.
std::vector<ModDetails> get_all_mod_details(const std::string& mod_game_id) {
    return locked([&](ModContext& c) { return c.get_all_mod_details(mod_game_id); });
}
size_t game_mode_count(const std::string& mod_game_id, bool include_disabled) {
    return locked([&](ModContext& c) { return c.game_mode_count(mod_game_id, include_disabled); });
}
Version get_mod_version(size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_version(mod_index); });
}
std::string get_mod_id(size_t mod_index) {
    return locked([&](ModContext& c) { return c.get_mod_id(mod_index); });
}
// A mod's place in the order is a change like an option's value and passes the same check.
void set_mod_index(const std::string& mod_game_id, const std::string& mod_id, size_t index) {
    if (change_refused()) return;
    locked([&](ModContext& c) { c.set_mod_index(mod_game_id, mod_id, index); });
}

}  // namespace zadove::mods
