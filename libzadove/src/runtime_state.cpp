// The small pieces of state that describe the running game, read by the
// ROM, save and PI code.
#include <mutex>
#include <optional>

#include "didurarizod/runtime_state.h"
#include "zadove/mod_facade.h"
#include "zadove/start.h"
#include "zadove/zadove.h"

namespace {
zadove::SaveType save_type = zadove::SaveType::None;
// Guards current_game and current_game_mode_id, which start_game changes together. It is not
// recursive, so code that runs under it must not call back into the functions here that take it.
std::mutex current_game_mutex;
// Empty until a game is set or started, and again after forget_current_game.
std::optional<std::u8string> current_game;
std::string current_game_mode_id;
}  // namespace

namespace zadove {

SaveType get_save_type() { return save_type; }
void set_save_type(SaveType type) { save_type = type; }
// SaveType::Any passes this check and the two below; None fails all three.
bool eeprom_allowed() {
    return save_type == SaveType::Eeprom4k || save_type == SaveType::Eeprom16k || save_type == SaveType::Any;
}
bool sram_allowed() { return save_type == SaveType::Sram || save_type == SaveType::Any; }
bool flashram_allowed() { return save_type == SaveType::Flashram || save_type == SaveType::Any; }

void set_current_game_id(const std::u8string& game_id) {
    std::lock_guard lock(current_game_mutex);
    current_game = game_id;
}
// Throws std::bad_optional_access while no game is set. The copy is made under the lock.
std::u8string current_game_id() {
    std::lock_guard lock(current_game_mutex);
    return current_game.value();
}

std::string current_mod_game_id() {
    std::lock_guard lock(current_game_mutex);
    const GameEntry* entry = find_game(current_game.value());
    return entry != nullptr ? entry->mod_game_id : std::string();
}

// The lock order is the selection's lock before the mod context's.
void start_game(const std::u8string& game_id, const std::string& game_mode_id) {
    std::lock_guard lock(current_game_mutex);
    current_game_mode_id = game_mode_id;
    current_game = game_id;
    // Stored after the id and mode: a woken thread that asks for either waits for the lock, then
    // sees the new game.
    didurarizod::game_status.store(static_cast<int32_t>(didurarizod::GameStatus::Running));
    didurarizod::game_status.notify_all();
    std::lock_guard mods_lock(mods::context_mutex());
    mods::context().set_latest_game_mode_id(game_mode_id);
}

// The mode id stays, so selected_game_mode_id still returns the last one started.
void forget_current_game() {
    std::lock_guard lock(current_game_mutex);
    current_game.reset();
}

std::string selected_game_mode_id() {
    std::lock_guard lock(current_game_mutex);
    return current_game_mode_id;
}

}  // namespace zadove
