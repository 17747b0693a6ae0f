/*
 * Turns JSON values into floats and 32-bit words, and floats back into JSON numbers. The keyed
 * overloads look the key up through presetKey, return the fallback when it is absent and hand a
 * present value to the unkeyed overload.
 */
#include "orva_preset_values.h"

#include <cmath>
#include <limits>
#include <string>

namespace Orva {

const nlohmann::json* presetKey(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        // Raised by hand because the library's find() on a non-object just reports nothing found,
        // which would pass a wrong kind off as a missing key.
        throw nlohmann::json::type_error::create(306, std::string("cannot use value() with ") + object.type_name(),
                                                 &object);
    }
    const auto found = object.find(key);
    // The pointer leads into the caller's object and is good only while that object lives
    // unchanged.
    return found == object.end() ? nullptr : &*found;
}

float presetFloat(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0f : 0.0f;
    // The library's type error for anything but a number.
    const double number = value.get<double>();
    // Converting a double beyond the float range is undefined, so it is clamped first: 1e39 reads
    // as about 3.4e38.
    constexpr double largest = std::numeric_limits<float>::max();
    if (number > largest) return std::numeric_limits<float>::max();
    if (number < -largest) return -std::numeric_limits<float>::max();
    return float(number);
}

float presetFloat(const nlohmann::json& object, const char* key, float missing) {
    const nlohmann::json* value = presetKey(object, key);
    return value == nullptr ? missing : presetFloat(*value);
}

uint32_t presetLowWord(const nlohmann::json& value, bool booleans) {
    switch (value.type()) {
        case nlohmann::json::value_t::number_unsigned:
            return uint32_t(value.get<uint64_t>());
        case nlohmann::json::value_t::number_integer:
            // Negative integers wrap: -1 gives 0xFFFFFFFF.
            return uint32_t(uint64_t(value.get<int64_t>()));
        case nlohmann::json::value_t::number_float: {
            // The low 32 bits of the truncated value, for every finite value
            // (a cast of a double past the 64-bit range would be undefined).
            const double wrapped = std::fmod(std::trunc(value.get<double>()), 4294967296.0);
            // 4294967297.0 leaves 1, and -1.5 is cut to -1 and gives 0xFFFFFFFF.
            return uint32_t(int64_t(wrapped));
        }
        case nlohmann::json::value_t::boolean:
            if (booleans) return value.get<bool>() ? 1u : 0u;
            throw nlohmann::json::type_error::create(302, "type must be number, but is boolean", &value);
        default:
            // The library's type error for a value that is not a number.
            return uint32_t(value.get<uint64_t>());
    }
}

uint32_t presetLowWord(const nlohmann::json& object, const char* key, uint32_t missing, bool booleans) {
    const nlohmann::json* value = presetKey(object, key);
    return value == nullptr ? missing : presetLowWord(*value, booleans);
}

double presetFloatJson(float value) {
    if (std::isnan(value)) return 0.0;
    if (std::isinf(value)) return value > 0.0f ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    return double(value);
}

}  // namespace Orva
