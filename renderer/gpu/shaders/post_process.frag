#version 460
#extension GL_EXT_samplerless_texture_functions : require
// The picture brought to the screen's range: exposed for the measured mean
// luminance (kept between the two bounds), the glow layer added, and
// tone-mapped; opaque over what was there.
layout(set = 0, binding = 0) uniform PostProcessCB {
    float targetLuminance;
    float minExposure;
    float maxExposure;
    float glowStrength;
} cb;
layout(set = 0, binding = 1) uniform texture2D gScene;
layout(set = 0, binding = 2) uniform texture2D gLuminance;
layout(set = 0, binding = 3) uniform texture2D gGlow;
layout(set = 0, binding = 4) uniform sampler linearClamp;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 pixelColor;

void main() {
    const float measured = max(texelFetch(gLuminance, ivec2(0), 0).r, 1e-4);
    const float exposure = clamp(cb.targetLuminance / measured, cb.minExposure, cb.maxExposure);
    vec3 color = texture(sampler2D(gScene, linearClamp), inUV).rgb * exposure;
    color += texture(sampler2D(gGlow, linearClamp), inUV).rgb * cb.glowStrength;
    // Reinhard on the luminance, so that hues keep their balance.
    const float luminance = dot(color, vec3(0.2126, 0.7152, 0.0722));
    color *= luminance > 0.0 ? (luminance / (1.0 + luminance)) / luminance : 1.0;
    pixelColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
