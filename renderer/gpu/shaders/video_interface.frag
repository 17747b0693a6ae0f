#version 460
// Draws the VI picture of a render target into the window: the viewport
// covers the picture, uv runs across it. The regular program samples with
// the bound sampler; the pixel program keeps each texel sharp and blends
// only across the one window pixel where two texels meet.
layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 1) uniform texture2D sourceTexture;
layout(set = 0, binding = 2) uniform sampler sourceSampler;

layout(push_constant) uniform VideoInterfaceCB {
    // The picture in the texture's texels, and the texture's own size.
    vec2 pictureSize;
    vec2 textureSize;
    float gamma;
    float crtStrength;
    // The picture in framebuffer pixels: the rows the scanlines follow.
    vec2 framebufferSize;
} vi;

void main() {
    vec2 texel = inUV * vi.pictureSize;
#if defined(PIXEL_SCALING)
    const vec2 windowPerTexel = 1.0 / max(fwidth(texel), vec2(1e-6));
    const vec2 base = floor(texel);
    const vec2 offset = fract(texel) - 0.5;
    const vec2 region = max(0.5 - 0.5 / windowPerTexel, vec2(0.0));
    texel = base + 0.5 + (offset - clamp(offset, -region, region)) * windowPerTexel;
#endif
    // The picture has one level; inside a block the snapped coordinate has
    // no derivative to pick a level by.
    vec3 color = textureLod(sampler2D(sourceTexture, sourceSampler), texel / vi.textureSize, 0.0).rgb;
    if (vi.gamma != 1.0) color = pow(max(color, vec3(0.0)), vec3(vi.gamma));
    // Window rows a console line covers.
    const float linePosition = inUV.y * vi.framebufferSize.y;
    const float rowsPerLine = 1.0 / max(fwidth(linePosition), 1e-6);
    if (vi.crtStrength > 0.0) {
        // Dark gaps between the console's lines, as deep as asked: a cosine
        // across the line, lit at its centre.
        const float line = fract(linePosition);
        float phase = line - 0.5;
        if (rowsPerLine < 3.0) {
            // At two rows a line both rows sit on the cosine's zero
            // crossings and come out alike. Below three rows the row that
            // holds the line's centre stays lit and the one above it is as
            // dark as the gap at three rows; a row to itself keeps the line.
            const float rows = max(floor(rowsPerLine + 0.5), 1.0);
            phase = (min(floor(line * rows), rows - 1.0) - floor(rows * 0.5)) / 3.0;
        }
        const float scan = 0.5 + 0.5 * cos(6.28318530718 * phase);
        color *= mix(1.0, scan, clamp(vi.crtStrength, 0.0, 1.0));
    }
    outColor = vec4(color, 1.0);
}
