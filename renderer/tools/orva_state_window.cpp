/*
 * Draws the game editor and the preset libraries inside the inspector's GUI frame, and carries
 * changed settings to the renderer. A call goes through inspectState, which holds the inspector
 * mutex while drawStateWindow fills a StateWindowFrame, then releases it and applies that record.
 * Widgets edit the application's live configurations in place; the changed groups are afterwards
 * copied to the shared resources under the configuration mutex. What must outlive a frame, such as
 * the plot and the last tools area, sits in one StateWindow and starts over when the GUI host's
 * serial changes.
 */
#include "orva_state_window.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <mutex>

#include "orva_application.h"
#include "orva_application_window.h"
#include "orva_debugger_services.h"
#include "orva_editor_windows.h"
#include "orva_gpu_present_queue.h"
#include "orva_gpu_texture_cache.h"
#include "orva_gpu_workload_queue.h"
#include "orva_item_flow.h"
#include "orva_raster_shader_cache.h"
#include "orva_render_target.h"
#include "orva_shader_library.h"
#include "orva_shared_queue_resources.h"
#include "orva_state.h"
#include "orva_vi_renderer.h"

namespace Orva {

// The order is shared with kAverageFormats and with the timer slots that renderTabContext fills:
// index 3 is matching in all three. Moving an entry in one place alone would put one timer's name
// on another's numbers.
const char* const FrametimeLineLabels[RenderTabContext::TimerCount] = {
    "Present",
    "Renderer (CPU)",
    "Renderer (GPU)",
    "Matching",
    "Workload",
    "Display List (API)",
    "Display List (CPU)",
    "Update Screen (API)",
    "Update Screen (VI Changed)",
    "Update Screen (CPU)",
};

namespace {

// Each format takes exactly two doubles, the average in milliseconds and 1000 divided by it, so 16
// ms reads as 62.5 FPS. They are chosen by index at run time, so a format with other conversions
// would misread its arguments.
const char* const kAverageFormats[RenderTabContext::TimerCount] = {
    "Average Present (OS): %fms (%.1f FPS)\n",
    "Average Renderer (CPU): %fms (%.1f FPS)\n",
    "Average Renderer (GPU): %fms (%.1f FPS)\n",
    "Average Matching (CPU): %fms (%.1f FPS)\n",
    "Average Workload: %fms (%.1f FPS)\n",
    "Average Display List (API): %fms (%.1f FPS)\n",
    "Average Display List (CPU): %fms (%.1f FPS)\n",
    "Average Update Screen (API): %fms (%.1f FPS)\n",
    "Average Update Screen (VI Changed): %fms (%.1f FPS)\n",
    "Average Update Screen (CPU): %fms (%.1f FPS)\n",
};
// The line the user must ask for: it is the display-list line seen again.
constexpr size_t kHiddenAtFirstLine = 7;

constexpr const char* kRestartNotice = "You must restart the application for this change to be applied.";

// A combo over an enumeration whose values are its items' indices. A value
// with no item (a newer file's, or "automatic" where it has no entry) shows
// an empty preview and is only replaced when the user picks an item.
template <typename Enum, size_t N>
bool enumCombo(const char* label, Enum& value, const char* const (&items)[N]) {
    const int32_t current = int32_t(value);
    // The sign is tested before the cast to size_t. With three items, 2 previews the last one,
    // while 3 and -1 both preview nothing.
    const char* preview = current >= 0 && size_t(current) < N ? items[current] : "";
    bool changed = false;
    if (ImGui::BeginCombo(label, preview)) {
        for (size_t i = 0; i < N; i++) {
            const bool selected = int32_t(i) == current;
            // Picking the item already in use reports no change, so the caller does not hand over
            // or save a configuration for a click that altered nothing.
            if (ImGui::Selectable(items[i], selected) && !selected) {
                value = Enum(i);
                changed = true;
            }
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    return changed;
}

void section(const char* title) {
    ImGui::NewLine();
    ImGui::Separator();
    ImGui::TextUnformatted(title);
    ImGui::Separator();
}

// A heading and its controls, indented.
template <typename Controls>
void group(const char* heading, Controls&& controls) {
    // The callable runs before this returns, which is why callers can pass lambdas that capture
    // their locals by reference.
    ImGui::TextUnformatted(heading);
    ImGui::Indent();
    controls();
    ImGui::Unindent();
}

// The log callback for ImGui's frame recovery in drawRecovering, which passes null as the unused
// first argument. A line ending follows each message so that several recoveries in a row stay
// apart.
void logRecovery(void*, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("Game editor: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

// The pack operations of the renderer's texture cache, with the state's
// texture manager.
class CacheTexturePackControls final : public TexturePackControls {
public:
    // Holds references and owns nothing. drawWindow builds one for each draw of the Textures tab,
    // so the cache and the manager need only outlive that call.
    CacheTexturePackControls(GPUTextureCache& cache, TextureManager& manager) : cache(cache), manager(manager) {}

    // Copies the paths while the mutex is held, so the tab walks a list of its own and keeps no
    // lock while drawing. The strings below are returned by value for the same reason: the copy is
    // complete before the guard is released.
    std::vector<std::filesystem::path> loadedPaths() const override {
        std::lock_guard<std::mutex> lock(cache.textureMapMutex);
        std::vector<std::filesystem::path> paths;
        for (const ReplacementDirectory& directory : cache.textureMap.replacementMap.replacementDirectories)
            paths.push_back(directory.path);
        return paths;
    }
    std::vector<std::string> refusals() const override {
        std::lock_guard<std::mutex> lock(cache.textureMapMutex);
        return cache.packRefusals;
    }
    bool singleDirectory() const override {
        std::lock_guard<std::mutex> lock(cache.textureMapMutex);
        return cache.textureMap.replacementMap.editable;
    }
    std::string readOnlyReason() const override {
        std::lock_guard<std::mutex> lock(cache.textureMapMutex);
        return cache.textureMap.replacementMap.readOnlyReason;
    }
    // Takes no lock here. The Textures tab asks this first, to find out whether the getters that
    // wait for textureMapMutex may be called at all.
    std::optional<PackLoadProgress> loading() const override { return cache.packLoadProgress(); }
    ReplacementShift defaultShift() const override {
        std::lock_guard<std::mutex> lock(cache.textureMapMutex);
        return cache.textureMap.replacementMap.database.configuration.defaultShift;
    }
    ReplacementOperation defaultOperation() const override {
        std::lock_guard<std::mutex> lock(cache.textureMapMutex);
        return cache.textureMap.replacementMap.database.configuration.defaultOperation;
    }
    // The calls that change the cache go out without textureMapMutex held here. A std::mutex is
    // not recursive, so a cache method that locks it would deadlock if this class had locked it
    // already.
    void setDefaultShift(ReplacementShift shift) override { cache.setReplacementDefaultShift(shift); }
    void setDefaultOperation(ReplacementOperation operation) override {
        cache.setReplacementDefaultOperation(operation);
    }
    // On the cache's own thread: a large pack would stop the window for
    // seconds.
    void load(const ReplacementDirectory& directory) override {
        cache.loadReplacementDirectoriesInBackground({directory});
    }
    void loadAll(const std::vector<ReplacementDirectory>& directories) override {
        cache.loadReplacementDirectoriesInBackground(directories);
    }
    void save() override { cache.saveReplacementDatabase(); }
    void removeUnusedEntries() override { cache.removeUnusedEntriesFromDatabase(); }
    void clear() override { cache.clearReplacementDirectories(); }
    void forgetUploadedTextures() override { manager.forgetUploaded(); }
    std::string dumpFailure() const override { return manager.lastDumpFailure(); }
    std::string saveFailure() const override {
        std::lock_guard<std::mutex> lock(cache.textureMapMutex);
        return cache.packSaveFailure;
    }

private:
    GPUTextureCache& cache;
    TextureManager& manager;
};

// Built at the first call and kept from then on; "Load pack" and "Load packs" share it.
const std::vector<FileFilter>& packFilters() {
    static const std::vector<FileFilter> filters{FileFilter("OVZ Files", "ovz")};
    return filters;
}

}  // namespace

// Turns a cursor position in the window into a pixel of the game's framebuffer, by way of its
// offset from the picture's centre. The result is not clamped: a cursor beside the picture gives a
// point outside the framebuffer.
std::optional<hlslpp::float2> mapCursorToFramebuffer(float cx, float cy, const kiln::RenderViewport& viewport,
                                                     hlslpp::float2 resolutionScale, uint32_t fbWidth,
                                                     uint32_t fbHeight) {
    const float x = viewport.x, y = viewport.y, w = viewport.width, h = viewport.height;
    const float sx = resolutionScale.x, sy = resolutionScale.y;
    // A picture with no area, or no vertical scale, has no point to give:
    // the division would hand the debugger infinities.
    if (w == 0.0f || h == 0.0f || sy == 0.0f) return std::nullopt;
    const float W = float(fbWidth), H = float(fbHeight);
    // The offset is measured in half widths, -1 to 1 across the viewport, then scaled to half the
    // framebuffer. With a 640 by 480 viewport at the origin, equal scales and a 320 by 240
    // framebuffer, cursor (480, 240) gives x = 0.5 * 160 + 160 = 240 and y = 120. With sx / sy =
    // 1.5 the same x becomes 280, since the wider picture spans more than the framebuffer.
    const float px = (cx - (x + w / 2.0f)) / (w / 2.0f) * (sx / sy) * W / 2.0f + W / 2.0f;
    const float py = (cy - (y + h / 2.0f)) / (h / 2.0f) * H / 2.0f + H / 2.0f;
    // The test above stops exact zeros only. A NaN coordinate or a quotient that overflows would
    // still come through as a point without this one.
    if (!std::isfinite(px) || !std::isfinite(py)) return std::nullopt;
    return hlslpp::float2(px, py);
}

// Copies just the groups marked as changed. The result is true for the user group alone, because
// that is the one the caller then saves; a resolution change counts as a user change and also sets
// the discard flag.
bool handOverConfigurations(const ConfigurationChanges& changes, UserConfiguration& user,
                            const EmulatorConfiguration& emulator, const EnhancementConfiguration& enhancement,
                            SharedQueueResources& resources) {
    const bool userChanged = changes.user || changes.resolution;
    if (userChanged) {
        // The live configuration holds the clamped values too, so what the
        // fields show next frame is what the render thread got.
        user.validate();
        std::lock_guard<std::mutex> lock(resources.configurationMutex);
        resources.userConfig = user;
        // The flag is raised under the same lock as the copy, so a reader that takes the mutex and
        // sees it also sees the complete configuration.
        resources.newConfig = true;
        resources.newConfigDiscard = changes.resolution;
    }
    // Each group has a short lock of its own, so when several change at once a reader may find one
    // group new and the next still old. Settings that must change together belong in one group.
    if (changes.enhancement) {
        std::lock_guard<std::mutex> lock(resources.configurationMutex);
        resources.enhancementConfig = enhancement;
    }
    if (changes.emulator) {
        std::lock_guard<std::mutex> lock(resources.configurationMutex);
        resources.emulatorConfig = emulator;
    }
    return userChanged;
}

// The widgets write straight into the live configurations, and the flags record which groups to
// hand over. The flag is or-ed with the widget call on its right, which always runs; a
// short-circuiting || would leave out the remaining widgets after the first change. Resolution and
// aspect ratio, with their manual values, use the resolution flag, which leads to
// newConfigDiscard.
void StateWindow::drawConfigurationTab(UserConfiguration& user, EmulatorConfiguration& emulator,
                                       EnhancementConfiguration& enhancement, const ConfigurationTabContext& context,
                                       ConfigurationChanges& changes) {
    using UC = UserConfiguration;
    // The combo's items are 0 to 2, so 3 stands for a format not recorded yet. The format found
    // then is remembered, and later frames compare with it: with 0 remembered, picking 1 shows the
    // restart notice and going back to 0 removes it.
    if (configColorFormat == 3) configColorFormat = int32_t(user.internalColorFormat);

    // The fields leave room beside them for the longest label, which a
    // narrow window would cut.
    constexpr const char* kLongestLabel = "Extended GBI Aspect Ratio Mode";
    const float room = ImGui::GetContentRegionAvail().x;
    const float label = ImGui::CalcTextSize(kLongestLabel).x + ImGui::GetStyle().ItemInnerSpacing.x;
    // Gives the fields what the longest label leaves, within 40 to 65 percent of the width. For a
    // label of 210 pixels, a room of 400 gives 190; a room of 300 would leave 90 and gives 120
    // instead; a room of 1000 stops at 650.
    ImGui::PushItemWidth(std::clamp(room - label, room * 0.4f, room * 0.65f));

    section("User Configuration (persistent)");
    static const char* const apis[] = {"D3D12", "Vulkan", "Metal", "Automatic"};
    changes.user |= enumCombo("Graphics API", user.graphicsAPI, apis);
    // An unsupported choice is reported before the restart question comes up. The choice is
    // resolved before it is compared with the running API, so "Automatic" asks for no restart when
    // it comes to the API already in use.
    if (!UC::isGraphicsAPISupported(user.graphicsAPI)) {
        ImGui::TextUnformatted("This API is not available on this platform!");
    } else if (UC::resolveGraphicsAPI(user.graphicsAPI) != context.activeGraphicsAPI) {
        ImGui::TextUnformatted(kRestartNotice);
    }

    static const char* const resolutions[] = {"Original", "Window Integer Scale", "Manual"};
    changes.resolution |= enumCombo("Resolution Mode", user.resolution, resolutions);
    if (user.resolution == UC::Resolution::Manual)
        changes.resolution |= ImGui::InputDouble("Resolution Multiplier", &user.resolutionMultiplier, 0.0, 0.0, "%.6f");
    // The number fields set no range of their own. What is typed stays in the live configuration
    // until handOverConfigurations validates it, after the GUI frame has ended.
    changes.user |= ImGui::InputInt("Downsample Multiplier", &user.downsampleMultiplier, 1, 100);

    static const char* const antialiasing[] = {"None", "MSAA 2X", "MSAA 4X", "MSAA 8X"};
    {
        // Not an enumCombo, because modes the device cannot render are left out of the list. The
        // preview is still taken from the full array, so a configured mode that the list lacks
        // keeps its name.
        const int32_t current = int32_t(user.antialiasing);
        const char* preview = current >= 0 && current < 4 ? antialiasing[current] : "";
        ImGui::BeginDisabled(!context.sampleLocations);
        if (ImGui::BeginCombo("Antialiasing", preview)) {
            for (int32_t i = 0; i < 4; i++) {
                const uint32_t count = UC::msaaSampleCount(UC::Antialiasing(i));
                // The sample count is also its bit in both masks, and colour and depth must each
                // support it. With masks 7 for colour and 3 for depth, counts 1 and 2 are listed,
                // while 4 fails the depth test.
                if ((context.colorSampleCounts & count) == 0 || (context.depthSampleCounts & count) == 0) continue;
                const bool selected = i == current;
                if (ImGui::Selectable(antialiasing[i], selected) && !selected && context.sampleLocations) {
                    user.antialiasing = UC::Antialiasing(i);
                    changes.user = true;
                }
                if (selected) ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }
        ImGui::EndDisabled();
    }

    static const char* const filtering[] = {"Nearest", "Linear", "Pixel Scaling"};
    changes.user |= enumCombo("Filtering", user.filtering, filtering);
    static const char* const aspects[] = {"Original", "Expand", "Manual"};
    changes.resolution |= enumCombo("Aspect Ratio Mode", user.aspectRatio, aspects);
    if (user.aspectRatio == UC::AspectRatio::Manual)
        changes.resolution |= ImGui::InputDouble("Aspect Ratio", &user.aspectTarget, 0.0, 0.0, "%.6f");
    // Uses the measured label itself, so the width worked out above and the text drawn here cannot
    // drift apart. Unlike the main aspect ratio, this one raises the plain user flag and so asks
    // for no discard.
    changes.user |= enumCombo(kLongestLabel, user.extAspectRatio, aspects);
    if (user.extAspectRatio == UC::AspectRatio::Manual)
        changes.user |= ImGui::InputDouble("Extended GBI Aspect Ratio", &user.extAspectTarget, 0.0, 0.0, "%.6f");
    static const char* const upscale[] = {"Original", "Scaled Only", "All"};
    changes.user |= enumCombo("Upscale 2D Mode", user.upscale2D, upscale);
    static const char* const refresh[] = {"Original", "Display", "Manual"};
    changes.user |= enumCombo("Refresh Rate Mode", user.refreshRate, refresh);
    if (user.refreshRate == UC::RefreshRate::Manual)
        changes.user |= ImGui::InputInt("Refresh Rate Target", &user.refreshRateTarget, 1, 100);
    static const char* const colorFormats[] = {"Standard", "High", "Automatic"};
    changes.user |= enumCombo("Color Format", user.internalColorFormat, colorFormats);
    if (int32_t(user.internalColorFormat) != configColorFormat) ImGui::TextUnformatted(kRestartNotice);
    static const char* const resolves[] = {"Disabled", "Enabled", "Automatic"};
    // Takes effect at once through the shader library's flag, besides being handed over.
    // "Automatic" switches it on just as "Enabled" does; only "Disabled" writes false. The pointer
    // is null while there is no shader library.
    if (enumCombo("Hardware Resolve", user.hardwareResolve, resolves)) {
        changes.user = true;
        if (context.hardwareResolve != nullptr)
            *context.hardwareResolve = user.hardwareResolve != UC::HardwareResolve::Disabled;
    }
    changes.user |= ImGui::Checkbox("Three-Point Filtering", &user.threePointFiltering);
    changes.user |= ImGui::Checkbox("High Performance State", &user.idleWorkActive);

    section("Emulator Configuration (not persistent)");
    group("Dither", [&] {
        changes.emulator |= ImGui::Checkbox("Post Blend Noise", &emulator.postBlendNoise);
        changes.emulator |= ImGui::Checkbox("Post Blend Noise Negative", &emulator.postBlendNoiseNegative);
    });
    group("Framebuffer", [&] {
        changes.emulator |= ImGui::Checkbox("Render to RAM", &emulator.renderToRAM);
        changes.emulator |= ImGui::Checkbox("Copy with GPU", &emulator.copyWithGPU);
    });

    // The switches the display-list side reads live raise no flag: they act
    // without a hand-over.
    section("Enhancement Configuration (not persistent)");
    group("Framebuffer", [&] { ImGui::Checkbox("Reinterpretation Fix ULS", &enhancement.reinterpretationFixULS); });
    group("Presentation", [&] {
        static const char* const modes[] = {"Console", "Skip Buffering", "Present Early"};
        // Only "Mode" is shown; the text after ## just makes the widget's ID distinct.
        changes.enhancement |= enumCombo("Mode##Presentation", enhancement.presentationMode, modes);
        changes.enhancement |= ImGui::Checkbox("Remove Black Borders", &enhancement.removeBlackBorders);
    });
    group("Rect", [&] { changes.enhancement |= ImGui::Checkbox("Fix LR with Scissor", &enhancement.fixRectLR); });
    group("F3DEX", [&] { ImGui::Checkbox("Force Branch", &enhancement.forceBranch); });
    group("S2DEX", [&] {
        ImGui::Checkbox("Fix Bilerp Mismatch", &enhancement.fixBilerpMismatch);
        ImGui::Checkbox("Framebuffer Fast Path", &enhancement.framebufferFastPath);
    });
    group("Textures", [&] { changes.enhancement |= ImGui::Checkbox("Scale LOD", &enhancement.scaleLOD); });
    ImGui::PopItemWidth();
}

// Shows the packs' state, then the buttons, and reaches the cache and the manager only through the
// controls. What is loaded, whether dumping is on and whether the pack is editable are read once
// near the top and hold for the whole call, so a button's effect on them appears in the next
// frame.
void StateWindow::drawTexturesTab(TexturePackControls& packs, std::filesystem::path& dumpTexturesPath) {
    // The cache's lock is the load's while it installs what it read: the
    // window goes on drawing without it.
    if (const std::optional<PackLoadProgress> progress = packs.loading()) {
        ImGui::Text("Loading texture packs: %u of %u read...", progress->packsRead, progress->packCount);
        return;
    }
    const std::vector<std::filesystem::path> loaded = packs.loadedPaths();
    for (const std::filesystem::path& path : loaded) ImGui::Text("Texture replacement path: %s", path.string().c_str());
    // A pack the last load refused says so here too, not only on standard
    // error, where a player does not look.
    for (const std::string& refusal : packs.refusals()) ImGui::TextWrapped("%s", refusal.c_str());
    const bool dumping = !dumpTexturesPath.empty();
    // So does a dump that could not be written, while dumping goes on.
    if (const std::string failure = packs.dumpFailure(); dumping && !failure.empty())
        ImGui::TextWrapped("%s", failure.c_str());
    // And a database that "Save directory" could not write.
    if (const std::string failure = packs.saveFailure(); !failure.empty()) ImGui::TextWrapped("%s", failure.c_str());
    const bool single = packs.singleDirectory();
    if (!loaded.empty()) {
        // The two settings stay visible when they cannot be edited, greyed out. The setters are
        // called when the user picks another item, not in every frame.
        ImGui::BeginDisabled(!single);
        static const char* const shifts[] = {"None", "Half"};
        ReplacementShift shift = packs.defaultShift();
        if (enumCombo("Default Shift", shift, shifts)) packs.setDefaultShift(shift);
        static const char* const operations[] = {"Preload", "Stream", "Stall"};
        ReplacementOperation operation = packs.defaultOperation();
        if (enumCombo("Default Operation", operation, operations)) packs.setDefaultOperation(operation);
        // Tests the local copy, which the combo has already updated, so the warning comes and goes
        // in the same frame as the choice.
        if (operation != ReplacementOperation::Stream) {
            ImGui::TextUnformatted("Operation modes other than 'Stream' are not good for performance.");
            ImGui::TextUnformatted("Only set this if you know what you're doing!");
        }
        ImGui::EndDisabled();
        // A reason given by the cache comes before the general sentence, which is the fallback for
        // packs that cannot be edited and give no reason.
        const std::string readOnly = single ? std::string() : packs.readOnlyReason();
        if (!readOnly.empty())
            ImGui::TextWrapped("%s", readOnly.c_str());
        else if (!single)
            ImGui::TextUnformatted("Properties can only be edited when loading a texture pack as a single directory.");
    }

    // The same text is used to measure the button and to draw it. A label picked separately in the
    // two places could wrap differently from what was measured.
    const char* const dumpLabel = dumping ? "Stop dumping textures" : "Start dumping textures";
    const bool anyLoaded = !loaded.empty();
    ItemFlow flow(ImGui::GetContentRegionAvail().x);
    {
        // The lines the buttons below take at this width, laid out once
        // without drawing.
        ItemFlow measure = flow;
        // Works on a copy, so the real flow still stands at its start for the buttons. The labels,
        // their order, the conditions and the line break must match the buttons drawn further
        // down: one added there and not here would get no room and could push the last line out of
        // the tab.
        for (const char* label : {"Load pack", "Load directory", "Save directory", dumpLabel}) measure.place(label);
        if (single) measure.place("Remove unused entries");
        if (anyLoaded) measure.place("Unload textures");
        measure.breakLine();
        for (const char* label : {"Load packs", "Load directories"}) measure.place(label);
        // Keeps the buttons at the bottom of the tab: the room below is
        // the lines they take, 64 pixels at the least.
        const float reserve = std::max(64.0f, ImGui::GetStyle().ItemSpacing.y + measure.height());
        // With 300 pixels left, a spacing of 4 and buttons 90 high, the reserve is 94 and the
        // region 206; buttons 40 high fall back on the 64 minimum and leave 236. The lower bound
        // of 1 matters because ImGui reads a child height of zero or less as relative to the space
        // left.
        const float regionHeight = std::max(ImGui::GetContentRegionAvail().y - reserve, 1.0f);
        ImGui::BeginChild("##textureReplacements", ImVec2(0.0f, regionHeight));
        ImGui::EndChild();
    }

    const auto openPack = [&] { return FileDialog::getOpenFilename(packFilters()); };
    const auto openDirectory = [&] { return FileDialog::getDirectoryPath(); };

    // The four buttons are all drawn before any is acted on. Testing them inside the chain below
    // would skip drawing the ones after a pressed button, and a file dialog would open with the
    // row half laid out.
    const bool loadPack = flow.button("Load pack");
    const bool loadDirectory = flow.button("Load directory");
    const bool saveDirectory = flow.button("Save directory");
    const bool toggleDumping = flow.button(dumpLabel);
    if (loadPack) {
        const std::filesystem::path path = openPack();
        if (!path.empty()) packs.load(ReplacementDirectory{path, {}});
    } else if (loadDirectory) {
        const std::filesystem::path path = openDirectory();
        if (!path.empty()) packs.load(ReplacementDirectory{path, {}});
    } else if (saveDirectory) {
        packs.save();
    } else if (toggleDumping) {
        // The path is itself the switch: dumping is on while it is not empty. A cancelled
        // directory dialog returns an empty path, which leaves dumping off.
        if (dumping) {
            dumpTexturesPath.clear();
        } else {
            dumpTexturesPath = openDirectory();
            packs.forgetUploadedTextures();
        }
    }

    // The condition comes first, so the button is neither drawn nor given a place in the flow when
    // it does not apply, just as in the measurement above.
    if (single && flow.button("Remove unused entries")) packs.removeUnusedEntries();
    if (anyLoaded && flow.button("Unload textures")) packs.clear();

    // Asks again and again until the dialog comes back empty.
    const auto collect = [&](const auto& ask) {
        std::vector<ReplacementDirectory> chosen;
        for (std::filesystem::path path = ask(); !path.empty(); path = ask())
            chosen.push_back(ReplacementDirectory{path, {}});
        // Everything chosen goes out in a single call, in the order picked. Two picks and a cancel
        // load two packs together; a cancel at the first dialog loads nothing and leaves the packs
        // in use alone.
        if (!chosen.empty()) packs.loadAll(chosen);
    };
    // Mirrors the break in the measurement; without it these two buttons could join the line above
    // and the reserved height would no longer fit.
    flow.breakLine();
    const bool loadPacks = flow.button("Load packs");
    const bool loadDirectories = flow.button("Load directories");
    if (loadPacks) collect(openPack);
    if (loadDirectories) collect(openDirectory);
}

// The averages and the texture pool's numbers are tied to the plot: when begin returns false they
// are left out too, and end is not called. The result is kept in the window's state. A null timer
// has no curve but keeps its line of text, so the lines do not move.
void StateWindow::drawRenderTab(const RenderTabContext& context) {
    plotShown = frametimes.begin("Frametimes", ImVec2(-1.0f, 0.0f));
    if (plotShown) {
        frametimes.setupAxisY("ms", 0.0, 20.0, true);
        for (size_t i = 0; i < RenderTabContext::TimerCount; i++) {
            const ProfilingTimer* timer = context.timers[i];
            if (timer == nullptr) continue;
            frametimes.line(FrametimeLineLabels[i], timer->data(), int(timer->size()), int(timer->index()),
                            i == kHiddenAtFirstLine ? Plot::LineHiddenAtFirst : Plot::LineNone);
        }
        frametimes.end();
        for (size_t i = 0; i < RenderTabContext::TimerCount; i++) {
            const ProfilingTimer* timer = context.timers[i];
            // An absent timer counts as 0 ms. The floating-point division then yields infinity and
            // does not trap, so its line shows an infinite rate.
            const double average = timer != nullptr ? timer->average() : 0.0;
            ImGui::Text(kAverageFormats[i], average, 1000.0 / average);
        }
        ImGui::NewLine();
        // A megabyte here is 1024 * 1024 bytes, so 157286400 bytes read as 150.0 MB.
        constexpr double MB = 1048576.0;
        ImGui::Text("Texture Pool Used: %.1f MB\n", double(context.poolUsedBytes) / MB);
        ImGui::Text("Texture Pool Cached: %.1f MB\n", double(context.poolCachedBytes) / MB);
        ImGui::Text("Texture Pool Limit: %1.f MB\n", double(context.poolLimitBytes) / MB);
        ImGui::Text("Average Texture Stream: %fms\n", double(context.averageStreamMicroseconds) / 1000.0);
    }

    ImGui::NewLine();
    ImGui::Text("Specialized Shaders: %u", context.shaderCount);
    ImGui::NewLine();
    // ImGui's checkbox needs a plain bool, so the atomic is loaded into one and written back on
    // each call. A null flag, as when there is no workload queue, gives an unticked box whose
    // clicks have no effect.
    const auto atomicCheckbox = [](const char* label, std::atomic<bool>* flag) {
        bool value = flag != nullptr && flag->load();
        ImGui::Checkbox(label, &value);
        if (flag != nullptr) flag->exchange(value);
    };
    atomicCheckbox("Ubershaders Only", context.ubershadersOnly);
    atomicCheckbox("Ubershaders Visible", context.ubershadersVisible);
    ImGui::NewLine();

    // The numbers are those of the "Graphics API" combo's items: 0 is D3D12, 1 Vulkan and 2 Metal.
    // Changing that enumeration's order means changing these cases too.
    switch (context.activeGraphicsAPI) {
        case 1:
            ImGui::TextUnformatted("Graphics API: Vulkan");
            break;
        case 2:
            ImGui::TextUnformatted("Graphics API: Metal");
            break;
        case 0:
            ImGui::TextUnformatted("Graphics API: D3D12");
            break;
        default:
            ImGui::TextUnformatted("Graphics API: Unknown");
            break;
    }
    ImGui::Text("Display Refresh Rate (OS): %d\n", int(context.windowRefreshRate));
    if (context.capabilities.displayTiming)
        ImGui::Text("Display Refresh Rate (RHI): %d\n", int(context.swapChainRefreshRate));
    ImGui::Text("Vendor ID: 0x%08x", context.vendor);
    ImGui::Text("Driver Version: 0x%016lx", static_cast<unsigned long>(context.driverVersion));
    const kiln::RenderDeviceCapabilities& caps = context.capabilities;
    ImGui::Text("Raytracing: %d", int(caps.raytracing));
    ImGui::Text("Raytracing State Update: %d", int(caps.raytracingStateUpdate));
    ImGui::Text("Sample Locations: %d", int(caps.sampleLocations));
    ImGui::Text("Descriptor Indexing: %d", int(caps.descriptorIndexing));
    ImGui::Text("Scalar Block Layout: %d", int(caps.scalarBlockLayout));
    ImGui::Text("Sampler Mirror Clamp To Edge: %d", int(caps.samplerMirrorClampToEdge));
    ImGui::Text("Present Wait: %d", int(caps.presentWait));
    ImGui::Text("Display Timing: %d", int(caps.displayTiming));
    ImGui::Text("Prefer HDR: %d", int(caps.preferHDR));
}

// Runs the contents and tells whether they finished. An exception can leave windows, child regions
// or ID scopes open, and ImGui would find them unbalanced at the end of the frame; the recovery
// closes them, so the caller can end the frame as usual.
bool drawRecovering(const std::function<void()>& contents) {
    try {
        contents();
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Game editor: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "Game editor: unknown error\n");
    }
    // Reached only after one of the handlers, since the normal path has returned already.
    ImGui::ErrorCheckEndFrameRecover(&logRecovery);
    return false;
}

// One instance for the whole process, made at the first call, so the plot and the remembered tools
// area outlast the frames that draw them.
StateWindow& stateWindow() {
    static StateWindow window;
    return window;
}

namespace {

// The serial of the GUI host the developer shortcut opened: the window is
// drawn into no other (the shell's overlay keeps one of its own in the same
// slot).
uint64_t developerInspectorSerial = 0;

// Gathers what the Render tab shows. The timers and the ubershader switches are pointers to the
// live objects; the rest is copied. Each optional part of the application is tested and leaves its
// fields at their defaults when absent. The present queue is used without a test because
// drawStateWindow returns early when it is null.
RenderTabContext renderTabContext(State& state, Application& app) {
    RenderTabContext context;
    GPUPresentQueue& presentQueue = *app.presentQueue;
    GPUWorkloadQueue* workloadQueue = app.workloadQueue.get();
    context.timers[0] = &presentQueue.presentTimer;
    if (workloadQueue != nullptr) {
        context.timers[1] = &workloadQueue->rendererCPUTimer;
        context.timers[2] = &workloadQueue->rendererGPUTimer;
        context.timers[3] = &workloadQueue->matchingTimer;
        context.timers[4] = &workloadQueue->workloadTimer;
        context.ubershadersOnly = &workloadQueue->ubershadersOnly;
        context.ubershadersVisible = &workloadQueue->ubershadersVisible;
    }
    context.timers[5] = &app.displayListTimer;
    context.timers[6] = &state.displayListCpuTimer;
    context.timers[7] = &app.screenUpdateTimer;
    context.timers[8] = &state.updateScreenViTimer;
    context.timers[9] = &state.updateScreenCpuTimer;
    // Not while packs load: installing them holds the cache's lock.
    if (app.textureCache != nullptr && !app.textureCache->packLoadProgress()) {
        app.textureCache->getReplacementPoolStats(context.poolUsedBytes, context.poolCachedBytes,
                                                  context.poolLimitBytes);
        context.averageStreamMicroseconds = app.textureCache->getAverageStreamLoadTime();
    }
    if (app.rasterShaderCache != nullptr) context.shaderCount = app.rasterShaderCache->shaderCount();
    context.activeGraphicsAPI = int32_t(app.graphicsAPI);
    if (app.appWindow != nullptr) context.windowRefreshRate = app.appWindow->getRefreshRate();
    if (app.swapChain != nullptr) context.swapChainRefreshRate = app.swapChain->getRefreshRate();
    if (app.device != nullptr) {
        const kiln::RenderDeviceDescription& description = app.device->getDescription();
        context.vendor = description.vendor;
        context.driverVersion = description.driverVersion;
        context.capabilities = app.device->getCapabilities();
    }
    return context;
}

ConfigurationTabContext configurationTabContext(Application& app) {
    ConfigurationTabContext context;
    context.activeGraphicsAPI = app.graphicsAPI;
    if (app.device != nullptr) {
        // The colour format depends on HDR, so the device is asked about the format the choice
        // leads to; without a shader library the non-HDR one is used.
        const bool hdr = app.shaderLibrary != nullptr && app.shaderLibrary->usesHDR;
        context.sampleLocations = app.device->getCapabilities().sampleLocations;
        context.colorSampleCounts = app.device->getSampleCountsSupported(RenderTarget::colorBufferFormat(hdr));
        context.depthSampleCounts = app.device->getSampleCountsSupported(RenderTarget::depthBufferFormat());
    }
    // Passes the address of the live flag and not its value, so that the "Hardware Resolve" combo
    // can switch it directly.
    if (app.shaderLibrary != nullptr) context.hardwareResolve = &app.shaderLibrary->usesHardwareResolve;
    return context;
}

SDL_Window* sdlWindow(Application& app) { return app.appWindow != nullptr ? app.appWindow->sdlWindow : nullptr; }

constexpr const char* kEditorWindow = "Game editor";

// Where the editor and the preset libraries open when no saved layout
// places them: side by side where the game window is wide enough for both to
// show their controls (the configuration's labels beside their combos, the
// libraries' two panes), else the editor above the libraries. The widths
// are a 15-pixel font's and grow with the font.
struct ToolsLayout {
    static constexpr float EditorLeastWidth = 560.0f, EditorMostWidth = 640.0f, LibrariesLeastWidth = 480.0f;
    static constexpr float FontSize = 15.0f;
    ImRect editor, libraries;
};

// With a 15-pixel font, side by side needs 560 + 8 + 480 = 1048 pixels inside the margins; a
// 30-pixel font doubles both widths and needs 2088. The font size is held at 1 or more so that the
// scale stays positive.
ToolsLayout toolsLayout(const ImRect& area, float fontSize) {
    constexpr float gap = 8.0f;
    const float scale = std::max(fontSize, 1.0f) / ToolsLayout::FontSize;
    const float editorLeast = ToolsLayout::EditorLeastWidth * scale;
    const float left = area.Min.x + gap, top = area.Min.y + gap;
    const float width = std::max(area.GetWidth() - 2.0f * gap, 0.0f);
    const float height = std::max(area.GetHeight() - 2.0f * gap, 0.0f);
    // A 1280 by 720 area leaves 1264 by 704. The editor takes 45 percent of 1256, about 565, which
    // lies between its least 560 and most 640, and the libraries get the remaining 691 or so after
    // the gap.
    if (width >= editorLeast + gap + ToolsLayout::LibrariesLeastWidth * scale) {
        const float editor = std::clamp((width - gap) * 0.45f, editorLeast, ToolsLayout::EditorMostWidth * scale);
        return {ImRect(left, top, left + editor, top + height),
                ImRect(left + editor + gap, top, left + width, top + height)};
    }
    // For a 1000 by 720 area the height inside the margins is 704, so the editor is 348 high and
    // the libraries start 356 below its top, also 348 high. When the height is less than the gap,
    // the minimum keeps the libraries' top from passing their bottom.
    const float editor = std::floor(std::max(height - gap, 0.0f) * 0.5f);
    return {ImRect(left, top, left + width, top + editor),
            ImRect(left, top + std::min(editor + gap, height), left + width, top + height)};
}

// The work area of the game window: all of it but the menu bar.
ImRect workArea() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    return ImRect(viewport->WorkPos.x, viewport->WorkPos.y, viewport->WorkPos.x + viewport->WorkSize.x,
                  viewport->WorkPos.y + viewport->WorkSize.y);
}

// Whether the window `name` lies inside `area`; true for one not made yet.
bool liesInside(const char* name, const ImRect& area) {
    // SizeFull is the size of the window when it is not collapsed, so a collapsed one is judged by
    // the room it takes once opened again.
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    return window == nullptr || area.Contains(ImRect(window->Pos, ImVec2(window->Pos.x + window->SizeFull.x,
                                                                         window->Pos.y + window->SizeFull.y)));
}

// Places the window `name` at `place` when it has no saved layout, or when
// `relayout` (the game window changed its size and the tools no longer fit
// in it); else brings it back inside `area` when part of it lies outside
// (dragged there, or saved so in a larger game window). A window inside
// stays where the user put it. Call it before the window's Begin().
void placeWindow(const char* name, const ImRect& place, const ImRect& area, bool relayout) {
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    // FirstUseEver gives way to a saved layout, while Always overrides it. A window not made yet
    // gets the former even during a relayout.
    const ImGuiCond when = window != nullptr && relayout ? ImGuiCond_Always : ImGuiCond_FirstUseEver;
    ImGui::SetNextWindowPos(place.Min, when);
    ImGui::SetNextWindowSize(place.GetSize(), when);
    // A new window has no position to correct yet, and one being laid out again has just been
    // given its place.
    if (window == nullptr || relayout) return;
    // The size is cut to the area first, then the position is moved so that the far edge fits. A
    // window 640 wide at x = 900 in an area from 0 to 1280 moves to 640; in an area 500 wide it
    // becomes 500 wide and starts at 0. The inner maximum keeps the clamp's upper bound from
    // falling below its lower one.
    const ImVec2 size(std::min(window->SizeFull.x, std::max(area.GetWidth(), 0.0f)),
                      std::min(window->SizeFull.y, std::max(area.GetHeight(), 0.0f)));
    const ImVec2 pos(std::clamp(window->Pos.x, area.Min.x, std::max(area.Max.x - size.x, area.Min.x)),
                     std::clamp(window->Pos.y, area.Min.y, std::max(area.Max.y - size.y, area.Min.y)));
    // A call without a condition replaces the conditional request made above. It is made only when
    // something differs, so a window that fits is left to the user.
    if (size.x != window->SizeFull.x || size.y != window->SizeFull.y) ImGui::SetNextWindowSize(size);
    if (pos.x != window->Pos.x || pos.y != window->Pos.y) ImGui::SetNextWindowPos(pos);
}

// The preset libraries, one tab each in a window of their own. The
// draw-call matching keeps copies of materials: any change to the material
// library makes it match again.
void drawPresetLibraries(State& state, Application& app, const ImRect& place, const ImRect& area, bool relayout) {
    SDL_Window* window = sdlWindow(app);
    EditorWindows& windows = editorWindowsOf(state);
    PresetDrawCallLibraryInspector& drawCalls = windows.presetDrawCallInspector;
    placeWindow(drawCalls.windowName, place, area, relayout);
    // ImGui wants End after Begin whatever Begin returned, but EndTabBar only after a BeginTabBar
    // that returned true. A collapsed window and a missing tab bar therefore share this one exit.
    if (!ImGui::Begin(drawCalls.windowName, nullptr, 0) || !ImGui::BeginTabBar("##libraries")) {
        ImGui::End();
        return;
    }
    // Draws one tab, with the list in the left half and the selected preset on the right. The
    // callables run only for the tab in front, so the other libraries are not touched in this
    // frame. The list comes first, so a row clicked there shows its preset at once.
    const auto pane = [&](const char* name, ImGuiTabItemFlags flags, auto&& list, auto&& selection) {
        if (!ImGui::BeginTabItem(name, nullptr, flags)) return;
        ImGui::BeginChild("library", ImVec2(ImGui::GetContentRegionAvail().x * 0.5f, 0.0f));
        list();
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginChild("selection");
        selection();
        ImGui::EndChild();
        ImGui::EndTabItem();
    };
    // A preset asked for from the debugger brings its library to the front,
    // where the name prompt opens.
    pane(
        "Draw call library", drawCalls.promptNewPreset ? ImGuiTabItemFlags_SetSelected : 0,
        [&] { drawCalls.inspectLibrary(state.presetDrawCallLibrary, window, app.textureCache.get()); },
        [&] { drawCalls.inspectSelection(state.presetDrawCallLibrary, state.presetMaterialLibrary); });
    // Collects the results of both panes, so the cached copies are dropped at most once a frame,
    // after the list and the editor have finished with the library.
    bool materialsChanged = false;
    pane(
        "Material library", 0,
        [&] {
            materialsChanged |= windows.presetMaterialInspector.inspectLibrary(state.presetMaterialLibrary, window);
        },
        [&] {
            materialsChanged |= windows.presetMaterialInspector.inspectSelection(state.presetMaterialLibrary,
                                                                                 state.presetLightsLibrary);
        });
    if (materialsChanged) state.presetDrawCallLibrary.clearCache();
    pane(
        "Light library", 0, [&] { windows.presetLightsInspector.inspectLibrary(state.presetLightsLibrary, window); },
        [&] { windows.presetLightsInspector.inspectSelection(state.presetLightsLibrary); });
    pane(
        "Scene library", 0, [&] { windows.presetSceneInspector.inspectLibrary(state.presetSceneLibrary, window); },
        [&] { windows.presetSceneInspector.inspectSelection(state.presetSceneLibrary); });
    ImGui::EndTabBar();
    ImGui::End();
}

// The window inside the GUI frame; the caller holds the inspector mutex
// and the frame.
void drawWindow(StateWindow& window, State& state, Application& app, const Inspector& host,
                ConfigurationChanges& changes) {
    const ImGuiIO& io = ImGui::GetIO();
    // The frame the last full sync completed, which the screen shows: the
    // workload at the write cursor is the next one, empty until its display
    // lists come, whenever the window is drawn between frames.
    Workload& workload = state.ext.workloadQueue->workloads[state.workloadCursor % WorkloadQueue::kWorkloadCount];
    EditorWindows& windows = editorWindowsOf(state);
    DebuggerInspector& debugger = windows.debuggerInspector;
    // The cursor goes to the controller in every frame in which the debugger's camera is on,
    // whether a button is pressed or not.
    if (state.debuggerView.camera.enabled) {
        const int32_t cursor[2] = {int32_t(io.MousePos.x), int32_t(io.MousePos.y)};
        const int32_t displaySize[2] = {int32_t(io.DisplaySize.x), int32_t(io.DisplaySize.y)};
        windows.cameraController.moveCursor(state.debuggerView.camera, cursor, displaySize);
    }
    // The point belongs to a single frame: unless this frame has a right click that maps to a
    // point, it stays empty.
    window.lastRightClick.reset();
    // The mouse is ImGui's while it is over one of its windows, so such a click is not taken as
    // one on the game's picture. The false turns off key repeat, so holding the button counts
    // once.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right, false) && !io.WantCaptureMouse &&
        app.sharedQueueResources != nullptr) {
        hlslpp::float2 scale(1.0f, 1.0f);
        bool removeBlackBorders = false;
        uint32_t swapChainWidth = 0, swapChainHeight = 0;
        {
            // The only lock taken inside the GUI frame: the third, after the
            // inspector mutex and the frame lock. The swap chain's size is
            // the one the scale was chosen for.
            SharedQueueResources& resources = *app.sharedQueueResources;
            // The values are read in one go because they belong together: a scale paired with
            // another swap chain size would map the click to the wrong pixel. The block ends the
            // lock before the debugger is called.
            std::lock_guard<std::mutex> lock(resources.configurationMutex);
            scale = resources.resolutionScale;
            removeBlackBorders = resources.enhancementConfig.removeBlackBorders;
            swapChainWidth = resources.swapChainWidth;
            swapChainHeight = resources.swapChainHeight;
        }
        kiln::RenderViewport viewport;
        kiln::RenderRect scissor;
        // The multiplier is held at 1 or more before the unsigned cast, which would turn -1 into
        // 4294967295.
        VIRenderer::getViewportAndScissor(swapChainWidth, swapChainHeight, state.lastVI, scale,
                                          uint32_t(std::max(app.userConfig.downsampleMultiplier, 1)),
                                          removeBlackBorders, viewport, scissor);
        // The size comes from the last VI state, so the point is in the game's own pixels and not
        // in those of the upscaled picture.
        const interop::uint2 size = state.lastVI.fbSize();
        window.lastRightClick = mapCursorToFramebuffer(io.MousePos.x, io.MousePos.y, viewport, scale, size.x, size.y);
        // A click that cannot be mapped gives no value and never reaches the debugger.
        if (window.lastRightClick) debugger.rightClick(workload, window.lastRightClick->x, window.lastRightClick->y);
    }
    // Runs in every frame and not just on a click, as an ImGui popup has to be submitted again for
    // as long as it is open.
    debugger.checkPopup(workload);

    const ImRect area = workArea();
    const ToolsLayout layout = toolsLayout(area, ImGui::GetFontSize());
    // Both windows fitted to a game window that shrank would cover each
    // other: they take the places this size gives them instead. The first
    // frame in which both exist counts as such a change, so that a layout
    // saved in a larger game window is laid out again too.
    const char* const librariesWindow = windows.presetDrawCallInspector.windowName;
    bool relayout = false;
    if (ImGui::FindWindowByName(kEditorWindow) != nullptr && ImGui::FindWindowByName(librariesWindow) != nullptr) {
        // A size change alone moves nothing. Going from 1920 to 1280 pixels with the editor at x =
        // 1400 lays both windows out again, while growing the game window leaves them where they
        // are, since both still lie inside.
        const bool resized = area.GetWidth() != window.toolsAreaWidth || area.GetHeight() != window.toolsAreaHeight;
        relayout = resized && !(liesInside(kEditorWindow, area) && liesInside(librariesWindow, area));
        // Stored only when both windows exist, so the comparison above still sees a difference in
        // the first frame that has both.
        window.toolsAreaWidth = area.GetWidth();
        window.toolsAreaHeight = area.GetHeight();
    }
    placeWindow(kEditorWindow, layout.editor, area, relayout);
    // The result is kept because End below must run for a collapsed window as well; only the
    // contents depend on it.
    const bool expanded = ImGui::Begin(kEditorWindow, nullptr, 0);
    // The editor's layout that could not be written says so where the
    // editor is seen, not only on standard error.
    if (expanded && !host.layoutWriteFailure().empty()) ImGui::TextWrapped("%s", host.layoutWriteFailure().c_str());
    if (expanded && ImGui::BeginTabBar("##tabs")) {
        if (ImGui::BeginTabItem("Configuration")) {
            window.drawConfigurationTab(app.userConfig, app.emulatorConfig, app.enhancementConfig,
                                        configurationTabContext(app), changes);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Textures")) {
            // The tab stays in the bar without a texture cache, but it is empty, because the
            // controls need a cache to refer to.
            if (app.textureCache != nullptr) {
                CacheTexturePackControls packs(*app.textureCache, state.textureManager);
                window.drawTexturesTab(packs, state.dumpTexturesPath);
            }
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Debugger")) {
            // Both are filled in by the debugger's inspect call; the key is used only when that
            // call has also set the flag.
            DrawCallKey presetKey;
            bool createPreset = false;
            // The debugger's panels reach the texture pack and the shader
            // text through the application's cache of this frame.
            static GPUDebuggerServices debuggerServices;
            // The cache pointer is renewed in every frame the tab is drawn. The object itself is
            // static because the debugger keeps a pointer to it beyond this block.
            debuggerServices.textureCache = app.textureCache.get();
            debugger.services = &debuggerServices;
            debugger.inspect(app.framebufferGraphicsWorker.get(), state.lastVI, workload, state.framebufferManager,
                             app.textureCache.get(), presetKey, createPreset, sdlWindow(app));
            // Comes before drawPresetLibraries in this same call, so the request can bring the
            // draw call library to the front without waiting for another frame.
            if (createPreset) windows.presetDrawCallInspector.promptForNew(presetKey);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Render")) {
            window.drawRenderTab(renderTabContext(state, app));
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
    drawPresetLibraries(state, app, layout.libraries, area, relayout);
}

}  // namespace

// The caller holds the inspector mutex and has begun the GUI frame. When the application or one of
// its queues is missing, the record is left untouched, and with drawn not set
// applyStateWindowChanges does nothing.
void drawStateWindow(State& state, const Inspector& host, bool opened, StateWindowFrame& frame) {
    Application* app = state.ext.application;
    if (app == nullptr || app->presentQueue == nullptr || state.ext.workloadQueue == nullptr) return;
    StateWindow& window = stateWindow();
    if (window.inspectorSerial != host.serial()) {
        // A new GUI context: the plot and the tools' layout start over with
        // it.
        window.frametimes.reset();
        // No real area is zero by zero, so the next comparison in drawWindow counts as a change of
        // size and checks both windows again.
        window.toolsAreaWidth = window.toolsAreaHeight = 0.0f;
        window.inspectorSerial = host.serial();
    }
    // Set before anything is drawn. If the contents throw halfway, the changes recorded up to then
    // are in the live configurations already and must still be applied.
    frame.drawn = true;
    // Taken before the antialiasing combo can change it, so that applyStateWindowChanges can tell
    // a new count from the old one.
    frame.sampleCount = app->userConfig.msaaSampleCount();
    // A newly opened window starts with the game's camera.
    if (opened) state.debuggerView.camera.enabled = false;
    drawRecovering([&] { drawWindow(window, state, *app, host, frame.changes); });
}

// Call it after the GUI frame has ended and the inspector mutex is free, as inspectState does.
// Only user settings lead to a save; emulator and enhancement changes are shared with the other
// threads and last no longer than the run.
void applyStateWindowChanges(State& state, const StateWindowFrame& frame) {
    Application* app = state.ext.application;
    if (!frame.drawn || app == nullptr) return;
    // The combo has already written to the live configuration, so going from one sample to four
    // shows as 4 against a recorded 1. An unchanged count skips the update, and so does a missing
    // device.
    if (app->userConfig.msaaSampleCount() != frame.sampleCount && app->device != nullptr) app->updateMultisampling();
    // Handed to the file's writer as it is made, whether the game is held
    // (the debugger's pause, where no list comes) or not.
    if (app->sharedQueueResources != nullptr &&
        handOverConfigurations(frame.changes, app->userConfig, app->emulatorConfig, app->enhancementConfig,
                               *app->sharedQueueResources)) {
        app->saveUsersConfiguration();
    }
}

// The application and its queues are tested before the lock, the inspector under it, since the
// mutex guards that pointer. The record is declared outside the locked block so that it can be
// applied once the lock is gone.
void inspectState(State& state) {
    Application* app = state.ext.application;
    if (app == nullptr || app->presentQueue == nullptr || state.ext.workloadQueue == nullptr) return;
    GPUPresentQueue& presentQueue = *app->presentQueue;
    StateWindowFrame frame;
    {
        std::unique_lock<std::mutex> inspectorLock(presentQueue.inspectorMutex);
        Inspector* inspector = presentQueue.inspector.get();
        if (inspector == nullptr) return;
        // The shortcut's first frame claims the host by its serial. If that was 7, later frames of
        // host 7 go on, while a host with serial 8 that the shortcut did not open is left alone.
        if (app->inspectorOpened) {
            developerInspectorSerial = inspector->serial();
        } else if (inspector->serial() != developerInspectorSerial) {
            return;
        }
        // Nothing between this and endFrame returns from the function, and drawRecovering catches
        // what the window's contents throw, so a frame begun here is also ended.
        inspector->newFrame(app->framebufferGraphicsWorker.get());
        drawStateWindow(state, *inspector, app->inspectorOpened, frame);
        // Cleared after drawing, so that exactly one drawn frame sees the window as newly opened
        // and resets the camera.
        app->inspectorOpened = false;
        inspector->endFrame();
    }
    // Outside the block on purpose: updating the multisampling, copying the configurations and
    // saving then do not hold up a thread waiting for the inspector mutex.
    applyStateWindowChanges(state, frame);
}

// Must run before the window can appear, since the state reaches it through this function pointer.
// Calling it again assigns the same functions and changes nothing.
void installStateWindow() {
    State::inspectHook = &inspectState;
    // The window's file dialogs are finished with the application.
    FileDialogState::finishHook = &FileDialog::finish;
}

}  // namespace Orva
