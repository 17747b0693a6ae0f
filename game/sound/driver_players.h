// The audio driver's sequence players as the sound layer sees them: whether
// a player or one of its channels is running, and its channel records.
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/audio_driver.h"
#include "game/records/sequence_player.h"

namespace game::sound {

constexpr uint32_t player_record(uint32_t player) {
    return AudioDriverState::players.at(AudioDriverState::kAddress, player);
}

// Players past the driver's three are never running.
inline bool player_enabled(const Frame& f, uint32_t player) {
    return player < static_cast<uint32_t>(MusicPlayer::kCount) &&
           (f.get(player_record(player), MusicPlayer::flags) & MusicPlayer::kEnabled) != 0;
}

// The player's channel record n (0 where the player has none).
inline uint32_t player_channel(const Frame& f, uint32_t player, uint32_t n) {
    return f.get(player_record(player), MusicPlayer::channels[n]);
}

}  // namespace game::sound
