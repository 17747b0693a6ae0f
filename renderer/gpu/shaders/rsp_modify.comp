#version 460
// The game's own screen coordinates for modified vertices: each
// modification is an index word (twice the vertex, plus one for depth) and
// a value.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

layout(push_constant) uniform RSPModifyCB { uint modifyCount; } cb;

layout(set = 0, binding = 1) uniform usamplerBuffer srcModifyPos;
layout(set = 0, binding = 2, std430) buffer ScreenPosBuffer { vec4 screenPos[]; };

int signed16(uint bits) { return int(bits << 16) >> 16; }

void main() {
    uint m = gl_GlobalInvocationID.x;
    if (m >= cb.modifyCount) return;
    uint where = texelFetch(srcModifyPos, int(2u * m)).r;
    uint value = texelFetch(srcModifyPos, int(2u * m + 1u)).r;
    uint vertex = where >> 1;
    if ((where & 1u) == 0u) {
        // X and Y in quarter pixels.
        screenPos[vertex].xy = vec2(signed16(value >> 16), signed16(value & 0xFFFFu)) / 4.0;
    } else {
        screenPos[vertex].z = float(int(value)) / 65536.0;
    }
}
