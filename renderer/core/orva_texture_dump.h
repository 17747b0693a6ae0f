// Texture dumps for pack authors: the JSON forms of the tile and texture
// image records that a dump's description files hold.
#pragma once

#include <nlohmann/json.hpp>

#include "orva_records.h"

namespace Orva {

// Every key is read with a default of 0 when it is missing.
void to_json(nlohmann::json& j, const LoadTile& tile);
void from_json(const nlohmann::json& j, LoadTile& tile);
void to_json(nlohmann::json& j, const LoadTexture& texture);
void from_json(const nlohmann::json& j, LoadTexture& texture);
// "Tile", "Block" or "TLUT"; a value outside them is written as "Tile".
void to_json(nlohmann::json& j, const LoadOperation::Type& type);

}  // namespace Orva
