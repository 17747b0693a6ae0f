// The JSON form of the vector types presets store: an array of the
// components in the order x, y, z (, w), each read and written as a preset
// float (orva_preset_values.h): any number or boolean in, a finite
// floating-point number out.
// The conversions live in the namespaces of their types, where the JSON
// library looks for them, so a preset assigns, reads and reads-with-default
// a vector key like any other value.
#pragma once

#include <hlslpp/hlslpp.h>
#include <nlohmann/json.hpp>

#include "orva_interop.h"

namespace hlslpp {

void to_json(nlohmann::json& j, const float3& v);
void from_json(const nlohmann::json& j, float3& v);
void to_json(nlohmann::json& j, const float4& v);
void from_json(const nlohmann::json& j, float4& v);

}  // namespace hlslpp

namespace interop {

void to_json(nlohmann::json& j, const float3& v);
void from_json(const nlohmann::json& j, float3& v);
void to_json(nlohmann::json& j, const float4& v);
void from_json(const nlohmann::json& j, float4& v);

}  // namespace interop
