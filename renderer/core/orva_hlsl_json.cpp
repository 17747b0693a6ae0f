#include "orva_hlsl_json.h"

#include <array>
#include <cstddef>

#include "orva_preset_values.h"

namespace {

// Each component is stored as soon as it is read: a bad element leaves the
// ones before it set, and its error (not an array, too short, not a number)
// is the JSON library's. Elements past the last component are not looked at.
template <typename Vector, size_t N>
void readComponents(const nlohmann::json& j, Vector& v, const std::array<float Vector::*, N>& components) {
    for (size_t i = 0; i < N; i++) v.*components[i] = Orva::presetFloat(j.at(i));
}

template <typename Vector, size_t N>
void writeComponents(nlohmann::json& j, const Vector& v, const std::array<float Vector::*, N>& components) {
    nlohmann::json array = nlohmann::json::array();
    for (size_t i = 0; i < N; i++) array.push_back(Orva::presetFloatJson(v.*components[i]));
    j = std::move(array);
}

template <typename Vector>
constexpr std::array<float Vector::*, 3> kXyz = {&Vector::x, &Vector::y, &Vector::z};
template <typename Vector>
constexpr std::array<float Vector::*, 4> kXyzw = {&Vector::x, &Vector::y, &Vector::z, &Vector::w};

}  // namespace

namespace hlslpp {

void to_json(nlohmann::json& j, const float3& v) { writeComponents(j, v, kXyz<float3>); }
void from_json(const nlohmann::json& j, float3& v) { readComponents(j, v, kXyz<float3>); }
void to_json(nlohmann::json& j, const float4& v) { writeComponents(j, v, kXyzw<float4>); }
void from_json(const nlohmann::json& j, float4& v) { readComponents(j, v, kXyzw<float4>); }

}  // namespace hlslpp

namespace interop {

void to_json(nlohmann::json& j, const float3& v) { writeComponents(j, v, kXyz<float3>); }
void from_json(const nlohmann::json& j, float3& v) { readComponents(j, v, kXyz<float3>); }
void to_json(nlohmann::json& j, const float4& v) { writeComponents(j, v, kXyzw<float4>); }
void from_json(const nlohmann::json& j, float4& v) { readComponents(j, v, kXyzw<float4>); }

}  // namespace interop
