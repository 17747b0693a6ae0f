// Keyed reads and writes of the values the light, scene and material presets
// store: floats, unsigned bit masks and the three- and four-component
// vectors (their array form is orva_hlsl_json.h's, built on these floats).
// A missing key reads as the default given; a present key of the wrong kind
// is the JSON library's type error.
#pragma once

#include <cstdint>
#include <string>

#include <hlslpp/hlslpp.h>
#include <nlohmann/json.hpp>

#include "orva_hlsl_json.h"

namespace Orva {

// Any number or a boolean (true reads 1), narrowed to the nearest float; a
// value beyond the float range reads as the largest float of its sign, so
// that what is read can be written and read again.
float presetFloat(const nlohmann::json& value);
float presetFloat(const nlohmann::json& object, const char* key, float missing);

// The low 32 bits of an integer: a floating-point value is truncated toward
// zero first. `booleans` says whether true and false read as 1 and 0 or
// are a type error.
uint32_t presetLowWord(const nlohmann::json& value, bool booleans);
uint32_t presetLowWord(const nlohmann::json& object, const char* key, uint32_t missing, bool booleans);

// The key's value, or null when it is missing; the library's type error
// when `object` is not an object.
const nlohmann::json* presetKey(const nlohmann::json& object, const char* key);

template <typename Vector>
Vector presetVector(const nlohmann::json& object, const char* key, const Vector& missing) {
    Vector vector = missing;
    if (const nlohmann::json* value = presetKey(object, key)) {
        value->get_to(vector);
    }
    return vector;
}

// Floats are written widened to double. A value that is not finite (which
// JSON cannot hold, and the library would write as null, making the file
// unreadable) is written as the nearest finite one: the largest float of
// its sign, 0 for NaN.
double presetFloatJson(float value);

}  // namespace Orva
