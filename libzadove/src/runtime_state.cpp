// The small pieces of state that describe the running game, read by the
// ROM, save and PI code.
#include <mutex>
#include <optional>

#include "zadove/zadove.h"

namespace {
zadove::SaveType save_type = zadove::SaveType::None;
std::mutex current_game_mutex;
std::optional<std::u8string> current_game;
}  // namespace

namespace zadove {

SaveType get_save_type() { return save_type; }
void set_save_type(SaveType type) { save_type = type; }
bool eeprom_allowed() {
    return save_type == SaveType::Eeprom4k || save_type == SaveType::Eeprom16k || save_type == SaveType::Any;
}
bool sram_allowed() { return save_type == SaveType::Sram || save_type == SaveType::Any; }
bool flashram_allowed() { return save_type == SaveType::Flashram || save_type == SaveType::Any; }

void set_current_game_id(const std::u8string& game_id) {
    std::lock_guard lock(current_game_mutex);
    current_game = game_id;
}
std::u8string current_game_id() {
    std::lock_guard lock(current_game_mutex);
    return current_game.value();
}

}  // namespace zadove
