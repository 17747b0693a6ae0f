/*
 * Defines the types through which a renderer drives a GPU without naming a graphics API. Control
 * starts at RenderInterface, which makes a RenderDevice; the device makes resources, pipelines,
 * descriptor sets and queues, and a queue makes command lists and swap chains. Work is recorded
 * into a command list between begin() and end(), submitted with executeCommandLists(), and ordered
 * by semaphores between GPU steps and by a fence toward the CPU. Description records hold raw
 * pointers to arrays and objects they do not own, so what they point to has to live until the call
 * that reads them returns. The builder classes near the end own such arrays for descriptor sets
 * and pipeline layouts, and RenderDescriptorSetBase pairs a set with its builder.
 */
#pragma once
// kiln: the renderer's render hardware interface.
//
// Plain description records with defaults and abstract device, queue,
// command-list and resource classes. The renderer holds only these types;
// kiln::CreateVulkanInterface (kiln_vulkan.h) is the one place that names a
// backend. Every object a create operation returns is owned by the caller
// and must be destroyed before the object that created it. A creation that
// fails on the GPU side still returns an object; isValid() tells.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Declared here rather than included, so users of this header need no SDL headers. That works
// because the window is passed around by pointer alone.
struct SDL_Window;

namespace kiln {

// ---------------------------------------------------------------- formats

enum class RenderFormat : uint32_t {
    // Zero, so a value-initialised array such as renderTargetFormat below reads as UNKNOWN in
    // every slot. The later enumerators count on from here without explicit values, so inserting
    // one shifts all that follow.
    UNKNOWN = 0,
    R32G32B32A32_TYPELESS,
    R32G32B32A32_FLOAT,
    R32G32B32A32_UINT,
    R32G32B32A32_SINT,
    R32G32B32_TYPELESS,
    R32G32B32_FLOAT,
    R32G32B32_UINT,
    R32G32B32_SINT,
    R16G16B16A16_TYPELESS,
    R16G16B16A16_FLOAT,
    R16G16B16A16_UNORM,
    R16G16B16A16_UINT,
    R16G16B16A16_SNORM,
    R16G16B16A16_SINT,
    R32G32_TYPELESS,
    R32G32_FLOAT,
    R32G32_UINT,
    R32G32_SINT,
    R8G8B8A8_TYPELESS,
    R8G8B8A8_UNORM,
    R8G8B8A8_UINT,
    R8G8B8A8_SNORM,
    R8G8B8A8_SINT,
    B8G8R8A8_UNORM,
    R16G16_TYPELESS,
    R16G16_FLOAT,
    R16G16_UNORM,
    R16G16_UINT,
    R16G16_SNORM,
    R16G16_SINT,
    R32_TYPELESS,
    // The depth formats are not adjacent: this one is 32, D32_FLOAT_S8_UINT is 33 and D16_UNORM is
    // 44, with colour formats between. A test for depth therefore has to name them and cannot be
    // one range comparison.
    D32_FLOAT,
    D32_FLOAT_S8_UINT,
    R32_FLOAT,
    R32_UINT,
    R32_SINT,
    R8G8_TYPELESS,
    R8G8_UNORM,
    R8G8_UINT,
    R8G8_SNORM,
    R8G8_SINT,
    R16_TYPELESS,
    R16_FLOAT,
    D16_UNORM,
    R16_UNORM,
    R16_UINT,
    R16_SNORM,
    R16_SINT,
    R8_TYPELESS,
    R8_UNORM,
    R8_UINT,
    R8_SNORM,
    R8_SINT,
    // From here to the end, codes 54 to 74, the formats store blocks of 4x4 texels. BC1 and BC4
    // take 8 bytes a block, the others 16. A 256x256 BC1 image is 64x64 blocks, so 64 * 64 * 8 =
    // 32768 bytes; multiplying the texel count by the byte size would give sixteen times too much.
    BC1_TYPELESS,
    BC1_UNORM,
    BC1_UNORM_SRGB,
    BC2_TYPELESS,
    BC2_UNORM,
    BC2_UNORM_SRGB,
    BC3_TYPELESS,
    BC3_UNORM,
    BC3_UNORM_SRGB,
    BC4_TYPELESS,
    BC4_UNORM,
    BC4_SNORM,
    BC5_TYPELESS,
    BC5_UNORM,
    BC5_SNORM,
    BC6H_TYPELESS,
    BC6H_UF16,
    BC6H_SF16,
    BC7_TYPELESS,
    BC7_UNORM,
    BC7_UNORM_SRGB,
};
// Stops the build when a format is added or removed without this number being changed too, a
// reminder to update tables indexed by the code. Swapping two entries leaves the sum intact and is
// not caught.
static_assert(uint32_t(RenderFormat::BC7_UNORM_SRGB) == 74);

// Size of one texel, or of one 4x4 block for the block-compressed formats;
// 1 for UNKNOWN and codes outside the table.
uint32_t formatByteSize(RenderFormat format);
bool isDepthFormat(RenderFormat format);
bool isBlockCompressedFormat(RenderFormat format);

// ----------------------------------------------------------- enumerations
// All 32-bit; 0 means "not set".

enum class RenderTextureLayout : uint32_t {
    UNKNOWN = 0,
    GENERAL,
    SHADER_READ,
    COLOR_WRITE,
    DEPTH_WRITE,
    DEPTH_READ,
    COPY_SOURCE,
    COPY_DEST,
    RESOLVE_SOURCE,
    RESOLVE_DEST,
    // Vulkan requires a swap-chain image to be in the present layout when it is handed to the
    // display, so the last barrier of a frame moves the image here.
    PRESENT,
};

// The interface reports one of these in RenderInterfaceCapabilities::shaderFormat, and
// createShader takes one along with the bytes. The renderer picks which compiled form of a shader
// to load by the reported value.
enum class RenderShaderFormat : uint32_t { UNKNOWN = 0, DXIL = 1, SPIRV = 2, METAL = 3 };

enum class RenderCommandListType : uint32_t { UNKNOWN = 0, DIRECT = 1, COMPUTE = 2, COPY = 3 };

enum class RenderDeviceType : uint32_t { UNKNOWN = 0, INTEGRATED = 1, DISCRETE = 2, VIRTUAL = 3, CPU = 4 };

// Why createDevice gave no device: none fits, the driver had no memory for
// one, or it refused the one chosen for another reason.
enum class RenderDeviceFailure : uint32_t { NONE = 0, NO_DEVICE = 1, OUT_OF_MEMORY = 2, CREATION_FAILED = 3 };

// The kinds differ in who reaches the memory: UPLOAD is written by the CPU and read by the GPU,
// READBACK goes the other way, DEFAULT is meant for the GPU. Ask for GPU_UPLOAD only where
// RenderDeviceCapabilities::gpuUploadHeap is true.
enum class RenderHeapType : uint32_t { UNKNOWN = 0, DEFAULT = 1, UPLOAD = 2, READBACK = 3, GPU_UPLOAD = 4 };

enum class RenderTextureDimension : uint32_t { UNKNOWN = 0, TEXTURE_1D = 1, TEXTURE_2D = 2, TEXTURE_3D = 3 };

enum class RenderTextureViewDimension : uint32_t {
    UNKNOWN = 0,
    TEXTURE_1D = 1,
    TEXTURE_2D = 2,
    TEXTURE_3D = 3,
    TEXTURE_CUBE = 4,
};

// Zero is a real choice here, not an unset state: a default description asks for OPTIMAL, whose
// texel order is up to the driver.
enum class RenderTextureTiling : uint32_t { OPTIMAL = 0, LINEAR = 1 };

// One byte wide, so that the four swizzles of a texture view fill exactly four bytes. IDENTITY
// leaves a channel where it is, whichever channel the field belongs to; ZERO and ONE replace it by
// a constant.
enum class RenderSwizzle : uint8_t { IDENTITY = 0, ZERO, ONE, R, G, B, A };

enum class RenderFilter : uint32_t { UNKNOWN = 0, NEAREST = 1, LINEAR = 2 };
enum class RenderMipmapMode : uint32_t { UNKNOWN = 0, NEAREST = 1, LINEAR = 2 };

enum class RenderTextureAddressMode : uint32_t {
    UNKNOWN = 0,
    WRAP,
    MIRROR,
    CLAMP,
    BORDER,
    MIRROR_ONCE,
};

enum class RenderComparisonFunction : uint32_t {
    UNKNOWN = 0,
    NEVER,
    LESS,
    EQUAL,
    LESS_EQUAL,
    GREATER,
    NOT_EQUAL,
    GREATER_EQUAL,
    ALWAYS,
};

enum class RenderBorderColor : uint32_t { UNKNOWN = 0, TRANSPARENT_BLACK, OPAQUE_BLACK, OPAQUE_WHITE };

// Which shader stages see a sampler. Backends with static samplers in the
// root signature read it; Vulkan makes every sampler visible to all stages.
enum class RenderShaderVisibility : uint32_t { UNKNOWN = 0, ALL, VERTEX, GEOMETRY, PIXEL };

enum class RenderDescriptorRangeType : uint32_t {
    UNKNOWN = 0,
    CONSTANT_BUFFER,
    FORMATTED_BUFFER,
    READ_WRITE_FORMATTED_BUFFER,
    TEXTURE,
    READ_WRITE_TEXTURE,
    SAMPLER,
    STRUCTURED_BUFFER,
    READ_WRITE_STRUCTURED_BUFFER,
    BYTE_ADDRESS_BUFFER,
    READ_WRITE_BYTE_ADDRESS_BUFFER,
    ACCELERATION_STRUCTURE,
};

// The clamping and wrapping forms differ at the ends of the 8-bit range: incrementing 255 gives
// 255 with INCREMENT_AND_CLAMP and 0 with INCREMENT_AND_WRAP; decrementing 0 gives 0 or 255.
enum class RenderStencilOp : uint32_t {
    UNKNOWN = 0,
    KEEP,
    ZERO,
    REPLACE,
    INCREMENT_AND_CLAMP,
    DECREMENT_AND_CLAMP,
    INVERT,
    INCREMENT_AND_WRAP,
    DECREMENT_AND_WRAP,
};

enum class RenderBlend : uint32_t {
    UNKNOWN = 0,
    ZERO,
    ONE,
    SRC_COLOR,
    INV_SRC_COLOR,
    SRC_ALPHA,
    INV_SRC_ALPHA,
    DEST_ALPHA,
    INV_DEST_ALPHA,
    DEST_COLOR,
    INV_DEST_COLOR,
    // For the colour channels the factor is the smaller of source alpha and one minus destination
    // alpha; for alpha it is 1. Source alpha 0.7 over destination alpha 0.6 gives min(0.7, 0.4) =
    // 0.4.
    SRC_ALPHA_SAT,
    BLEND_FACTOR,
    INV_BLEND_FACTOR,
    // The SRC1 factors read a second colour output of the pixel shader (dual-source blending), so
    // the shader has to write that output.
    SRC1_COLOR,
    INV_SRC1_COLOR,
    SRC1_ALPHA,
    INV_SRC1_ALPHA,
};

// SUBTRACT is source minus destination and REV_SUBTRACT destination minus source, after the
// factors are applied. MIN and MAX compare the unscaled values and ignore the factors.
enum class RenderBlendOperation : uint32_t { UNKNOWN = 0, ADD, SUBTRACT, REV_SUBTRACT, MIN, MAX };

enum class RenderLogicOperation : uint32_t {
    UNKNOWN = 0,
    CLEAR,
    SET,
    COPY,
    COPY_INVERTED,
    NOOP,
    INVERT,
    AND,
    NAND,
    OR,
    NOR,
    XOR,
    EQUIV,
    AND_REVERSE,
    AND_INVERTED,
    OR_REVERSE,
    OR_INVERTED,
};

enum class RenderPrimitiveTopology : uint32_t {
    UNKNOWN = 0,
    POINT_LIST,
    LINE_LIST,
    LINE_STRIP,
    TRIANGLE_LIST,
    TRIANGLE_STRIP,
    TRIANGLE_FAN,
};

enum class RenderCullMode : uint32_t { UNKNOWN = 0, NONE, FRONT, BACK };

enum class RenderInputSlotClassification : uint32_t { UNKNOWN = 0, PER_VERTEX_DATA = 1, PER_INSTANCE_DATA = 2 };

enum class RenderTextureCopyType : uint32_t { UNKNOWN = 0, SUBRESOURCE = 1, PLACED_FOOTPRINT = 2 };

enum class RenderResolveMode : uint32_t { UNKNOWN = 0, MIN = 1, AVERAGE = 2, MAX = 3 };

enum class RenderAccelerationStructureType : uint32_t { UNKNOWN = 0, TOP_LEVEL = 1, BOTTOM_LEVEL = 2 };

enum class RenderRaytracingPipelineLibrarySymbolType : uint32_t {
    UNKNOWN = 0,
    RAYGEN,
    MISS,
    CLOSEST_HIT,
    ANY_HIT,
    INTERSECTION,
    CALLABLE,
};

// Bit sets.
namespace RenderBarrierStage {
// Plain integer constants instead of an enum class, so that values combine with | and stay
// uint32_t without casts. GRAPHICS | COPY is 0x5; these sets are what the stages argument of
// RenderCommandList::barriers takes.
constexpr uint32_t NONE = 0x0;
constexpr uint32_t GRAPHICS = 0x1;
constexpr uint32_t COMPUTE = 0x2;
constexpr uint32_t COPY = 0x4;
constexpr uint32_t GRAPHICS_AND_COMPUTE = GRAPHICS | COMPUTE;
constexpr uint32_t ALL = GRAPHICS | COMPUTE | COPY;
}  // namespace RenderBarrierStage

namespace RenderShaderStageFlag {
constexpr uint32_t NONE = 0x0;
constexpr uint32_t VERTEX = 0x1;
constexpr uint32_t GEOMETRY = 0x2;
constexpr uint32_t PIXEL = 0x4;
constexpr uint32_t COMPUTE = 0x8;
constexpr uint32_t RAYGEN = 0x10;
constexpr uint32_t ANY_HIT = 0x20;
constexpr uint32_t CLOSEST_HIT = 0x40;
constexpr uint32_t MISS = 0x80;
constexpr uint32_t INTERSECTION = 0x100;  // no Vulkan counterpart here: dropped
constexpr uint32_t CALLABLE = 0x200;
}  // namespace RenderShaderStageFlag

namespace RenderBufferFlag {
constexpr uint32_t NONE = 0x0;
constexpr uint32_t VERTEX = 0x1;
constexpr uint32_t INDEX = 0x2;
constexpr uint32_t STORAGE = 0x4;
constexpr uint32_t CONSTANT = 0x8;
constexpr uint32_t FORMATTED = 0x10;
// Marks the memory that holds a built structure. The vertex, index and instance data that a build
// reads takes the next flag instead.
constexpr uint32_t ACCELERATION_STRUCTURE = 0x20;
constexpr uint32_t ACCELERATION_STRUCTURE_INPUT = 0x40;
constexpr uint32_t RAW_STORAGE = 0x80;
constexpr uint32_t SHADER_BINDING_TABLE = 0x100;
// Shaders write the buffer (compute outputs). Vulkan expresses it as storage
// usage, typed when the buffer is also FORMATTED.
constexpr uint32_t UNORDERED_ACCESS = 0x200;
}  // namespace RenderBufferFlag

namespace RenderTextureFlag {
constexpr uint32_t NONE = 0x0;
constexpr uint32_t RENDER_TARGET = 0x1;
constexpr uint32_t DEPTH_TARGET = 0x2;
constexpr uint32_t STORAGE = 0x4;
// Vulkan has to know at creation that an image will be viewed as a cube; a cube view over an image
// made without the flag is invalid. A cube also needs six layers, and the factories of
// RenderTextureDesc set arraySize to 1, so the caller raises it to 6.
constexpr uint32_t CUBE = 0x10;
}  // namespace RenderTextureFlag

namespace RenderBufferAccess {
constexpr uint32_t NONE = 0x0;
constexpr uint32_t READ = 0x1;
constexpr uint32_t WRITE = 0x2;
}  // namespace RenderBufferAccess

// ------------------------------------------------------------- classes

class RenderBuffer;
// Named ahead of their definitions because the description records below hold pointers to them and
// the classes refer to one another.
class RenderBufferFormattedView;
class RenderTexture;
class RenderTextureView;
class RenderSampler;
class RenderShader;
class RenderPipeline;
class RenderPipelineLayout;
class RenderDescriptorSet;
class RenderFramebuffer;
class RenderPool;
class RenderAccelerationStructure;
class RenderCommandList;
class RenderCommandQueue;
class RenderCommandFence;
class RenderCommandSemaphore;
class RenderQueryPool;
class RenderSwapChain;
class RenderDevice;
class RenderInterface;

// ------------------------------------------------------- shared records

struct RenderBufferReference {
    // Not owned: the buffer has to outlive the reference. Null is the default and stands for no
    // buffer.
    const RenderBuffer* ref = nullptr;
    uint64_t offset = 0;
    RenderBufferReference() = default;
    // Not explicit, so a plain buffer pointer converts by itself wherever a reference is expected
    // and means offset 0. RenderBuffer::at(256) yields the same record with an offset of 256
    // bytes.
    RenderBufferReference(const RenderBuffer* ref, uint64_t offset = 0) : ref(ref), offset(offset) {}
};

struct RenderRange {
    uint64_t begin = 0;
    uint64_t end = 0;
};

// Stored as edges, unlike RenderViewport, which stores an origin and an extent. The area at x = 10
// with width 100 is left 10, right 110 here, but x 10, width 100 there; the numbers agree only
// when the origin is 0.
struct RenderRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct RenderBox {
    int32_t left = 0, top = 0, front = 0, right = 0, bottom = 0, back = 0;
};

struct RenderViewport {
    // The depth range comes last and has defaults, so a viewport written as {x, y, width, height}
    // covers the full depth range 0 to 1.
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f, minDepth = 0.0f, maxDepth = 1.0f;
};

struct RenderColor {
    // Alpha defaults to 1, so both {} and a colour given as {r, g, b} are opaque.
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

struct RenderVertexBufferView {
    // The view carries no stride. That comes from the RenderInputSlot records, which
    // setVertexBuffers takes along with the views.
    RenderBufferReference buffer;
    uint32_t size = 0;
};

struct RenderIndexBufferView {
    RenderBufferReference buffer;
    uint32_t size = 0;
    RenderFormat format = RenderFormat::UNKNOWN;
};

// Describes how one vertex buffer is stepped through: stride bytes per vertex, or per instance
// with PER_INSTANCE_DATA. Input elements refer to a slot through their slotIndex.
struct RenderInputSlot {
    uint32_t index = 0;
    uint32_t stride = 0;
    RenderInputSlotClassification classification = RenderInputSlotClassification::PER_VERTEX_DATA;
};

struct RenderInputElement {
    // The semantic name and index identify the input for backends that match by semantic; Vulkan
    // matches by location. The string is borrowed and has to stay alive until the pipeline is
    // created.
    const char* semanticName = nullptr;
    uint32_t semanticIndex = 0;
    uint32_t location = 0;
    RenderFormat format = RenderFormat::UNKNOWN;
    uint32_t slotIndex = 0;
    uint32_t alignedByteOffset = 0;
};

struct RenderBufferBarrier {
    RenderBuffer* buffer = nullptr;
    // How the buffer is used after the barrier. The pipeline stages are not part of the record:
    // they are one argument of barriers(), shared by the whole call, so barriers toward different
    // stages go into separate calls.
    uint32_t access = RenderBufferAccess::NONE;
};

// Names only the layout to move to. The layout the texture is in now is not passed, so a backend
// whose API asks for both, as Vulkan does, has to keep track of it.
struct RenderTextureBarrier {
    RenderTexture* texture = nullptr;
    RenderTextureLayout layout = RenderTextureLayout::UNKNOWN;
};

struct RenderBufferStructuredView {
    uint32_t structureByteStride = 0;
    // Counted in elements, not bytes: with a stride of 32, first element 16 starts at byte 16 * 32
    // = 512.
    uint32_t firstElement = 0;
};

struct RenderSpecConstant {
    uint32_t index = 0;
    // The raw 32 bits of the constant, whatever type the shader gives it. A float has to be passed
    // as its bit pattern: 1.0f is 0x3F800000, while assigning 1.0f here would convert it to the
    // integer 1.
    uint32_t value = 0;
};

// -------------------------------------------------- capability records

struct RenderInterfaceCapabilities {
    RenderShaderFormat shaderFormat = RenderShaderFormat::UNKNOWN;
};

struct RenderDeviceCapabilities {
    // A default record claims no optional feature, apart from the few flags further down that
    // default to true, so code that reads it before a device has filled it takes the fallback
    // paths.
    bool geometryShader = false;
    bool raytracing = false;
    bool raytracingStateUpdate = false;
    bool sampleLocations = false;
    bool resolveLayouts = false;
    bool descriptorIndexing = false;
    // Lets shader blocks pack members by their scalar size: an array of three-float vectors then
    // has a stride of 12 bytes instead of 16. CPU structures that mirror such a block have to
    // follow the same rule.
    bool scalarBlockLayout = false;
    // RenderBuffer::getDeviceAddress depends on this feature.
    bool bufferDeviceAddress = false;
    // The MIRROR_ONCE address mode depends on this one: Vulkan has it as an optional feature.
    bool samplerMirrorClampToEdge = false;
    // Goes with enablePresentWait and maxFrameLatency of RenderSwapChainDesc; check it before
    // asking for them.
    bool presentWait = false;
    bool displayTiming = false;
    uint64_t maxTextureSize = 0;
    bool preferHDR = false;
    bool uma = false;
    // Set to constants by the Vulkan backend.
    bool triangleFan = true;       // TRIANGLE_FAN topology is usable
    bool dynamicDepthBias = true;  // setDepthBias works on pipelines that ask for it
    bool gpuUploadHeap = false;    // GPU_UPLOAD buffers are CPU-writable device memory (copy of uma)
    bool resolveRegion = true;     // resolveTextureRegion with an offset and rectangle works
    bool queryPoolReuse = false;   // timestamps survive a pool reset (never in Vulkan)
};

struct RenderDeviceDescription {
    std::string name = "Unknown";
    RenderDeviceType type = RenderDeviceType::UNKNOWN;
    uint32_t vendor = 0;
    // Vulkan leaves the packing of this number to the driver's vendor, so it can be decoded or
    // compared only together with the vendor field above.
    uint64_t driverVersion = 0;
    uint64_t dedicatedVideoMemory = 0;
};

// ------------------------------------------------------------ resources

struct RenderBufferDesc {
    uint64_t size = 0;
    RenderHeapType heapType = RenderHeapType::DEFAULT;
    uint32_t flags = RenderBufferFlag::NONE;
    bool committed = false;

    // The three factories fill the record by position, so their braces depend on the order of the
    // members above. Each one fixes the heap type and leaves committed false.
    static RenderBufferDesc DefaultBuffer(uint64_t size, uint32_t flags = RenderBufferFlag::NONE) {
        return {size, RenderHeapType::DEFAULT, flags, false};
    }
    static RenderBufferDesc UploadBuffer(uint64_t size, uint32_t flags = RenderBufferFlag::NONE) {
        return {size, RenderHeapType::UPLOAD, flags, false};
    }
    static RenderBufferDesc ReadbackBuffer(uint64_t size, uint32_t flags = RenderBufferFlag::NONE) {
        return {size, RenderHeapType::READBACK, flags, false};
    }
};

struct RenderMultisampling {
    struct Location {
        int8_t x = 0, y = 0;  // sixteenths of a pixel, -8 to 7
    };
    // One sample means no multisampling. With a higher count, and sampleLocationsEnabled set, the
    // first sampleCount entries below place the samples.
    uint32_t sampleCount = 1;
    // Offsets run from the pixel's centre, while Vulkan measures from its corner as a fraction,
    // which is offset / 16 + 0.5: -8 becomes 0.0, 0 becomes 0.5 and 4 becomes 0.75.
    Location sampleLocations[16] = {};
    bool sampleLocationsEnabled = false;
};
// 4 bytes of count, 16 two-byte locations and a bool padded to 4 make 40. A change of field type
// or order that alters the size stops the build here.
static_assert(sizeof(RenderMultisampling) == 40);

// The value a render target is usually cleared to: backends with fast
// clears use it; Vulkan ignores it.
struct RenderClearValue {
    RenderFormat format = RenderFormat::UNKNOWN;
    RenderColor color;
    float depth = 1.0f;
    uint32_t stencil = 0;

    // Colour and depth values live side by side in the record and no field says which applies; the
    // format has to tell. This factory leaves depth at 1 and stencil at 0.
    static RenderClearValue Color(RenderColor color, RenderFormat format) {
        RenderClearValue value;
        value.format = format;
        value.color = color;
        return value;
    }
    static RenderClearValue Depth(float depth, uint32_t stencil, RenderFormat format) {
        RenderClearValue value;
        value.format = format;
        value.depth = depth;
        value.stencil = stencil;
        return value;
    }
};

struct RenderTextureDesc {
    // The extents, mip count and layer count start at 0, which Vulkan accepts for none of them, so
    // a description filled by hand has to set every one. The factories below do this.
    RenderTextureDimension dimension = RenderTextureDimension::UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    // A count, not the index of the last level. A full chain for 256x128 halves down through 128,
    // 64, 32, 16, 8, 4 and 2 to 1, which is 9 levels.
    uint32_t mipLevels = 0;
    uint32_t arraySize = 0;
    RenderMultisampling multisampling;
    RenderFormat format = RenderFormat::UNKNOWN;
    RenderTextureTiling tiling = RenderTextureTiling::OPTIMAL;
    const RenderClearValue* optimizedClearValue = nullptr;  // copied, never read by Vulkan
    uint32_t flags = RenderTextureFlag::NONE;
    bool committed = false;

    // The base of the other factories: Texture3D calls Texture2D, which calls this, and both
    // target factories go through Texture2D. Each step overrides the dimension or an extent, so a
    // default changed here reaches them all.
    static RenderTextureDesc Texture1D(uint32_t width, uint32_t mipLevels, RenderFormat format,
                                       uint32_t flags = RenderTextureFlag::NONE) {
        RenderTextureDesc desc;
        desc.dimension = RenderTextureDimension::TEXTURE_1D;
        desc.width = width;
        desc.height = 1;
        desc.depth = 1;
        desc.mipLevels = mipLevels;
        desc.arraySize = 1;
        desc.format = format;
        desc.flags = flags;
        return desc;
    }
    static RenderTextureDesc Texture2D(uint32_t width, uint32_t height, uint32_t mipLevels, RenderFormat format,
                                       uint32_t flags = RenderTextureFlag::NONE) {
        RenderTextureDesc desc = Texture1D(width, mipLevels, format, flags);
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        desc.height = height;
        return desc;
    }
    static RenderTextureDesc Texture3D(uint32_t width, uint32_t height, uint32_t depth, uint32_t mipLevels,
                                       RenderFormat format, uint32_t flags = RenderTextureFlag::NONE) {
        RenderTextureDesc desc = Texture2D(width, height, mipLevels, format, flags);
        desc.dimension = RenderTextureDimension::TEXTURE_3D;
        desc.depth = depth;
        return desc;
    }
    // The clear value is kept as a pointer, so it must outlive the description; the address of a
    // temporary would dangle. The flags hold RENDER_TARGET alone: a target that shaders also write
    // needs STORAGE added afterwards. There is always one mip level.
    static RenderTextureDesc ColorTarget(uint32_t width, uint32_t height, RenderFormat format,
                                         RenderMultisampling multisampling = {},
                                         const RenderClearValue* clearValue = nullptr) {
        RenderTextureDesc desc = Texture2D(width, height, 1, format, RenderTextureFlag::RENDER_TARGET);
        desc.multisampling = multisampling;
        desc.optimizedClearValue = clearValue;
        return desc;
    }
    static RenderTextureDesc DepthTarget(uint32_t width, uint32_t height, RenderFormat format,
                                         RenderMultisampling multisampling = {},
                                         const RenderClearValue* clearValue = nullptr) {
        RenderTextureDesc desc = Texture2D(width, height, 1, format, RenderTextureFlag::DEPTH_TARGET);
        desc.multisampling = multisampling;
        desc.optimizedClearValue = clearValue;
        return desc;
    }
};

struct RenderTextureViewDesc {
    RenderFormat format = RenderFormat::UNKNOWN;
    RenderTextureViewDimension dimension = RenderTextureViewDimension::UNKNOWN;
    // UINT32_MAX is also Vulkan's own mark for the remaining levels, counted from the base level
    // on: with 9 levels and mipSlice 2 the view covers 7. The same holds for arraySize and
    // arrayIndex.
    uint32_t mipLevels = UINT32_MAX;  // all
    uint32_t mipSlice = 0;
    uint32_t arraySize = UINT32_MAX;  // all
    uint32_t arrayIndex = 0;
    RenderSwizzle swizzleR = RenderSwizzle::IDENTITY;
    RenderSwizzle swizzleG = RenderSwizzle::IDENTITY;
    RenderSwizzle swizzleB = RenderSwizzle::IDENTITY;
    RenderSwizzle swizzleA = RenderSwizzle::IDENTITY;

    // Leaves arraySize at all layers, which is a single layer for textures made by the factories
    // above. To view one layer of an array, set arraySize to 1 and arrayIndex to the layer.
    static RenderTextureViewDesc Texture2D(RenderFormat format, uint32_t mipLevels = UINT32_MAX) {
        RenderTextureViewDesc desc;
        desc.format = format;
        desc.dimension = RenderTextureViewDimension::TEXTURE_2D;
        desc.mipLevels = mipLevels;
        return desc;
    }
};
// Six 4-byte fields and four one-byte swizzles, with no padding between. Widening RenderSwizzle
// would break this.
static_assert(sizeof(RenderTextureViewDesc) == 28);

struct RenderPoolDesc {
    RenderHeapType heapType = RenderHeapType::DEFAULT;
    uint32_t minBlockCount = 0;
    uint32_t maxBlockCount = 0;
    bool useLinearAlgorithm = false;
};

struct RenderSamplerDesc {
    RenderFilter minFilter = RenderFilter::LINEAR;
    RenderFilter magFilter = RenderFilter::LINEAR;
    RenderMipmapMode mipmapMode = RenderMipmapMode::LINEAR;
    RenderTextureAddressMode addressU = RenderTextureAddressMode::WRAP;
    RenderTextureAddressMode addressV = RenderTextureAddressMode::WRAP;
    RenderTextureAddressMode addressW = RenderTextureAddressMode::WRAP;
    float mipLODBias = 0.0f;
    // Has no effect until anisotropyEnabled is set; likewise comparisonFunc waits for
    // comparisonEnabled, and borderColor is seen only with the BORDER address mode, which is not
    // the default.
    uint32_t maxAnisotropy = 16;
    bool anisotropyEnabled = false;
    RenderComparisonFunction comparisonFunc = RenderComparisonFunction::LESS_EQUAL;
    bool comparisonEnabled = false;
    RenderBorderColor borderColor = RenderBorderColor::OPAQUE_BLACK;
    float minLOD = 0.0f;
    // Far above any real level number, so it sets no upper limit; Vulkan uses the same value for
    // its unclamped constant. A view with 9 levels still ends at level 8.
    float maxLOD = 1000.0f;
    RenderShaderVisibility shaderVisibility = RenderShaderVisibility::ALL;
};

// ---------------------------------------------------------- descriptors

struct RenderDescriptorRange {
    RenderDescriptorRangeType type = RenderDescriptorRangeType::UNKNOWN;
    uint32_t count = 0;
    uint32_t binding = 0;
    uint32_t spaceIndex = 0;  // register space of other backends
    // Points to an array of count sampler pointers, or null when samplers are written later.
    // Vulkan builds such samplers into the set's layout, so they have to stay alive as long as the
    // layout is used, and no setSampler call is needed for them.
    const RenderSampler* const* immutableSampler = nullptr;
};

struct RenderDescriptorSetDesc {
    const RenderDescriptorRange* descriptorRanges = nullptr;
    uint32_t descriptorRangesCount = 0;
    // Just the last range can be open-ended, because Vulkan allows a variable descriptor count
    // only on the binding with the highest number. The last range must therefore also carry the
    // largest binding.
    bool lastRangeIsBoundless = false;
    uint32_t boundlessRangeSize = 0;
};

struct RenderPushConstantRange {
    uint32_t binding = 0;  // register of other backends
    uint32_t set = 0;      // register space of other backends
    // Offset and size are in bytes, and Vulkan wants both to be multiples of 4. It guarantees no
    // more than 128 bytes for all push constants together, so larger data belongs in a buffer.
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t stageFlags = RenderShaderStageFlag::NONE;
};

struct RenderPipelineLayoutDesc {
    const RenderPushConstantRange* pushConstantRanges = nullptr;
    uint32_t pushConstantRangesCount = 0;
    // The position in this array is the set number: entry 0 is set 0 in the shader and setIndex 0
    // in the command list's set calls.
    const RenderDescriptorSetDesc* descriptorSetDescs = nullptr;
    uint32_t descriptorSetDescsCount = 0;
    bool isLocal = false;
    bool allowInputLayout = false;
};

// ------------------------------------------------------------ pipelines

struct RenderComputePipelineDesc {
    const RenderPipelineLayout* pipelineLayout = nullptr;
    const RenderShader* computeShader = nullptr;
    const RenderSpecConstant* specConstants = nullptr;
    uint32_t specConstantsCount = 0;
    // The shader's thread-group size. Backends that take it at pipeline
    // creation read it; in SPIR-V the module declares it itself.
    uint32_t threadGroupSizeX = 1;
    uint32_t threadGroupSizeY = 1;
    uint32_t threadGroupSizeZ = 1;
};

// The stencil test runs before the depth test. failOp applies when the stencil test fails,
// depthFailOp when it passes but depth fails, passOp when both pass. With these defaults the test
// lets everything through and leaves the stored value alone.
struct RenderStencilOpDesc {
    RenderStencilOp passOp = RenderStencilOp::KEEP;
    RenderStencilOp failOp = RenderStencilOp::KEEP;
    RenderStencilOp depthFailOp = RenderStencilOp::KEEP;
    RenderComparisonFunction stencilFunction = RenderComparisonFunction::ALWAYS;
};

struct RenderBlendDesc {
    bool blendEnabled = false;
    RenderBlend srcBlend = RenderBlend::ONE;
    RenderBlend dstBlend = RenderBlend::ZERO;
    RenderBlendOperation blendOp = RenderBlendOperation::ADD;
    RenderBlend srcBlendAlpha = RenderBlend::ONE;
    RenderBlend dstBlendAlpha = RenderBlend::ZERO;
    RenderBlendOperation blendOpAlpha = RenderBlendOperation::ADD;
    uint8_t renderTargetWriteMask = 0xF;

    // The defaults are the copy: factors ONE and ZERO with blending off, so the source replaces
    // the target.
    static RenderBlendDesc Copy() { return {}; }
    // Expects colour not yet multiplied by alpha. Source 0.8 with alpha 0.25 over 0.4 gives 0.8 *
    // 0.25 + 0.4 * 0.75 = 0.5. The alpha channel uses ONE as its source factor so that an opaque
    // target stays opaque: 0.25 + 1 * 0.75 = 1, where SRC_ALPHA would give 0.0625 + 0.75 = 0.8125.
    static RenderBlendDesc AlphaBlend() {
        RenderBlendDesc desc;
        desc.blendEnabled = true;
        desc.srcBlend = RenderBlend::SRC_ALPHA;
        desc.dstBlend = RenderBlend::INV_SRC_ALPHA;
        desc.srcBlendAlpha = RenderBlend::ONE;
        desc.dstBlendAlpha = RenderBlend::INV_SRC_ALPHA;
        return desc;
    }
};
// The leading bool pads to 4, six enums take 24, and the trailing mask byte pads to 4, which makes
// 32.
static_assert(sizeof(RenderBlendDesc) == 32);

// Sizes both per-target arrays of the pipeline description, so renderTargetCount must not exceed
// it.
constexpr uint32_t kMaxRenderTargets = 8;

struct RenderGraphicsPipelineDesc {
    const RenderPipelineLayout* pipelineLayout = nullptr;
    const RenderShader* vertexShader = nullptr;
    const RenderShader* geometryShader = nullptr;
    const RenderShader* pixelShader = nullptr;
    RenderComparisonFunction depthFunction = RenderComparisonFunction::LESS;
    // When this is off, geometry beyond the near and far planes is kept and its depth clamped,
    // instead of being cut away.
    bool depthClipEnabled = false;
    int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    // With this set, the three bias values above give way to the last setDepthBias call on the
    // command list, which then has to be made before drawing.
    bool dynamicDepthBiasEnabled = false;
    bool depthEnabled = false;
    // Does nothing unless depthEnabled is set as well: Vulkan writes no depth while the test is
    // off. To write depth without testing, enable both and set depthFunction to ALWAYS.
    bool depthWriteEnabled = false;
    bool stencilEnabled = false;
    // Applied to the reference and to the stored value before they are compared. With mask 0x0F,
    // reference 0x13 equals stored 0x53, since both leave 0x3. The write mask limits which bits an
    // operation can change.
    uint32_t stencilReadMask = 0xFF;
    uint32_t stencilWriteMask = 0xFF;
    uint32_t stencilReference = 0;
    RenderStencilOpDesc stencilFrontFace;
    RenderStencilOpDesc stencilBackFace;
    RenderMultisampling multisampling;
    bool alphaToCoverageEnabled = false;
    RenderPrimitiveTopology primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    RenderCullMode cullMode = RenderCullMode::NONE;
    uint32_t frontFace = 1;  // 2 = counter-clockwise, else clockwise
    RenderFormat renderTargetFormat[kMaxRenderTargets] = {};
    RenderBlendDesc renderTargetBlend[kMaxRenderTargets] = {};
    // The formats of the targets in use, and the depth format below, have to match the attachments
    // of the framebuffer bound when drawing; Vulkan calls the two incompatible otherwise.
    uint32_t renderTargetCount = 0;
    // While a logic operation is on, Vulkan disables blending for every colour attachment, so
    // renderTargetBlend has no effect beyond its write masks.
    bool logicOpEnabled = false;
    RenderLogicOperation logicOp = RenderLogicOperation::NOOP;
    RenderFormat depthTargetFormat = RenderFormat::UNKNOWN;
    const RenderInputSlot* inputSlots = nullptr;
    uint32_t inputSlotsCount = 0;
    const RenderInputElement* inputElements = nullptr;
    uint32_t inputElementsCount = 0;
    const RenderSpecConstant* specConstants = nullptr;
    uint32_t specConstantsCount = 0;
};

struct RenderFramebufferDesc {
    const RenderTexture* const* colorAttachments = nullptr;
    const RenderTextureView* const* colorAttachmentViews = nullptr;
    uint32_t colorAttachmentsCount = 0;
    const RenderTexture* depthAttachment = nullptr;
    const RenderTextureView* depthAttachmentView = nullptr;
    // For a depth buffer that is tested against but not written, so that shaders can sample it in
    // the same pass. It goes with the DEPTH_READ layout and with depthWriteEnabled off in the
    // pipelines used.
    bool depthAttachmentReadOnly = false;
};

struct RenderTextureCopyLocation {
    const RenderTexture* texture = nullptr;
    const RenderBuffer* buffer = nullptr;
    // Tells which half of the record counts: SUBRESOURCE goes with texture and subresource,
    // PLACED_FOOTPRINT with buffer and placedFootprint. The factories below leave the other half
    // at its defaults.
    RenderTextureCopyType type = RenderTextureCopyType::UNKNOWN;
    struct Subresource {
        uint32_t index = 0;       // mip level
        uint32_t arrayIndex = 0;  // layer
    } subresource;
    struct PlacedFootprint {
        RenderFormat format = RenderFormat::UNKNOWN;
        uint32_t width = 0, height = 0, depth = 0;
        // The distance between rows in the buffer, which may exceed width. 100 texels of a 4-byte
        // format with a rowWidth of 128 start a new row every 512 bytes, of which 400 are copied.
        uint32_t rowWidth = 0;  // texels
        uint64_t offset = 0;    // bytes into the buffer
    } placedFootprint;

    // The function shares its name with the nested struct and hides it, so outside code that means
    // the type has to write struct RenderTextureCopyLocation::Subresource. The same goes for
    // PlacedFootprint.
    static RenderTextureCopyLocation Subresource(const RenderTexture* texture, uint32_t mip = 0, uint32_t layer = 0) {
        RenderTextureCopyLocation location;
        location.texture = texture;
        location.type = RenderTextureCopyType::SUBRESOURCE;
        location.subresource.index = mip;
        location.subresource.arrayIndex = layer;
        return location;
    }
    static RenderTextureCopyLocation PlacedFootprint(const RenderBuffer* buffer, RenderFormat format, uint32_t width,
                                                     uint32_t height, uint32_t depth, uint32_t rowWidth,
                                                     uint64_t offset = 0) {
        RenderTextureCopyLocation location;
        location.buffer = buffer;
        location.type = RenderTextureCopyType::PLACED_FOOTPRINT;
        location.placedFootprint = {format, width, height, depth, rowWidth, offset};
        return location;
    }
};

// ---------------------------------------------------------- ray tracing

struct RenderPipelineProgram {
    // The default 0 is itself a usable index, so a program that was not found is recognised by
    // UINT32_MAX, not by 0.
    uint32_t programIndex = 0;
};

struct RenderAccelerationStructureDesc {
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;
    // The caller provides the memory: a buffer with the ACCELERATION_STRUCTURE flag and at least
    // the accelerationStructureSize of the build info. Vulkan requires the offset to be a multiple
    // of 256.
    RenderBufferReference buffer;
    uint64_t size = 0;
};

struct RenderBottomLevelASMesh {
    RenderBufferReference indexBuffer;
    RenderBufferReference vertexBuffer;
    RenderFormat indexFormat = RenderFormat::UNKNOWN;
    RenderFormat vertexFormat = RenderFormat::UNKNOWN;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    uint32_t vertexStride = 0;
    // Opaque meshes skip the any-hit shader. The default keeps it running, which costs time on
    // meshes without cut-outs.
    bool isOpaque = false;
};

// Filled by RenderDevice::setBottomLevelASBuildInfo. The caller then makes a scratch buffer of
// scratchSize and a structure of accelerationStructureSize, and passes the same record to
// buildBottomLevelAS, which still needs buildData and primitiveCounts.
struct RenderBottomLevelASBuildInfo {
    uint32_t meshCount = 0;
    uint32_t primitiveCount = 0;
    bool preferFastBuild = false;
    bool preferFastTrace = false;
    uint64_t scratchSize = 0;
    uint64_t accelerationStructureSize = 0;
    std::vector<uint8_t> buildData;         // one Vulkan geometry record per mesh
    std::vector<uint32_t> primitiveCounts;  // one per mesh, for the build ranges
};

struct RenderTopLevelASInstance {
    RenderBufferReference bottomLevelAS;
    uint32_t instanceID = 0;
    // Compared bit by bit with the mask of a ray, and the instance is skipped when no bit is
    // shared. The default 0 hides the instance from every ray; 0xFF shows it to any ray with a
    // nonzero mask. Vulkan keeps 8 bits of it, and 24 of instanceID.
    uint32_t instanceMask = 0;
    uint32_t instanceContributionToHitGroupIndex = 0;
    bool cullDisable = false;
    // Three rows of four, with the translation in the last column. The default is all zeros, which
    // collapses the instance to a point; for no transform set [0][0], [1][1] and [2][2] to 1.
    float transform[3][4] = {};
};

struct RenderTopLevelASBuildInfo {
    // Instance records ready for the GPU. The caller uploads these bytes and passes that buffer to
    // buildTopLevelAS as instancesBuffer.
    std::vector<uint8_t> instancesBufferData;
    uint32_t instanceCount = 0;
    bool preferFastBuild = false;
    bool preferFastTrace = false;
    uint64_t scratchSize = 0;
    uint64_t accelerationStructureSize = 0;
};

struct RenderShaderBindingGroupInfo {
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t stride = 0;
    uint32_t startIndex = 0;
};

struct RenderShaderBindingGroupsInfo {
    RenderShaderBindingGroupInfo rayGen;
    RenderShaderBindingGroupInfo miss;
    RenderShaderBindingGroupInfo hitGroup;
    RenderShaderBindingGroupInfo callable;
};

struct RenderShaderBindingTableInfo {
    // Filled by setShaderBindingTableInfo. The caller uploads the bytes to a buffer with the
    // SHADER_BINDING_TABLE flag and gives traceRays that buffer together with groups, which
    // locates the four kinds of record inside it.
    std::vector<uint8_t> tableBufferData;
    RenderShaderBindingGroupsInfo groups;
};

struct RenderShaderBindingGroup {
    const RenderPipelineProgram* pipelinePrograms = nullptr;
    uint32_t pipelineProgramsCount = 0;
};

struct RenderShaderBindingGroups {
    RenderShaderBindingGroup rayGen;
    RenderShaderBindingGroup miss;
    RenderShaderBindingGroup hitGroup;
    RenderShaderBindingGroup callable;
};

struct RenderRaytracingPipelineLibrarySymbol {
    const char* importName = nullptr;
    RenderRaytracingPipelineLibrarySymbolType type = RenderRaytracingPipelineLibrarySymbolType::UNKNOWN;
    const char* exportName = nullptr;  // the program name; importName when null
    const RenderSpecConstant* specConstants = nullptr;
    uint32_t specConstantsCount = 0;
};

struct RenderRaytracingPipelineLibrary {
    const RenderShader* shader = nullptr;
    const RenderRaytracingPipelineLibrarySymbol* symbols = nullptr;
    uint32_t symbolsCount = 0;
};

struct RenderRaytracingPipelineHitGroup {
    const char* hitGroupName = nullptr;
    // The three shader names refer to programs of the libraries; a stage the group does not have
    // stays null. Triangles need no intersection shader, as the hardware test stands in for it.
    const char* closestHitName = nullptr;
    const char* anyHitName = nullptr;
    const char* intersectionName = nullptr;
};

struct RenderRaytracingPipelineDesc {
    const RenderRaytracingPipelineLibrary* libraries = nullptr;
    uint32_t librariesCount = 0;
    const RenderRaytracingPipelineHitGroup* hitGroups = nullptr;
    uint32_t hitGroupsCount = 0;
    const RenderPipelineLayout* pipelineLayout = nullptr;
    uint32_t maxPayloadSize = 0;
    // Two floats, 8 bytes: the barycentric coordinates that a built-in triangle hit reports.
    // Custom intersection shaders with larger attributes have to raise it.
    uint32_t maxAttributeSize = 2 * sizeof(float);
    // A depth of 1 lets the ray generation shader trace but not the hit and miss shaders it leads
    // to. One bounce traced from a hit shader needs 2.
    uint32_t maxRecursionDepth = 1;
};

struct RenderSwapChainDesc {
    SDL_Window* renderWindow = nullptr;
    RenderFormat format = RenderFormat::B8G8R8A8_UNORM;
    uint32_t bufferCount = 2;
    bool enablePresentWait = false;
    uint32_t maxFrameLatency = 1;
};

// ------------------------------------------------------ abstract classes
// isValid() of every class: the GPU object exists (creation succeeded).

class RenderBufferFormattedView {
public:
    // Virtual here and in the classes below because callers own objects through unique_ptr to the
    // abstract type; deleting through it has to reach the backend's destructor.
    virtual ~RenderBufferFormattedView() = default;
    virtual bool isValid() const = 0;
};

class RenderBuffer {
public:
    virtual ~RenderBuffer() = default;
    // For heaps the CPU can reach; Vulkan cannot map memory that is not host visible. The read
    // range here and the written range of unmap tell which bytes the CPU touches, and null gives
    // no such limit.
    virtual void* map(uint32_t subresource = 0, const RenderRange* readRange = nullptr) = 0;
    virtual void unmap(uint32_t subresource = 0, const RenderRange* writtenRange = nullptr) = 0;
    virtual std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) = 0;
    virtual void setName(const std::string& name) = 0;
    virtual uint64_t getDeviceAddress() const = 0;
    virtual bool isValid() const = 0;

    RenderBufferReference at(uint64_t offset) const { return RenderBufferReference(this, offset); }
};

class RenderTextureView {
public:
    virtual ~RenderTextureView() = default;
    virtual bool isValid() const = 0;
};

class RenderTexture {
public:
    virtual ~RenderTexture() = default;
    virtual std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) = 0;
    virtual void setName(const std::string& name) = 0;
    virtual bool isValid() const = 0;
};

class RenderSampler {
public:
    virtual ~RenderSampler() = default;
    virtual bool isValid() const = 0;
};

class RenderPool {
public:
    virtual ~RenderPool() = default;
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) = 0;
    virtual bool isValid() const = 0;
};

class RenderShader {
public:
    virtual ~RenderShader() = default;
    virtual void setName(const std::string& name) = 0;
    virtual bool isValid() const = 0;
};

class RenderPipeline {
public:
    virtual ~RenderPipeline() = default;
    // Const, unlike setName of the other classes, so it can be called through the const pointers
    // that descriptions hold. An override has to repeat the const or it does not override.
    virtual void setName(const std::string& name) const = 0;
    // The shader group of a ray-tracing program; programIndex UINT32_MAX
    // for names the pipeline does not hold and for other pipelines.
    virtual RenderPipelineProgram getProgram(const std::string& name) const = 0;
    virtual bool isValid() const = 0;
};

class RenderPipelineLayout {
public:
    virtual ~RenderPipelineLayout() = default;
    virtual bool isValid() const = 0;
};

class RenderDescriptorSet {
public:
    virtual ~RenderDescriptorSet() = default;
    // Descriptors are addressed by one flat index per set: the ranges'
    // descriptors one after another in range order. An index at or past
    // the set's descriptor count is refused with a message.
    virtual void setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize = 0,
                           const RenderBufferStructuredView* structuredView = nullptr,
                           const RenderBufferFormattedView* formattedView = nullptr) = 0;
    // The layout is the one the texture will be in when the shader reads it; the call records it
    // and moves nothing, so a barrier has to do that. Vulkan also forbids rewriting a descriptor
    // that submitted work still uses, unless the set was made for it.
    virtual void setTexture(uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout layout,
                            const RenderTextureView* textureView = nullptr) = 0;
    virtual void setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) = 0;
    virtual void setAccelerationStructure(uint32_t descriptorIndex,
                                          const RenderAccelerationStructure* accelerationStructure) = 0;
    virtual bool isValid() const = 0;
};

class RenderFramebuffer {
public:
    virtual ~RenderFramebuffer() = default;
    virtual uint32_t getWidth() const = 0;
    virtual uint32_t getHeight() const = 0;
    virtual bool isValid() const = 0;
};

class RenderAccelerationStructure {
public:
    virtual ~RenderAccelerationStructure() = default;
    virtual bool isValid() const = 0;
};

// Signalled by the GPU and waited for by the CPU, through executeCommandLists and
// waitForCommandFence. It tells when memory and command lists used by a submission can be reused.
class RenderCommandFence {
public:
    virtual ~RenderCommandFence() = default;
    virtual bool isValid() const = 0;
};

// Orders GPU work against other GPU work: one submission or an image acquisition signals it, and a
// later submission or present waits for it. The CPU is not held up.
class RenderCommandSemaphore {
public:
    virtual ~RenderCommandSemaphore() = default;
    virtual bool isValid() const = 0;
};

class RenderQueryPool {
public:
    virtual ~RenderQueryPool() = default;
    // Fetches the values into the pool. Call it after the GPU has finished the work that wrote
    // them, then read getCount() values through getResults(), which does not refresh anything by
    // itself.
    virtual void queryResults() = 0;
    virtual const uint64_t* getResults() const = 0;
    virtual uint32_t getCount() const = 0;
    virtual bool isValid() const = 0;
};

class RenderCommandList {
public:
    virtual ~RenderCommandList() = default;
    // Calls up to end() are recorded, not run; the GPU sees them when the list is passed to
    // executeCommandLists. Resources named in between have to stay alive until that submission has
    // finished.
    virtual void begin() = 0;
    virtual void end() = 0;
    virtual void barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers, uint32_t bufferBarriersCount,
                          const RenderTextureBarrier* textureBarriers, uint32_t textureBarriersCount) = 0;
    // Counts thread groups, not threads or pixels. An image of 1920x1080 with groups of 8x8 takes
    // 240x135; sizes that do not divide evenly have to be rounded up or the edge is left out.
    virtual void dispatch(uint32_t threadGroupCountX, uint32_t threadGroupCountY, uint32_t threadGroupCountZ) = 0;
    virtual void traceRays(uint32_t width, uint32_t height, uint32_t depth, RenderBufferReference shaderBindingTable,
                           const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) = 0;
    virtual void drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertexLocation,
                               uint32_t startInstanceLocation) = 0;
    // baseVertexLocation is added to each index before the vertex is fetched and may be negative:
    // index 5 with base 100 reads vertex 105. It lets several meshes share a vertex buffer without
    // rewriting their indices.
    virtual void drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount,
                                      uint32_t startIndexLocation, int32_t baseVertexLocation,
                                      uint32_t startInstanceLocation) = 0;
    virtual void setPipeline(const RenderPipeline* pipeline) = 0;
    virtual void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    // rangeIndex is the position in the layout's pushConstantRanges, not the binding number, so
    // the layout has to be set first. Compute, graphics and ray tracing each have their own
    // layout, constants and sets.
    virtual void setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset = 0,
                                         uint32_t size = 0) = 0;
    virtual void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) = 0;
    virtual void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset = 0,
                                          uint32_t size = 0) = 0;
    virtual void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) = 0;
    virtual void setGraphicsRootDescriptor(RenderBufferReference bufferReference, uint32_t rootDescriptorIndex) = 0;
    virtual void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset = 0,
                                            uint32_t size = 0) = 0;
    virtual void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) = 0;
    virtual void setIndexBuffer(const RenderIndexBufferView* view) = 0;
    // The input slots should be those of the pipeline, since they supply the strides the views
    // lack.
    virtual void setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                                  const RenderInputSlot* inputSlots) = 0;
    virtual void setViewports(const RenderViewport* viewports, uint32_t count) = 0;
    virtual void setScissors(const RenderRect* scissorRects, uint32_t count) = 0;
    virtual void setFramebuffer(const RenderFramebuffer* framebuffer) = 0;
    // Takes effect with pipelines that set dynamicDepthBiasEnabled. The clamp sits between the two
    // factors, in the order of the pipeline fields, and as all three are floats a mix-up compiles.
    virtual void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) = 0;
    // attachmentIndex counts within the framebuffer set last, so setFramebuffer has to come before
    // it.
    virtual void clearColor(uint32_t attachmentIndex, RenderColor color, const RenderRect* clearRects = nullptr,
                            uint32_t clearRectsCount = 0) = 0;
    virtual void clearDepthStencil(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                                   const RenderRect* clearRects = nullptr, uint32_t clearRectsCount = 0) = 0;
    // The destination comes first in this and the other copy and resolve calls, as in memcpy and
    // the reverse of Vulkan's own commands.
    virtual void copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer, uint64_t size) = 0;
    // Buffer footprint into a texture, texture into a buffer footprint (the
    // read-back; srcBox picks the texels, all of the footprint's size when
    // null) or texture into texture.
    virtual void copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                   const RenderTextureCopyLocation& srcLocation, uint32_t dstX = 0, uint32_t dstY = 0,
                                   uint32_t dstZ = 0, const RenderBox* srcBox = nullptr) = 0;
    virtual void copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) = 0;
    virtual void copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) = 0;
    virtual void resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) = 0;
    virtual void resolveTextureRegion(const RenderTexture* dstTexture, uint32_t dstX, uint32_t dstY,
                                      const RenderTexture* srcTexture, const RenderRect* srcRect,
                                      RenderResolveMode resolveMode) = 0;
    virtual void buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                    RenderBufferReference scratchBuffer,
                                    const RenderBottomLevelASBuildInfo& buildInfo) = 0;
    virtual void buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                 RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                                 const RenderTopLevelASBuildInfo& buildInfo) = 0;
    virtual void setName(const std::string& name) = 0;
    // Vulkan requires a query to be reset before it is written again, so a frame resets its range
    // first and then calls writeTimestamp for each index once.
    virtual void resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex, uint32_t queryCount) = 0;
    virtual void writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) = 0;
    // The texture's contents become undefined: the next use may skip
    // loading them. Its layout stays as it was.
    virtual void discardTexture(const RenderTexture* texture) = 0;
    virtual bool isValid() const = 0;

    // The four helpers share names with virtual functions. A derived class that overrides the
    // pointer versions hides them, so they are reachable through a RenderCommandList pointer or
    // reference, but not through the derived type without a using declaration.
    void setViewports(const RenderViewport& viewport) { setViewports(&viewport, 1); }
    void setScissors(const RenderRect& rect) { setScissors(&rect, 1); }
    void barriers(uint32_t stages, const RenderTextureBarrier& barrier) { barriers(stages, nullptr, 0, &barrier, 1); }
    void barriers(uint32_t stages, const RenderBufferBarrier& barrier) { barriers(stages, &barrier, 1, nullptr, 0); }
};

class RenderSwapChain {
public:
    virtual ~RenderSwapChain() = default;
    // The index is the one acquireTexture gave for this frame. The semaphores should be signalled
    // by the submission that draws the image, or it could be shown unfinished.
    virtual bool present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                         uint32_t waitSemaphoreCount) = 0;
    virtual void wait() = 0;
    virtual bool resize() = 0;
    virtual bool needsResize() const = 0;
    virtual void setVsyncEnabled(bool vsyncEnabled) = 0;
    virtual bool isVsyncEnabled() const = 0;
    virtual uint32_t getWidth() const = 0;
    virtual uint32_t getHeight() const = 0;
    // A plain pointer, since the swap chain keeps the texture; callers must not delete it. A new
    // Vulkan swap chain brings new images, so after resize() fetch the textures again and rebuild
    // the framebuffers made from them.
    virtual RenderTexture* getTexture(uint32_t textureIndex) = 0;
    virtual uint32_t getTextureCount() const = 0;
    // Starts a frame: writes the index of the texture to draw into. The image may still be in use
    // at that point, so the submission that draws into it has to wait for signalSemaphore.
    virtual bool acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) = 0;
    virtual SDL_Window* getWindow() const = 0;
    virtual bool isEmpty() const = 0;
    virtual uint32_t getRefreshRate() const = 0;
    virtual bool isValid() const = 0;
};

class RenderCommandQueue {
public:
    virtual ~RenderCommandQueue() = default;
    virtual std::unique_ptr<RenderCommandList> createCommandList() = 0;
    virtual std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) = 0;
    // The lists start once the wait semaphores are signalled; the signal semaphores and the fence
    // follow when the lists have finished. The call returns without waiting for the GPU, which is
    // what waitForCommandFence is for.
    virtual void executeCommandLists(const RenderCommandList* const* commandLists, uint32_t commandListCount,
                                     RenderCommandSemaphore* const* waitSemaphores, uint32_t waitSemaphoreCount,
                                     RenderCommandSemaphore* const* signalSemaphores, uint32_t signalSemaphoreCount,
                                     RenderCommandFence* signalFence) = 0;
    virtual void waitForCommandFence(RenderCommandFence* fence) = 0;
    virtual bool isValid() const = 0;

    void executeCommandLists(const RenderCommandList* commandList, RenderCommandFence* signalFence = nullptr) {
        // The address of the parameter serves as an array of one and is valid for the length of
        // the call. A null list turns into a count of 0, so the submission runs nothing and serves
        // only its fence.
        executeCommandLists(&commandList, commandList != nullptr ? 1 : 0, nullptr, 0, nullptr, 0, signalFence);
    }
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) = 0;
    // The size is in bytes. SPIR-V consists of 4-byte words, so for that format it has to be a
    // multiple of 4.
    virtual std::unique_ptr<RenderShader> createShader(const void* data, uint64_t size, const char* entryPointName,
                                                       RenderShaderFormat format) = 0;
    virtual std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                     const RenderPipeline* previousPipeline) = 0;
    virtual std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) = 0;
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) = 0;
    virtual std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc& desc) = 0;
    virtual std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) = 0;
    virtual std::unique_ptr<RenderCommandFence> createCommandFence() = 0;
    virtual std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() = 0;
    virtual std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderQueryPool> createQueryPool(uint32_t queryCount) = 0;
    // Runs on the CPU and builds nothing: it fills buildInfo with sizes and geometry for the later
    // buildBottomLevelAS. Fast build is on by default and Vulkan does not allow both preferences
    // at once, so a caller that wants fast tracing passes false, true.
    virtual void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                           const RenderBottomLevelASMesh* meshes, uint32_t meshCount,
                                           bool preferFastBuild = true, bool preferFastTrace = false) = 0;
    // The instances refer to bottom-level structures by address, so those must exist before this
    // is called and be built before the top level is used for tracing. The two preferences exclude
    // each other here as well.
    virtual void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                        uint32_t instanceCount, bool preferFastBuild = true,
                                        bool preferFastTrace = false) = 0;
    // Needs the finished pipeline, because shader handles come from it. The programs in groups are
    // the ones getProgram returned for that same pipeline.
    virtual void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                           const RenderShaderBindingGroups& groups, const RenderPipeline* pipeline,
                                           RenderDescriptorSet** descriptorSets, uint32_t descriptorSetCount) = 0;
    virtual const RenderDeviceCapabilities& getCapabilities() const = 0;
    virtual const RenderDeviceDescription& getDescription() const = 0;
    virtual uint32_t getSampleCountsSupported(RenderFormat format) const = 0;
    virtual void beginCapture() = 0;
    virtual void endCapture() = 0;
    virtual bool isValid() const = 0;
};

class RenderInterface {
public:
    virtual ~RenderInterface() = default;
    // The name is a wish taken from getDeviceNames(). When no device results the pointer is null,
    // so test it before calling isValid() and ask getDeviceFailure() for the reason.
    virtual std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName) = 0;
    // Why the last createDevice gave none; NONE after one that did.
    virtual RenderDeviceFailure getDeviceFailure() const = 0;
    virtual const std::vector<std::string>& getDeviceNames() const = 0;
    virtual const RenderInterfaceCapabilities& getCapabilities() const = 0;
    virtual bool isValid() const = 0;
};

// ------------------------------------------------------------- builders
// The renderer describes its descriptor sets and pipeline layouts through
// these; they own the range and sampler arrays the descriptions point to.

class RenderDescriptorSetBuilder {
public:
    RenderDescriptorSetBuilder() = default;
    // The description points into this object's own arrays: a copy would
    // point into the original's, a move keeps them.
    RenderDescriptorSetBuilder(const RenderDescriptorSetBuilder&) = delete;
    RenderDescriptorSetBuilder& operator=(const RenderDescriptorSetBuilder&) = delete;
    // After a move the source still holds its plain members, the descriptor count and the
    // description's raw pointer, but no longer the arrays behind them. Do not read the old
    // object's description.
    RenderDescriptorSetBuilder(RenderDescriptorSetBuilder&&) = default;
    RenderDescriptorSetBuilder& operator=(RenderDescriptorSetBuilder&&) = default;

    // The order is begin, the adds, end, then create. The range array can move in memory as it
    // grows, so the description is settled at end() and not before.
    void begin();
    // Each add returns the flat descriptor index of the range's first
    // descriptor.
    uint32_t addConstantBuffer(uint32_t binding, uint32_t count = 1);
    uint32_t addFormattedBuffer(uint32_t binding, uint32_t count = 1);
    uint32_t addReadWriteFormattedBuffer(uint32_t binding, uint32_t count = 1);
    // The index counts descriptors, not ranges or binding numbers. Adding a texture at binding 0,
    // four samplers at binding 1 and a texture at binding 5 returns 0, 1 and 5, and leaves a count
    // of 6.
    uint32_t addTexture(uint32_t binding, uint32_t count = 1);
    uint32_t addReadWriteTexture(uint32_t binding, uint32_t count = 1);
    uint32_t addSampler(uint32_t binding, uint32_t count = 1);
    uint32_t addImmutableSampler(uint32_t binding, const RenderSampler* sampler);
    uint32_t addImmutableSampler(uint32_t binding, const RenderSampler* const* samplers, uint32_t count);
    uint32_t addStructuredBuffer(uint32_t binding, uint32_t count = 1);
    uint32_t addReadWriteStructuredBuffer(uint32_t binding, uint32_t count = 1);
    uint32_t addByteAddressBuffer(uint32_t binding, uint32_t count = 1);
    uint32_t addReadWriteByteAddressBuffer(uint32_t binding, uint32_t count = 1);
    uint32_t addAccelerationStructure(uint32_t binding, uint32_t count = 1);
    uint32_t addRange(const RenderDescriptorRange& range);
    // A boundless last range declares `count` descriptors at most and
    // allocates `boundlessRangeSize` of them.
    void end(bool lastRangeIsBoundless = false, uint32_t boundlessRangeSize = 0);

    // Const, so one finished builder can create many sets of the same shape, for instance one per
    // frame in flight.
    std::unique_ptr<RenderDescriptorSet> create(RenderDevice* device) const;
    // The flat index of element `arrayElement` of a binding; UINT32_MAX
    // when the set has no such binding or the binding has fewer elements.
    uint32_t getDescriptorIndex(uint32_t binding, uint32_t arrayElement = 0) const;
    uint32_t getDescriptorCount() const { return descriptorCount; }
    const RenderDescriptorSetDesc& getDesc() const { return descriptorSetDesc; }

private:
    // Holds the pointer arrays that immutableSampler of the ranges points to. A list keeps its
    // entries in place when more are added, so those pointers stay valid.
    std::list<std::vector<const RenderSampler*>> samplerPointerVectorList;
    std::vector<RenderDescriptorRange> descriptorRanges;
    std::unordered_map<uint32_t, uint32_t> indexOfBinding;
    // Kept beside the start index to bound array elements. With binding 1 starting at 1 and
    // holding 4, element 2 is index 3, while element 4 is refused instead of running into the next
    // binding's descriptor.
    std::unordered_map<uint32_t, uint32_t> countOfBinding;
    RenderDescriptorSetDesc descriptorSetDesc;
    uint32_t descriptorCount = 0;
    bool open = false;
};

class RenderPipelineLayoutBuilder {
public:
    RenderPipelineLayoutBuilder() = default;
    // The description points into this object's own arrays: a copy would
    // point into the original's, a move keeps them.
    RenderPipelineLayoutBuilder(const RenderPipelineLayoutBuilder&) = delete;
    RenderPipelineLayoutBuilder& operator=(const RenderPipelineLayoutBuilder&) = delete;
    RenderPipelineLayoutBuilder(RenderPipelineLayoutBuilder&&) = default;
    RenderPipelineLayoutBuilder& operator=(RenderPipelineLayoutBuilder&&) = default;

    void begin(bool isLocal = false, bool allowInputLayout = false);
    // The size and stage flags come before the offset, unlike the field order of
    // RenderPushConstantRange. The arguments are all uint32_t, so a wrong order compiles without a
    // message.
    void addPushConstant(uint32_t binding, uint32_t set, uint32_t size, uint32_t stageFlags, uint32_t offset = 0);
    void addDescriptorSet(const RenderDescriptorSetDesc& desc);
    // Sets are numbered by the order in which they are added: the first becomes set 0. Finish the
    // set's builder with end() before passing it, so that its description is complete.
    void addDescriptorSet(const RenderDescriptorSetBuilder& builder);
    // Fixes the layout description once the arrays below have stopped growing; getDesc() and
    // create() are for use after it.
    void end();

    std::unique_ptr<RenderPipelineLayout> create(RenderDevice* device) const;
    const RenderPipelineLayoutDesc& getDesc() const { return layoutDesc; }

private:
    std::vector<RenderPushConstantRange> pushConstantRanges;
    // One vector per set, in a list for the same reason as the sampler arrays: adding a set does
    // not move the earlier ones that descriptorSetDescs points into.
    std::list<std::vector<RenderDescriptorRange>> descriptorRangesVectorList;
    std::list<std::vector<const RenderSampler*>> samplerPointerVectorList;
    std::vector<RenderDescriptorSetDesc> descriptorSetDescs;
    RenderPipelineLayoutDesc layoutDesc;
    bool open = false;
};

// A descriptor set together with the description it was built from, so
// that callers write descriptors by binding number. Derived classes add
// their ranges in the constructor and then call create().
class RenderDescriptorSetBase {
public:
    virtual ~RenderDescriptorSetBase() = default;

    // Takes a binding number, which the builder turns into the set's flat index. The array element
    // is the last argument, so reaching any but the first means spelling out the size and both
    // views before it.
    void setBuffer(uint32_t binding, const RenderBuffer* buffer, uint64_t bufferSize = 0,
                   const RenderBufferStructuredView* structuredView = nullptr,
                   const RenderBufferFormattedView* formattedView = nullptr, uint32_t arrayElement = 0);
    void setTexture(uint32_t binding, const RenderTexture* texture, RenderTextureLayout layout,
                    const RenderTextureView* textureView = nullptr, uint32_t arrayElement = 0);
    void setSampler(uint32_t binding, const RenderSampler* sampler, uint32_t arrayElement = 0);
    void setAccelerationStructure(uint32_t binding, const RenderAccelerationStructure* accelerationStructure,
                                  uint32_t arrayElement = 0);

    // Null until the derived constructor has called create(). The object keeps ownership, so the
    // pointer is good only as long as it lives.
    RenderDescriptorSet* get() const { return descriptorSet.get(); }
    const RenderDescriptorSetBuilder& getBuilder() const { return builder; }

protected:
    // Calls end on the builder must come first. A second call replaces the set and destroys the
    // former one at once, so the GPU must have finished with it.
    void create(RenderDevice* device) { descriptorSet = builder.create(device); }

    // Kept after creation because the setters above look up bindings in it.
    RenderDescriptorSetBuilder builder;
    std::unique_ptr<RenderDescriptorSet> descriptorSet;
};

}  // namespace kiln
