#version 460
// One triangle that covers the viewport: vertices (-1,-1), (3,-1), (-1,3).
// uv runs 0..1 across the viewport.
layout(location = 0) out vec2 outUV;
void main() {
    const vec2 uv = vec2((gl_VertexIndex << 1) & 2, gl_VertexIndex & 2);
    outUV = uv;
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
