#version 460
// Puts a lit picture together from its layers: the diffuse colour under
// the direct and indirect light, the reflection and refraction added by
// their own alpha, and the transparent layer over it all. The seventh
// layer carries the emitted light.
layout(set = 0, binding = 0) uniform sampler linearClamp;
layout(set = 0, binding = 1) uniform texture2D gDiffuse;
layout(set = 0, binding = 2) uniform texture2D gDirectLight;
layout(set = 0, binding = 3) uniform texture2D gIndirectLight;
layout(set = 0, binding = 4) uniform texture2D gReflection;
layout(set = 0, binding = 5) uniform texture2D gRefraction;
layout(set = 0, binding = 6) uniform texture2D gTransparent;
layout(set = 0, binding = 7) uniform texture2D gEmission;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 pixelColor;

vec4 layer(texture2D t) { return texture(sampler2D(t, linearClamp), inUV); }

void main() {
    const vec4 diffuse = layer(gDiffuse);
    vec3 color = diffuse.rgb * (layer(gDirectLight).rgb + layer(gIndirectLight).rgb) + layer(gEmission).rgb;
    const vec4 refraction = layer(gRefraction);
    color = mix(color, refraction.rgb, refraction.a);
    const vec4 reflection = layer(gReflection);
    color += reflection.rgb * reflection.a;
    const vec4 transparent = layer(gTransparent);
    color = mix(color, transparent.rgb, transparent.a);
    pixelColor = vec4(color, 1.0);
}
