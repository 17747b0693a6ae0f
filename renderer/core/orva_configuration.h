// The renderer's three settings records. Only the user configuration is
// stored (in "orva.json"); the emulator and enhancement switches live for
// one run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>

#include <nlohmann/json_fwd.hpp>

namespace Orva {

struct UserConfiguration {
    enum class GraphicsAPI : int32_t { D3D12, Vulkan, Metal, Automatic };
    enum class Resolution : int32_t { Original, WindowIntegerScale, Manual };
    enum class Antialiasing : int32_t { None, MSAA2X, MSAA4X, MSAA8X };
    enum class Filtering : int32_t { Nearest, Linear, AntiAliasedPixelScaling };
    enum class AspectRatio : int32_t { Original, Expand, Manual };
    enum class Upscale2D : int32_t { Original, ScaledOnly, All };
    enum class RefreshRate : int32_t { Original, Display, Manual };
    enum class InternalColorFormat : int32_t { Standard, High, Automatic };
    enum class HardwareResolve : int32_t { Disabled, Enabled, Automatic };

    GraphicsAPI graphicsAPI = GraphicsAPI::Automatic;
    Resolution resolution = Resolution::WindowIntegerScale;
    // 0 double, 1 triple buffering of the swap chain.
    int32_t displayBuffering = 0;
    Antialiasing antialiasing = Antialiasing::None;
    double resolutionMultiplier = 2.0;
    int32_t downsampleMultiplier = 2;
    Filtering filtering = Filtering::Linear;
    AspectRatio aspectRatio = AspectRatio::Original;
    // 16/9 as the 32-bit float it has always been stored from.
    double aspectTarget = double(16.0f / 9.0f);
    AspectRatio extAspectRatio = AspectRatio::Original;
    double extAspectTarget = double(16.0f / 9.0f);
    Upscale2D upscale2D = Upscale2D::ScaledOnly;
    bool threePointFiltering = true;
    RefreshRate refreshRate = RefreshRate::Original;
    int32_t refreshRateTarget = 60;
    InternalColorFormat internalColorFormat = InternalColorFormat::Automatic;
    HardwareResolve hardwareResolve = HardwareResolve::Automatic;
    bool idleWorkActive = true;
    bool developerMode = false;

    // Clamps every field into its range in place.
    void validate();
    uint32_t msaaSampleCount() const { return msaaSampleCount(antialiasing); }
    // 2, 4 or 8 for the multisampled values, 1 for any other.
    static uint32_t msaaSampleCount(Antialiasing antialiasing);
    static bool isGraphicsAPISupported(GraphicsAPI api);
    static GraphicsAPI resolveGraphicsAPI(GraphicsAPI api);

    bool operator==(const UserConfiguration&) const = default;
};

struct EmulatorConfiguration {
    // Dithering.
    bool postBlendNoise = true;
    bool postBlendNoiseNegative = false;
    // Framebuffer emulation: render each frame back into RDRAM, and make
    // framebuffer tile copies on the GPU.
    bool renderToRAM = true;
    bool copyWithGPU = true;
};

struct EnhancementConfiguration {
    enum class PresentationMode : int32_t { Console, SkipBuffering, PresentEarly };

    bool reinterpretationFixULS = true;
    PresentationMode presentationMode = PresentationMode::SkipBuffering;
    bool removeBlackBorders = true;
    // Strength of the VI's CRT filter, 0 (off) to 1; the shell sets it from
    // its own setting.
    float crtStrength = 0.0f;
    // "Fix LR with Scissor".
    bool fixRectLR = true;
    // Branch commands always branch.
    bool forceBranch = false;
    bool fixBilerpMismatch = true;
    // S2DEX backgrounds drawn as one rectangle when a replacement or a
    // framebuffer copy covers them.
    bool framebufferFastPath = true;
    bool scaleLOD = false;
};

void to_json(nlohmann::json& j, const UserConfiguration& config);
// Throws the JSON library's errors on a value of the wrong type.
void from_json(const nlohmann::json& j, UserConfiguration& config);

struct ConfigurationJSON {
    // The record under "configuration", keys ascending, indented by 4.
    static bool write(const UserConfiguration& config, std::ostream& stream);
    // Any error resets `config` to the defaults, with one message.
    static bool read(UserConfiguration& config, std::istream& stream);

    // Unreadable: the file could not be used and may be written over (it
    // was moved aside, or held nothing: a link loop). Kept: it is left as it
    // is and must not be written over in this run (it could not be read for
    // a reason not its own, or could not be moved aside).
    enum class LoadResult { Loaded, Missing, Unreadable, Kept };
    // Reads and validates `config` from the file at `path`, by the row of
    // the renderer's configuration in safe_file/file_rules.h. A missing file
    // leaves `config` as it is; otherwise a file that cannot be used leaves
    // the validated defaults in `config`, and one line on standard error
    // names the file, why and what became of it.
    static LoadResult load(const std::filesystem::path& path, UserConfiguration& config);
    // Rewrites the file crash-safely: a temporary file, the previous
    // readable file kept as ".bak", one rename.
    static bool save(const std::filesystem::path& path, const UserConfiguration& config);
};

}  // namespace Orva
