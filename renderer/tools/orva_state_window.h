// The renderer's main developer window, "Game editor": the three
// configurations edited live and handed to the render thread, the
// texture-pack controls, the draw-call debugger's tab and the frame-time
// plots with the device's facts. It is drawn by State::inspect on the
// display-list thread into the GUI host of the present queue; the window
// keeps nothing of its own but the colour format it first saw and its plot.
// Beside it the window "Preset libraries" holds the state's four preset
// libraries, a tab each. Both open inside the game window, and come back
// into it when it shrinks; a saved layout places them where it says.
//
// Locks, everywhere in the renderer and always in this order: the present
// queue's inspector mutex, then the GUI host's frame lock, then the shared
// queue resources' configuration mutex. The window holds the first two for
// the whole GUI frame and takes the third inside them only to read what the
// right click needs; its hand-overs take the third after the first two are
// released.
#pragma once

#include <hlslpp/hlslpp.h>
#include <kiln/kiln.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "orva_configuration.h"
#include "orva_file_dialog.h"
#include "orva_plot.h"
#include "orva_profiling_timer.h"
#include "orva_replacement_database.h"
#include "orva_replacement_map.h"

namespace Orva {

struct Application;
class Inspector;
struct SharedQueueResources;
struct State;

// Which hand-overs the controls of one frame call for.
struct ConfigurationChanges {
    bool user = false;
    // A user setting that changes the size of the render targets: the render
    // thread drops its targets when it takes the copy.
    bool resolution = false;
    bool emulator = false;
    bool enhancement = false;
};

// What the configuration tab reads of the renderer besides the three
// configurations it edits.
struct ConfigurationTabContext {
    UserConfiguration::GraphicsAPI activeGraphicsAPI = UserConfiguration::GraphicsAPI::Vulkan;
    // Multisampling needs programmable sample locations.
    bool sampleLocations = false;
    // Sample counts the device renders (bit n: n samples) in the colour
    // format in use and in the depth format.
    uint32_t colorSampleCounts = 1;
    uint32_t depthSampleCounts = 1;
    // The shader library's hardware-resolve switch, set at once on a change;
    // none leaves it alone.
    std::atomic<bool>* hardwareResolve = nullptr;
};

// The texture cache's pack operations and the texture manager's uploaded
// set, as the textures tab uses them.
class TexturePackControls {
public:
    virtual ~TexturePackControls() = default;
    virtual std::vector<std::filesystem::path> loadedPaths() const = 0;
    // What the last load refused, one message each.
    virtual std::vector<std::string> refusals() const { return {}; }
    // The last load was of one folder, whose database can be edited.
    virtual bool singleDirectory() const = 0;
    // Why the one folder loaded cannot be edited; empty when it can, or
    // when it is not one folder.
    virtual std::string readOnlyReason() const { return {}; }
    // Set while packs load on their own thread: the tab then shows how far,
    // and asks the cache nothing else.
    virtual std::optional<PackLoadProgress> loading() const { return std::nullopt; }
    virtual ReplacementShift defaultShift() const = 0;
    virtual ReplacementOperation defaultOperation() const = 0;
    virtual void setDefaultShift(ReplacementShift shift) = 0;
    virtual void setDefaultOperation(ReplacementOperation operation) = 0;
    virtual void load(const ReplacementDirectory& directory) = 0;
    virtual void loadAll(const std::vector<ReplacementDirectory>& directories) = 0;
    virtual void save() = 0;
    virtual void removeUnusedEntries() = 0;
    virtual void clear() = 0;
    // Every texture is uploaded, and so dumped, again.
    virtual void forgetUploadedTextures() = 0;
    // The words that told the last texture dump, when its write failed.
    virtual std::string dumpFailure() const { return {}; }
    // The words that told the last save of the pack's database, when it
    // failed.
    virtual std::string saveFailure() const { return {}; }
};

// What the render tab shows.
struct RenderTabContext {
    static constexpr size_t TimerCount = 10;
    // In the plot's order: present, renderer CPU and GPU, matching,
    // workload, display list API and CPU, update screen API, VI changed and
    // CPU. A missing timer draws no line.
    const ProfilingTimer* timers[TimerCount] = {};
    uint64_t poolUsedBytes = 0;
    uint64_t poolCachedBytes = 0;
    uint64_t poolLimitBytes = 0;
    uint64_t averageStreamMicroseconds = 0;
    uint32_t shaderCount = 0;
    std::atomic<bool>* ubershadersOnly = nullptr;
    std::atomic<bool>* ubershadersVisible = nullptr;
    // 0 D3D12, 1 Vulkan, 2 Metal.
    int32_t activeGraphicsAPI = 1;
    uint32_t windowRefreshRate = 0;
    uint32_t swapChainRefreshRate = 0;
    uint32_t vendor = 0;
    uint64_t driverVersion = 0;
    kiln::RenderDeviceCapabilities capabilities;
};

// The labels of the plot's lines, in the timers' order.
extern const char* const FrametimeLineLabels[RenderTabContext::TimerCount];

// Where the cursor (cx, cy) on the window falls in the VI framebuffer of
// fbWidth by fbHeight pixels that the viewport shows at the resolution
// scale (sx, sy). None when the viewport has no area or sy is 0: the
// picture is nowhere to pick from.
std::optional<hlslpp::float2> mapCursorToFramebuffer(float cx, float cy, const kiln::RenderViewport& viewport,
                                                     hlslpp::float2 resolutionScale, uint32_t fbWidth,
                                                     uint32_t fbHeight);

// After the frame: a changed user configuration is validated in place and
// copied for the render thread; changed emulator and enhancement
// configurations are copied. Whether the user configuration changed: the
// file is to hold it. Takes the configuration mutex, so the caller holds
// neither the inspector mutex nor a GUI frame.
bool handOverConfigurations(const ConfigurationChanges& changes, UserConfiguration& user,
                            const EmulatorConfiguration& emulator, const EnhancementConfiguration& enhancement,
                            SharedQueueResources& resources);

// Runs the contents of a GUI frame. Whatever they throw (a file that cannot
// be read, a value no control expects), the GUI's window, ID and style
// stacks are closed back to where the frame began, with a message on the
// standard error, so the frame still ends whole; false then.
bool drawRecovering(const std::function<void()>& contents);

class StateWindow {
public:
    // The tab contents; each runs inside the window's tab item.
    void drawConfigurationTab(UserConfiguration& user, EmulatorConfiguration& emulator,
                              EnhancementConfiguration& enhancement, const ConfigurationTabContext& context,
                              ConfigurationChanges& changes);
    void drawTexturesTab(TexturePackControls& packs, std::filesystem::path& dumpTexturesPath);
    void drawRenderTab(const RenderTabContext& context);

    // The colour format when the configuration tab was first drawn (3: not
    // yet): a change away from it needs a restart.
    int32_t configColorFormat = 3;
    Plot frametimes;
    // Whether the frame-time plot was in view in the last frame.
    bool plotShown = false;
    // The framebuffer point of the last right click outside the GUI, for the
    // draw-call debugger.
    std::optional<hlslpp::float2> lastRightClick;
    // The GUI host the plot's state belongs to.
    uint64_t inspectorSerial = 0;
    // The size of the game window's work area the editor and the libraries
    // were last seen in (0 by 0: not yet seen): when it changes and they no
    // longer fit, they are laid out again for the new size.
    float toolsAreaWidth = 0.0f, toolsAreaHeight = 0.0f;
};

// The whole call of State::inspect: frame set-up under the locks, the
// window, the hand-overs after it. Draws nothing without an application,
// without a GUI host in the present queue, or when the host there is not the
// one the developer shortcut opened.
void inspectState(State& state);

// What the window did in one GUI frame, for the hand-overs after it.
struct StateWindowFrame {
    bool drawn = false;
    uint32_t sampleCount = 0;
    ConfigurationChanges changes;
};
// The window inside a GUI frame on `host` that its caller runs (on the
// state's thread, holding the present queue's inspector mutex and the
// frame): a program that keeps a GUI host of its own draws the window in
// its own frames. `opened`: the first frame since the window was shown.
// Draws nothing without an application.
void drawStateWindow(State& state, const Inspector& host, bool opened, StateWindowFrame& frame);
// The hand-overs of what the frame changed, once it has ended and its locks
// are released (a new sample count waits for the present thread).
void applyStateWindowChanges(State& state, const StateWindowFrame& frame);

// The window of the process.
StateWindow& stateWindow();

// Makes State::inspect draw the window, and the application's end finish
// its file dialogs; the program calls it once at start.
void installStateWindow();

}  // namespace Orva
