// The "Game editor" window's parts in a GUI context of their own: which
// control raises which hand-over, what the hand-over gives the render
// thread, the right click's point in the framebuffer, the texture-pack
// buttons through test dialogs, the render tab's plot, and frames that end
// whole whatever their contents throw.
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <zadove_test/headless_gui.h>
#include "orva_shared_queue_resources.h"
#include "orva_state_window.h"

namespace Orva::test {
namespace {

using UC = UserConfiguration;
using zadove::test::HeadlessGui;

constexpr const char* kWindow = "Editor";

// Owns the window and the configurations it edits. The helpers operate one control each through
// its ID and draw the frames it needs; a test then compares the configurations and the raised
// flags.
class StateWindowTest : public ::testing::Test {
protected:
    // Tall enough that no page of the window needs to scroll.
    HeadlessGui gui{HeadlessGui::Host(), ImVec2(1280.0f, 2400.0f)};

    template <typename Contents>
    void windowFrame(Contents&& contents) {
        // Position and size are set for each frame, so a test that changes windowSize sees it in
        // the next frame.
        gui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(windowSize);
            ImGui::Begin(kWindow);
            contents();
            ImGui::End();
        });
    }

    void configurationFrame() {
        // The fixture does not clear the flags between frames, so one raised in any frame of a
        // press or a pick is still there when the test looks.
        windowFrame([&] { window.drawConfigurationTab(user, emulator, enhancement, context, changes); });
    }

    // A checkbox or a combo opened and its item picked, the frames that
    // takes, and one more.
    void press(const char* label) {
        HeadlessGui::activate(HeadlessGui::itemId(kWindow, {label}));
        configurationFrame();
        configurationFrame();
    }
    void pick(const char* combo, const char* item) {
        HeadlessGui::activate(HeadlessGui::itemId(kWindow, {combo}));
        configurationFrame();
        // An open combo lists its items in a popup window of its own. The item's ID is built from
        // that popup and not from the editor window, so the popup must have been drawn first.
        ImGuiWindow* popup = HeadlessGui::comboPopup();
        // In a helper this assertion leaves only the helper: the test is marked as failed but goes
        // on after the call.
        ASSERT_NE(popup, nullptr) << combo;
        HeadlessGui::activate(popup->GetID(item));
        configurationFrame();
        configurationFrame();
    }
    // The "+" beside an integer field.
    void step(const char* label) {
        // ImGui draws the step buttons of an integer field inside the scope of the field's label,
        // so the ID of "+" is hashed with the label's ID as its seed.
        HeadlessGui::activate(ImHashStr("+", 0, HeadlessGui::itemId(kWindow, {label})));
        configurationFrame();
        configurationFrame();
    }
    // Text typed over a field's whole contents.
    void type(const char* label, const char* text) {
        HeadlessGui::activate(HeadlessGui::itemId(kWindow, {label}), true);
        configurationFrame();
        // Each byte is passed on as one character, so this serves ASCII text only.
        for (const char* c = text; *c != '\0'; c++) ImGui::GetIO().AddInputCharacter(uint32_t(*c));
        configurationFrame();
        configurationFrame();
    }

    void resetConfigurations() {
        user = UC();
        emulator = EmulatorConfiguration();
        enhancement = EnhancementConfiguration();
        changes = ConfigurationChanges();
        context = ConfigurationTabContext();
        // Describes a device that can do everything the tab asks about; a test takes abilities
        // away from there.
        context.sampleLocations = true;
        // Each sample count is its own bit, as Vulkan reports them: 1 | 2 | 4 | 8 offers up to
        // eight samples.
        context.colorSampleCounts = 1 | 2 | 4 | 8;
        context.depthSampleCounts = 1 | 2 | 4 | 8;
        // A new context has lost its pointer to the switch, so it is set again with each reset.
        // The switch itself keeps its value.
        context.hardwareResolve = &hardwareResolve;
    }

    void SetUp() override {
        // The mouse is kept outside the window so that it hovers no control while the tests work
        // by ID.
        HeadlessGui::mouseAt(ImVec2(-1.0f, -1.0f));
        resetConfigurations();
        // Draws the window once, so that it exists when the first control is looked up in it.
        configurationFrame();
    }

    ImVec2 windowSize{1200.0f, 2300.0f};
    StateWindow window;
    UC user;
    EmulatorConfiguration emulator;
    EnhancementConfiguration enhancement;
    ConfigurationTabContext context;
    ConfigurationChanges changes;
    // Stands in for the switch that the tab reaches through the context's pointer, and starts
    // switched on.
    std::atomic<bool> hardwareResolve = true;
};

// The cursor's distance from the viewport's centre is scaled to the framebuffer, and horizontally
// also by sx / sy. The table covers the plain case, an offset viewport, unequal scales and input
// that cannot be mapped.
TEST(RightClickMapping, TheCursorLandsInTheFramebufferTheViewportShows) {
    struct Case {
        // Cursor, viewport, the two scales and the framebuffer's size go in; whether there is a
        // point, and which one, comes out.
        float cx, cy;
        kiln::RenderViewport viewport;
        float sx, sy;
        uint32_t width, height;
        bool mapped;
        float x, y;
    };
    const auto viewport = [](float x, float y, float w, float h) {
        kiln::RenderViewport v;
        v.x = x;
        v.y = y;
        v.width = w;
        v.height = h;
        return v;
    };
    // For the cursor at 600 with scales 2 and 1, the offset is 200 of 800 pixels, which is 80 of
    // 320, doubled to 160 and added to the centre 160: 320. With scales 1 and 2, the cursor at 300
    // is 40 to the left, halved to 20: 140.
    const Case cases[] = {
        // The viewport's centre is the framebuffer's, its corners are the
        // framebuffer's corners.
        {400, 300, viewport(0, 0, 800, 600), 1, 1, 320, 240, true, 160, 120},
        {0, 0, viewport(0, 0, 800, 600), 1, 1, 320, 240, true, 0, 0},
        {800, 600, viewport(0, 0, 800, 600), 1, 1, 320, 240, true, 320, 240},
        // A letterboxed viewport: its own origin, not the window's.
        {100, 60, viewport(100, 60, 640, 480), 2, 2, 320, 240, true, 0, 0},
        {420, 300, viewport(100, 60, 640, 480), 2, 2, 320, 240, true, 160, 120},
        // A wider horizontal scale stretches the horizontal offset.
        {600, 300, viewport(0, 0, 800, 600), 2, 1, 320, 240, true, 320, 120},
        {300, 300, viewport(0, 0, 800, 600), 1, 2, 320, 240, true, 140, 120},
        // Outside the picture: a point outside the framebuffer, for the
        // debugger to refuse.
        {-400, 300, viewport(0, 0, 800, 600), 1, 1, 320, 240, true, -160, 120},
        // No area or no vertical scale: nothing to map.
        {400, 300, viewport(0, 0, 0, 600), 1, 1, 320, 240, false, 0, 0},
        {400, 300, viewport(0, 0, 800, 0), 1, 1, 320, 240, false, 0, 0},
        {400, 300, viewport(0, 0, 800, 600), 1, 0, 320, 240, false, 0, 0},
        {400, 300, viewport(0, 0, 0, 0), 0, 0, 0, 0, false, 0, 0},
        // A horizontal scale of 0 puts every point on the centre column.
        {0, 0, viewport(0, 0, 800, 600), 0, 1, 320, 240, true, 160, 0},
    };
    for (const Case& c : cases) {
        const std::optional<hlslpp::float2> point =
            mapCursorToFramebuffer(c.cx, c.cy, c.viewport, hlslpp::float2(c.sx, c.sy), c.width, c.height);
        // Asserted, so a missing point ends the test here and is not read below.
        ASSERT_EQ(point.has_value(), c.mapped)
            << c.cx << "," << c.cy << " in " << c.viewport.width << "x" << c.viewport.height << " scale " << c.sy;
        // The rows that map nothing have no coordinates to compare.
        if (!point) continue;
        EXPECT_FLOAT_EQ(float(point->x), c.x) << c.cx << "," << c.cy;
        EXPECT_FLOAT_EQ(float(point->y), c.y) << c.cx << "," << c.cy;
    }
}

TEST_F(StateWindowTest, EachControlRaisesItsOwnHandOver) {
    // The way a control is operated: a checkbox pressed, a combo item picked, the plus button
    // pressed, or a number typed over the field.
    enum Kind { Toggle, Pick, Step, Type };
    struct Case {
        Kind kind;
        const char* label;
        const char* value;
        // Changes the configuration before the control is used, or is null when the defaults will
        // do. It is a plain function pointer, so the lambda given for it may not capture anything.
        void (*setup)(UC&);
        // The flags expected afterwards. All four are compared, so a control that raises a second
        // one by mistake fails as well.
        bool user, resolution, emulator, enhancement;
    };
    // Sets every mode with a number field beside it to Manual, for the rows that type or step such
    // a number.
    const auto manual = [](UC& c) {
        c.resolution = UC::Resolution::Manual;
        c.aspectRatio = UC::AspectRatio::Manual;
        c.extAspectRatio = UC::AspectRatio::Manual;
        c.refreshRate = UC::RefreshRate::Manual;
    };
    // The game's own resolution and aspect ratio raise the resolution flag in place of the user
    // flag, while the extended aspect ratio raises the user flag alone. A new row must pick a
    // value other than the default, or the check for a changed field fails.
    const Case cases[] = {
        {Pick, "Graphics API", "Vulkan", nullptr, true, false, false, false},
        {Pick, "Resolution Mode", "Original", nullptr, false, true, false, false},
        {Type, "Resolution Multiplier", "3", manual, false, true, false, false},
        {Step, "Downsample Multiplier", nullptr, nullptr, true, false, false, false},
        {Pick, "Antialiasing", "MSAA 4X", nullptr, true, false, false, false},
        {Pick, "Filtering", "Nearest", nullptr, true, false, false, false},
        {Pick, "Aspect Ratio Mode", "Expand", nullptr, false, true, false, false},
        {Type, "Aspect Ratio", "2", manual, false, true, false, false},
        {Pick, "Extended GBI Aspect Ratio Mode", "Expand", nullptr, true, false, false, false},
        {Type, "Extended GBI Aspect Ratio", "2", manual, true, false, false, false},
        {Pick, "Upscale 2D Mode", "All", nullptr, true, false, false, false},
        {Pick, "Refresh Rate Mode", "Display", nullptr, true, false, false, false},
        {Step, "Refresh Rate Target", nullptr, manual, true, false, false, false},
        {Pick, "Color Format", "High", nullptr, true, false, false, false},
        {Pick, "Hardware Resolve", "Disabled", nullptr, true, false, false, false},
        {Toggle, "Three-Point Filtering", nullptr, nullptr, true, false, false, false},
        {Toggle, "High Performance State", nullptr, nullptr, true, false, false, false},
        {Toggle, "Post Blend Noise", nullptr, nullptr, false, false, true, false},
        {Toggle, "Post Blend Noise Negative", nullptr, nullptr, false, false, true, false},
        {Toggle, "Render to RAM", nullptr, nullptr, false, false, true, false},
        {Toggle, "Copy with GPU", nullptr, nullptr, false, false, true, false},
        // The display-list side reads these live: no hand-over.
        {Toggle, "Reinterpretation Fix ULS", nullptr, nullptr, false, false, false, false},
        {Pick, "Mode##Presentation", "Present Early", nullptr, false, false, false, true},
        {Toggle, "Remove Black Borders", nullptr, nullptr, false, false, false, true},
        {Toggle, "Fix LR with Scissor", nullptr, nullptr, false, false, false, true},
        {Toggle, "Force Branch", nullptr, nullptr, false, false, false, false},
        {Toggle, "Fix Bilerp Mismatch", nullptr, nullptr, false, false, false, false},
        {Toggle, "Framebuffer Fast Path", nullptr, nullptr, false, false, false, false},
        {Toggle, "Scale LOD", nullptr, nullptr, false, false, false, true},
    };
    for (const Case& c : cases) {
        resetConfigurations();
        if (c.setup != nullptr) c.setup(user);
        // Draws what the setup put in place before the flags are cleared, so that only the
        // control's own effect is counted.
        configurationFrame();
        changes = ConfigurationChanges();
        // Copies taken after the setup, to tell a control that changed its field without a flag
        // from one that did nothing.
        const UC userBefore = user;
        const EmulatorConfiguration emulatorBefore = emulator;
        const EnhancementConfiguration enhancementBefore = enhancement;
        switch (c.kind) {
            case Toggle:
                press(c.label);
                break;
            case Pick:
                pick(c.label, c.value);
                break;
            case Step:
                step(c.label);
                break;
            case Type:
                type(c.label, c.value);
                break;
        }
        EXPECT_EQ(changes.user, c.user) << c.label;
        EXPECT_EQ(changes.resolution, c.resolution) << c.label;
        EXPECT_EQ(changes.emulator, c.emulator) << c.label;
        EXPECT_EQ(changes.enhancement, c.enhancement) << c.label;
        // The control did change its field (so a row without a flag is not
        // a control that never acted).
        const bool changed = !(user == userBefore) || std::memcmp(&emulator, &emulatorBefore, sizeof(emulator)) != 0 ||
                             std::memcmp(&enhancement, &enhancementBefore, sizeof(enhancement)) != 0;
        EXPECT_TRUE(changed) << c.label << " changed nothing";
    }
}

TEST_F(StateWindowTest, HardwareResolveSetsTheShaderLibrarysSwitchAtOnce) {
    pick("Hardware Resolve", "Disabled");
    EXPECT_FALSE(hardwareResolve);
    pick("Hardware Resolve", "Enabled");
    EXPECT_TRUE(hardwareResolve);
    // Switched off again first, because the switch is already on after "Enabled" and "Automatic"
    // would otherwise prove nothing.
    pick("Hardware Resolve", "Disabled");
    pick("Hardware Resolve", "Automatic");
    EXPECT_TRUE(hardwareResolve);
}

TEST_F(StateWindowTest, AntialiasingListsOnlyCountsTheDeviceRendersInBothFormats) {
    // 4 samples only in the colour format: not offered.
    context.colorSampleCounts = 1 | 2 | 4 | 8;
    // Only counts found in both masks are offered: 1 | 2 | 4 | 8 together with 1 | 2 | 8 leaves 1,
    // 2 and 8.
    context.depthSampleCounts = 1 | 2 | 8;
    configurationFrame();
    pick("Antialiasing", "MSAA 4X");
    // Picking an entry that is not offered must neither change the setting nor raise a flag.
    EXPECT_EQ(user.antialiasing, UC::Antialiasing::None);
    EXPECT_FALSE(changes.user);
    pick("Antialiasing", "MSAA 8X");
    EXPECT_EQ(user.antialiasing, UC::Antialiasing::MSAA8X);
    EXPECT_TRUE(changes.user);

    // Without programmable sample locations nothing can be chosen.
    resetConfigurations();
    // The masks still allow every count here, so it is this ability alone that rules them out.
    context.sampleLocations = false;
    configurationFrame();
    pick("Antialiasing", "MSAA 2X");
    EXPECT_EQ(user.antialiasing, UC::Antialiasing::None);
    EXPECT_FALSE(changes.user);
}

TEST_F(StateWindowTest, TheColourFormatIsCapturedOnceForTheRestartNotice) {
    // A window of its own, because the fixture's window has drawn its first frame in SetUp and so
    // has already captured a format.
    StateWindow fresh;
    // The value before any frame has been drawn. The first frame replaces it, and the format
    // chosen later leaves it alone, which lets the tab compare the running format with the chosen
    // one.
    EXPECT_EQ(fresh.configColorFormat, 3);
    user.internalColorFormat = UC::InternalColorFormat::Standard;
    windowFrame([&] { fresh.drawConfigurationTab(user, emulator, enhancement, context, changes); });
    EXPECT_EQ(fresh.configColorFormat, 0);
    user.internalColorFormat = UC::InternalColorFormat::High;
    windowFrame([&] { fresh.drawConfigurationTab(user, emulator, enhancement, context, changes); });
    EXPECT_EQ(fresh.configColorFormat, 0);
}

TEST_F(StateWindowTest, ValuesNoControlKnowsDrawAWholeFrameAndStayAsTheyAre) {
    // Such numbers match no entry of their combos. Drawing must not use them as an index without
    // checking, and must not write a known value back.
    user.graphicsAPI = UC::GraphicsAPI(9);
    user.resolution = UC::Resolution(-1);
    user.antialiasing = UC::Antialiasing(7);
    user.filtering = UC::Filtering(3);
    user.internalColorFormat = UC::InternalColorFormat(40);
    enhancement.presentationMode = EnhancementConfiguration::PresentationMode(5);
    const UC before = user;
    // Two frames, so a value put right in the first would also show as a change in the second.
    configurationFrame();
    configurationFrame();
    EXPECT_TRUE(user == before);
    EXPECT_FALSE(changes.user || changes.resolution || changes.emulator || changes.enhancement);
}

TEST(ConfigurationHandOver, EachFlagHandsOverItsOwnCopy) {
    struct Case {
        // The flags stand in the order user, resolution, emulator, enhancement. The expected
        // columns below have enhancement before emulator, so the last two are crossed.
        ConfigurationChanges changes;
        bool userCopied, discard, enhancementCopied, emulatorCopied;
    };
    // A resolution change hands over the user configuration too and adds the discard; a user
    // change alone does not discard. With both flags set the result is the same as for the
    // resolution alone.
    const Case cases[] = {
        {{false, false, false, false}, false, false, false, false},
        {{true, false, false, false}, true, false, false, false},
        {{false, true, false, false}, true, true, false, false},
        {{true, true, false, false}, true, true, false, false},
        {{false, false, true, false}, false, false, false, true},
        {{false, false, false, true}, false, false, true, false},
        {{true, false, true, true}, true, false, true, true},
    };
    for (const Case& c : cases) {
        SharedQueueResources resources;
        // Cleared first, so a flag found set afterwards was set by the call.
        resources.newConfig = false;
        resources.newConfigDiscard = false;
        UC user;
        user.filtering = UC::Filtering::Nearest;
        // Typed out of range: clamped before it goes anywhere.
        user.downsampleMultiplier = 500;
        // Not kept by the validation: it comes out as Automatic, together with the clamped
        // multiplier.
        user.graphicsAPI = UC::GraphicsAPI::D3D12;
        EmulatorConfiguration emulator;
        emulator.copyWithGPU = false;
        EnhancementConfiguration enhancement;
        // Changed without a flag of its own, handed over with the rest.
        enhancement.forceBranch = true;
        const bool saveRequested = handOverConfigurations(c.changes, user, emulator, enhancement, resources);

        // The return value asks the caller to save, and it goes with the user configuration alone:
        // emulator and enhancement changes are handed over without a save.
        EXPECT_EQ(saveRequested, c.userCopied);
        EXPECT_EQ(resources.newConfig, c.userCopied);
        EXPECT_EQ(resources.newConfigDiscard, c.discard);
        EXPECT_EQ(resources.userConfig.filtering == UC::Filtering::Nearest, c.userCopied);
        if (c.userCopied) {
            EXPECT_EQ(user.downsampleMultiplier, 32) << "the live configuration is clamped too";
            EXPECT_EQ(user.graphicsAPI, UC::GraphicsAPI::Automatic);
            // The live configuration is validated first and copied afterwards, so both hold the
            // same values.
            EXPECT_TRUE(resources.userConfig == user);
        } else {
            EXPECT_EQ(user.downsampleMultiplier, 500) << "nothing validated without a change";
        }
        EXPECT_EQ(resources.enhancementConfig.forceBranch, c.enhancementCopied);
        // The copy sent has copyWithGPU off while the default is on, so an off value in the
        // resources shows that the copy arrived.
        EXPECT_EQ(!resources.emulatorConfig.copyWithGPU, c.emulatorCopied);
    }
}

TEST_F(StateWindowTest, ChoosingD3D12EndsAsAutomaticHandedOverAndSaved) {
    context.activeGraphicsAPI = UC::GraphicsAPI::Vulkan;
    pick("Graphics API", "D3D12");
    // The tab stores the choice as it was picked. It is the hand-over that turns it into
    // Automatic, in the live configuration and in the copy alike.
    EXPECT_EQ(user.graphicsAPI, UC::GraphicsAPI::D3D12);
    ASSERT_TRUE(changes.user);
    SharedQueueResources resources;
    const bool saveRequested = handOverConfigurations(changes, user, emulator, enhancement, resources);
    EXPECT_EQ(user.graphicsAPI, UC::GraphicsAPI::Automatic);
    EXPECT_EQ(resources.userConfig.graphicsAPI, UC::GraphicsAPI::Automatic);
    EXPECT_TRUE(saveRequested);
    // The API choice raised the user flag without the resolution flag, so nothing is discarded.
    EXPECT_FALSE(resources.newConfigDiscard);
}

// The texture cache as the tab sees it, recording what it was asked.
class RecordingPacks final : public TexturePackControls {
public:
    std::vector<std::filesystem::path> loadedPaths() const override { return paths; }
    std::vector<std::string> refusals() const override { return refused; }
    bool singleDirectory() const override { return single; }
    std::string readOnlyReason() const override { return readOnly; }
    std::optional<Orva::PackLoadProgress> loading() const override { return progress; }
    ReplacementShift defaultShift() const override { return shift; }
    ReplacementOperation defaultOperation() const override { return operation; }
    void setDefaultShift(ReplacementShift value) override {
        shift = value;
        calls.push_back("shift");
    }
    void setDefaultOperation(ReplacementOperation value) override {
        operation = value;
        calls.push_back("operation");
    }
    void load(const ReplacementDirectory& directory) override {
        // Thrown before anything is recorded, so a failed load leaves neither a call nor a new
        // path behind.
        if (throwOnLoad) throw std::runtime_error("unreadable pack");
        calls.push_back("load " + directory.path.string());
        EXPECT_TRUE(directory.zipBasePath.empty());
        // One pack replaces whatever was loaded, as loadAll does with its whole list.
        paths = {directory.path};
    }
    void loadAll(const std::vector<ReplacementDirectory>& directories) override {
        // The call and its paths become one string, for example "loadAll /p/a.ovz /p/b.ovz", so
        // one comparison covers the number of packs and their order too.
        std::string call = "loadAll";
        paths.clear();
        for (const ReplacementDirectory& d : directories) {
            call += " " + d.path.string();
            paths.push_back(d.path);
        }
        calls.push_back(call);
    }
    void save() override { calls.push_back("save"); }
    void removeUnusedEntries() override { calls.push_back("removeUnused"); }
    void clear() override {
        calls.push_back("clear");
        paths.clear();
    }
    void forgetUploadedTextures() override { calls.push_back("forget"); }
    std::string dumpFailure() const override { return failedDump; }
    std::string saveFailure() const override { return failedSave; }

    std::vector<std::filesystem::path> paths;
    std::vector<std::string> refused;
    bool single = false;
    std::string readOnly;
    std::optional<Orva::PackLoadProgress> progress;
    bool throwOnLoad = false;
    std::string failedDump;
    std::string failedSave;
    // The operation starts as Stream, so the test that picks Stall sees a real change.
    ReplacementShift shift = ReplacementShift::Half;
    ReplacementOperation operation = ReplacementOperation::Stream;
    std::vector<std::string> calls;
};

// Adds the recorded cache and answered dialogs to the window fixture. The file and folder dialogs
// have separate queues, so a button asking the wrong kind leaves its answer unused.
class TexturesTabTest : public StateWindowTest {
protected:
    void SetUp() override {
        // The base class goes first: it resets the configurations and draws the window these tests
        // look their controls up in.
        StateWindowTest::SetUp();
        FileDialog::openStandIn = [this](const std::vector<FileFilter>& filters) {
            EXPECT_EQ(filters.size(), 1u);
            if (!filters.empty()) {
                EXPECT_EQ(filters[0].description, "OVZ Files");
                EXPECT_EQ(filters[0].extensions, "ovz");
            }
            return next(fileAnswers);
        };
        FileDialog::directoryStandIn = [this] { return next(directoryAnswers); };
        // Puts the texture tab's controls into the window in place of the configuration's before
        // the first click.
        texturesFrame();
    }
    void TearDown() override {
        FileDialog::openStandIn = nullptr;
        FileDialog::directoryStandIn = nullptr;
        StateWindowTest::TearDown();
    }
    static std::filesystem::path next(std::vector<std::filesystem::path>& answers) {
        // A queue that has run out answers like a cancelled dialog. Buttons that go on asking for
        // more packs depend on this to come to an end.
        if (answers.empty()) return {};
        std::filesystem::path path = answers.front();
        answers.erase(answers.begin());
        return path;
    }
    void texturesFrame() {
        // The dump path is passed by reference: the tab sets and clears it itself, and an empty
        // path means that nothing is dumped.
        windowFrame([&] { window.drawTexturesTab(packs, dumpPath); });
    }
    void click(const char* label) {
        HeadlessGui::activate(HeadlessGui::itemId(kWindow, {label}));
        texturesFrame();
        texturesFrame();
    }
    // The text one frame of the tab shows.
    std::string shownText() {
        std::string text;
        windowFrame([&] {
            ImGui::LogToBuffer();
            window.drawTexturesTab(packs, dumpPath);
            // Copied before the log is finished, since finishing it empties the buffer.
            text = GImGui->LogBuffer.c_str();
            ImGui::LogFinish();
        });
        return text;
    }

    RecordingPacks packs;
    std::vector<std::filesystem::path> fileAnswers;
    std::vector<std::filesystem::path> directoryAnswers;
    std::filesystem::path dumpPath;
};

TEST_F(TexturesTabTest, EachButtonAsksItsDialogAndLoadsOnlyWhatWasChosen) {
    using Paths = std::vector<std::filesystem::path>;
    using Calls = std::vector<std::string>;
    struct Case {
        const char* button;
        Paths files, directories;
        Calls calls;
    };
    // The buttons for several packs ask again until a dialog is cancelled, then load everything at
    // once: a.ovz, b.ovz and an empty answer make a single loadAll with two paths.
    const Case cases[] = {
        {"Load pack", {"/packs/a.ovz"}, {}, {"load /packs/a.ovz"}},
        {"Load pack", {}, {}, {}},
        {"Load directory", {}, {"/packs/folder"}, {"load /packs/folder"}},
        {"Load directory", {}, {}, {}},
        {"Save directory", {}, {}, {"save"}},
        {"Load packs", {"/p/a.ovz", "/p/b.ovz"}, {}, {"loadAll /p/a.ovz /p/b.ovz"}},
        // The first dialog cancelled: what was loaded stays.
        {"Load packs", {}, {}, {}},
        {"Load directories", {}, {"/d/one", "/d/two", "/d/three"}, {"loadAll /d/one /d/two /d/three"}},
        {"Load directories", {}, {}, {}},
    };
    for (const Case& c : cases) {
        packs.calls.clear();
        // A path that none of the dialogs returns, so it can be told whether a cancelled button
        // left the loaded packs alone.
        packs.paths = {"/loaded"};
        fileAnswers = c.files;
        directoryAnswers = c.directories;
        texturesFrame();
        click(c.button);
        EXPECT_EQ(packs.calls, c.calls) << c.button;
        // Every prepared answer must have been asked for, or the button stopped before the dialog
        // was cancelled.
        EXPECT_TRUE(fileAnswers.empty() && directoryAnswers.empty()) << c.button << " left answers unasked";
        if (c.calls.empty()) {
            EXPECT_EQ(packs.paths, Paths{"/loaded"}) << c.button;
        }
    }
}

// Every button of the tab can be pressed with the mouse at the sizes the
// editor opens with (beside the libraries in a game window 1280 pixels
// wide, above them in one of 640 by 480) and in windows narrower than its
// rows: the buttons wrap onto lines of their own, none is cut at the
// window's edge, and each is shown or can be scrolled to.
TEST_F(TexturesTabTest, EveryButtonIsWithinReachAtEverySize) {
    // Every button shown, the longer dumping label among them.
    packs.paths = {"/packs/one"};
    // A single folder together with a dump path brings out the buttons that depend on them,
    // "Remove unused entries" and "Stop dumping textures".
    packs.single = true;
    dumpPath = "/dumps";
    const char* const buttons[] = {
        "Load pack",       "Load directory", "Save directory",  "Stop dumping textures", "Remove unused entries",
        "Unload textures", "Load packs",     "Load directories"};
    // Sizes with the GUI's font, and the editor above the libraries with
    // the overlay's font of a game window 1280 pixels wide.
    const struct {
        ImVec2 size;
        float fontScale;
    } cases[] = {{{565.0f, 704.0f}, 1.0f},
                 {{624.0f, 228.0f}, 1.0f},
                 {{300.0f, 300.0f}, 1.0f},
                 {{300.0f, 120.0f}, 1.0f},
                 {{1264.0f, 460.0f}, 1.7f}};
    for (const auto& [size, fontScale] : cases) {
        windowSize = size;
        ImGui::GetIO().FontGlobalScale = fontScale;
        // Lays the tab out at the new size and font before a button is focused in it.
        texturesFrame();
        for (const char* label : buttons) {
            SCOPED_TRACE(testing::Message() << label << " in " << size.x << "x" << size.y << " at " << fontScale);
            // The GUI keeps the rectangle of the item its navigation is on,
            // relative to the start of the window's contents.
            ImGuiWindow* host = ImGui::FindWindowByName(kWindow);
            ASSERT_NE(host, nullptr);
            ImGui::SetFocusID(HeadlessGui::itemId(kWindow, {label}), host);
            texturesFrame();
            // Set when the focused item is drawn during the frame. Without this check a button
            // that is missing would be judged by an old rectangle.
            ASSERT_TRUE(GImGui->NavIdIsAlive) << "not drawn";
            const ImRect item = host->NavRectRel[ImGuiNavLayer_Main];
            const ImRect clip = host->InnerClipRect;
            const ImVec2 start = host->DC.CursorStartPos;
            EXPECT_GE(start.x + item.Min.x, clip.Min.x);
            EXPECT_LE(start.x + item.Max.x, clip.Max.x) << "cut at the window's edge";
            // Shown once the window is scrolled as far as it goes.
            const float bottom = start.y + host->Scroll.y - host->ScrollMax.y + item.Max.y;
            // The start of the contents moves up with scrolling, so the present scroll is added
            // back and the greatest one taken off. With the start at -20, a scroll of 40 out of
            // 100 and an item ending at 300, its lowest edge can come up to 220.
            EXPECT_LE(bottom, clip.Max.y) << "below what scrolling reaches";
        }
    }
}

TEST_F(TexturesTabTest, DumpingStartsInTheChosenFolderAndAlwaysUploadsAgain) {
    // Cancelled: still off, but every texture will be uploaded again.
    click("Start dumping textures");
    EXPECT_TRUE(dumpPath.empty());
    // The textures are forgotten even when the dialog is cancelled, so the order does not depend
    // on the answer.
    EXPECT_EQ(packs.calls, std::vector<std::string>{"forget"});

    packs.calls.clear();
    directoryAnswers = {"/dumps"};
    click("Start dumping textures");
    EXPECT_EQ(dumpPath, std::filesystem::path("/dumps"));
    EXPECT_EQ(packs.calls, std::vector<std::string>{"forget"});

    packs.calls.clear();
    click("Stop dumping textures");
    EXPECT_TRUE(dumpPath.empty());
    // Stopping needs no second upload, so the cache is not asked for anything.
    EXPECT_TRUE(packs.calls.empty());
}

TEST_F(TexturesTabTest, TheDatabaseControlsActOnlyOnASingleFolder) {
    packs.paths = {"/a.ovz", "/b"};
    packs.single = false;
    texturesFrame();
    // Disabled: picking does nothing, and the buttons of a single folder
    // are not there.
    HeadlessGui::activate(HeadlessGui::itemId(kWindow, {"Default Operation"}));
    texturesFrame();
    texturesFrame();
    // With several packs this button is not drawn, so the activation finds no item and nothing is
    // recorded.
    click("Remove unused entries");
    EXPECT_TRUE(packs.calls.empty());
    // Unloading is offered whatever is loaded; it does not need a single folder.
    click("Unload textures");
    EXPECT_EQ(packs.calls, std::vector<std::string>{"clear"});

    packs.calls.clear();
    packs.paths = {"/folder"};
    packs.single = true;
    texturesFrame();
    click("Remove unused entries");
    EXPECT_EQ(packs.calls, std::vector<std::string>{"removeUnused"});
    packs.calls.clear();
    HeadlessGui::activate(HeadlessGui::itemId(kWindow, {"Default Operation"}));
    texturesFrame();
    // Asserted, since the popup is used on the next line. That it opens at all shows that the
    // combo is enabled for a single folder.
    ASSERT_NE(HeadlessGui::comboPopup(), nullptr);
    HeadlessGui::activate(HeadlessGui::comboPopup()->GetID("Stall"));
    texturesFrame();
    texturesFrame();
    EXPECT_EQ(packs.calls, std::vector<std::string>{"operation"});
    EXPECT_EQ(packs.operation, ReplacementOperation::Stall);
}

// What the last load refused is shown in the tab, not only on standard
// error, with the packs that did load.
TEST_F(TexturesTabTest, TheRefusalsOfTheLastLoadAreShown) {
    packs.paths = {"/a.ovz"};
    // One line for each refusal. The tab has to show all of them together with the path of the
    // pack that did load.
    packs.refused = {"The database of the pack /b has 40000000 bytes, more than 33554432: the pack replaces nothing.",
                     "JSON parsing error: at the end"};
    const std::string shown = shownText();
    for (const std::string& line : packs.refused) EXPECT_NE(shown.find(line), std::string::npos) << shown;
    EXPECT_NE(shown.find("Texture replacement path: /a.ovz"), std::string::npos) << shown;
}

// A texture dump that could not be written is shown in the tab while
// dumping goes on, not only on standard error.
TEST_F(TexturesTabTest, ADumpThatCouldNotBeWrittenIsShownWhileDumping) {
    packs.failedDump = "Failed to write to /dumps/0000000000000001.v5.tmem (No space left on device).";
    dumpPath = "/dumps";
    std::string text = shownText();
    EXPECT_NE(text.find(packs.failedDump), std::string::npos) << text;
    // The failure is still reported by the cache; the message disappears only because dumping has
    // stopped.
    dumpPath.clear();
    text = shownText();
    EXPECT_EQ(text.find(packs.failedDump), std::string::npos) << text;
}

// A database that "Save directory" could not write is shown in the tab,
// not only on standard error.
TEST_F(TexturesTabTest, ADatabaseThatCouldNotBeSavedIsShown) {
    packs.paths = {"/pack"};
    packs.single = true;
    packs.failedSave = "Failed to write to /pack/orva.json (Read-only file system).";
    EXPECT_NE(shownText().find(packs.failedSave), std::string::npos) << shownText();
    // The text follows what the cache reports in each frame, so it goes as soon as no failure is
    // left.
    packs.failedSave.clear();
    EXPECT_EQ(shownText().find("Failed to write"), std::string::npos) << shownText();
}

// A folder whose database could not be read says so where its properties
// would be edited, instead of the line about several packs.
TEST_F(TexturesTabTest, AFolderThatCannotBeEditedSaysWhy) {
    packs.paths = {"/folder"};
    // The folder does not count as single here, which on its own would bring up the line about
    // several packs. The reason has to take that line's place.
    packs.readOnly =
        "The database of this pack could not be read: it is not edited, and saving leaves its file "
        "as it is.";
    const std::string several = "Properties can only be edited when loading a texture pack as a single directory.";
    std::string text = shownText();
    EXPECT_NE(text.find(packs.readOnly), std::string::npos) << text;
    EXPECT_EQ(text.find(several), std::string::npos) << text;
    // Without a reason the general line is back, though the paths have not changed.
    packs.readOnly.clear();
    text = shownText();
    EXPECT_NE(text.find(several), std::string::npos) << text;
}

// While packs load on their own thread the tab shows how far, and offers
// nothing that would ask the cache; the buttons come back with the packs.
TEST_F(TexturesTabTest, WhilePacksLoadTheTabShowsHowFarAndNothingElse) {
    packs.paths = {"/loaded"};
    // One pack of two has been read, which must appear in the text as "1 of 2".
    packs.progress = Orva::PackLoadProgress{1, 2};
    const std::string text = shownText();
    EXPECT_NE(text.find("Loading texture packs: 1 of 2 read..."), std::string::npos) << text;
    EXPECT_EQ(text.find("Texture replacement path"), std::string::npos) << text;
    // This answer has to stay in the queue during the load. The last click of the test takes it,
    // which also shows that no dialog was opened before.
    fileAnswers = {"/packs/a.ovz"};
    click("Load pack");
    click("Unload textures");
    EXPECT_TRUE(packs.calls.empty());

    // No progress means that nothing is loading. One frame brings the buttons back before the next
    // click.
    packs.progress.reset();
    texturesFrame();
    click("Load pack");
    EXPECT_EQ(packs.calls, std::vector<std::string>{"load /packs/a.ovz"});
}

TEST_F(TexturesTabTest, AThrowingPackLeavesTheFrameWhole) {
    // The tab as the window hosts it, inside its tab bar.
    ImGuiID button = 0;
    const auto tab = [&] {
        ImGui::Begin(kWindow);
        if (ImGui::BeginTabBar("##tabs")) {
            if (ImGui::BeginTabItem("Textures")) {
                // Asked for inside the tab, because the tab bar and the tab are part of the
                // button's ID; asked for outside, it would be another ID.
                button = ImGui::GetID("Load pack");
                window.drawTexturesTab(packs, dumpPath);
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
        ImGui::End();
    };
    // Draws the tab undisturbed once. This shows that drawRecovering returns true when nothing is
    // thrown, and it fills in the button's ID.
    gui.frame([&] { EXPECT_TRUE(drawRecovering(tab)); });
    // Still 0 if the tab was not open, and then there would be nothing to press.
    ASSERT_NE(button, 0u);
    packs.throwOnLoad = true;
    fileAnswers = {"/bad.ovz"};
    HeadlessGui::activate(button);
    bool whole = true;
    gui.frame([&] { whole = drawRecovering(tab); });
    EXPECT_FALSE(whole);
    // The answer was taken, so the exception came from loading the pack and not from something
    // earlier in the frame.
    EXPECT_TRUE(fileAnswers.empty()) << "the dialog was not asked";
    // The next frames go on as usual.
    packs.throwOnLoad = false;
    fileAnswers = {"/good.ovz"};
    // From here the tab is drawn directly in the window again, where click() can find the button
    // without the scope of the tab bar.
    texturesFrame();
    click("Load pack");
    EXPECT_EQ(packs.calls, std::vector<std::string>{"load /good.ovz"});
}

TEST_F(StateWindowTest, AFrameThatThrowsAnywhereStillEndsWhole) {
    // Each throws from deeper inside the window's scopes.
    const std::vector<std::function<void()>> contents = {
        [] { throw std::runtime_error("outside any window"); },
        [] {
            ImGui::Begin("Game editor");
            throw std::runtime_error("in the window");
        },
        [] {
            // Leaves a window, a tab bar, a tab, an ID, a colour and a disabled block open at
            // once. All of them have to be closed, in the right order, for the frame to end whole.
            ImGui::Begin("Game editor");
            ImGui::BeginTabBar("##tabs");
            ImGui::BeginTabItem("Render");
            ImGui::PushID("row");
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 0, 0, 255));
            ImGui::BeginDisabled(true);
            throw std::runtime_error("in a tab");
        },
        [] {
            ImGui::Begin("Game editor");
            ImGui::BeginCombo("Graphics API", "Vulkan");
            ImGui::BeginGroup();
            // Not a std::exception, so a handler for that type alone would let it through.
            throw 7;
        },
    };
    for (const std::function<void()>& body : contents) {
        bool whole = true;
        // The GUI's frame must still end normally around the contents that threw, and each body
        // starts after the one before it has left its scopes open.
        gui.frame([&] { whole = drawRecovering(body); });
        EXPECT_FALSE(whole);
    }
    // Starts as false, so the true has to come from an undisturbed frame drawn after all the
    // failing ones.
    bool whole = false;
    gui.frame([&] { whole = drawRecovering([] {}); });
    EXPECT_TRUE(whole);
}

TEST_F(StateWindowTest, TheRenderTabPlotsEveryTimerFromItsCursor) {
    std::vector<ProfilingTimer> timers(RenderTabContext::TimerCount, ProfilingTimer(120));
    RenderTabContext render;
    for (size_t i = 0; i < timers.size(); i++) {
        // Each timer logs values around its own index: timer 3 gets 3.00, 3.01 and so on up to
        // 4.29, so a line drawn from the wrong timer is noticed.
        for (int s = 0; s < 130; s++) timers[i].log(double(i) + s * 0.01);
        // The context keeps pointers into the vector, so the vector must not grow after this.
        render.timers[i] = &timers[i];
    }
    std::atomic<bool> only{true}, visible{false};
    render.ubershadersOnly = &only;
    render.ubershadersVisible = &visible;
    windowFrame([&] { window.drawRenderTab(render); });
    ASSERT_TRUE(window.plotShown);
    for (size_t i = 0; i < timers.size(); i++) {
        // The samples come oldest first although the ring has wrapped: sample 10 is at the front
        // and sample 129 at the back.
        const std::vector<double> samples = window.frametimes.lastSamples(FrametimeLineLabels[i]);
        ASSERT_EQ(samples.size(), 120u) << FrametimeLineLabels[i];
        // 130 samples in a ring of 120: the oldest kept is the eleventh.
        EXPECT_DOUBLE_EQ(samples.front(), double(i) + 10 * 0.01) << FrametimeLineLabels[i];
        EXPECT_DOUBLE_EQ(samples.back(), double(i) + 129 * 0.01) << FrametimeLineLabels[i];
        // Only the line at index 7 starts out hidden.
        EXPECT_EQ(window.frametimes.find(FrametimeLineLabels[i])->hidden, i == 7) << FrametimeLineLabels[i];
    }
    // The range starts at the oldest sample of timer 0, which is 0.10, and ends at the newest of
    // timer 9, which is 10.29. The overwritten samples 0 to 9 must not count, or the lower end
    // would be 0.
    EXPECT_EQ(window.frametimes.yMin(), 0.0 + 10 * 0.01);
    EXPECT_DOUBLE_EQ(window.frametimes.yMax(), 9.0 + 129 * 0.01);
    // The switches keep what they held when nobody touched them.
    EXPECT_TRUE(only.load());
    EXPECT_FALSE(visible.load());
    HeadlessGui::activate(HeadlessGui::itemId(kWindow, {"Ubershaders Visible"}));
    windowFrame([&] { window.drawRenderTab(render); });
    EXPECT_TRUE(visible.load());

    // Scrolled out of view: no plot, the rest still drawn.
    gui.frame([&] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 200.0f));
        ImGui::Begin("Short");
        // Pushes the tab's contents 2000 pixels down in a window 200 high, so the plot lies
        // outside the visible part.
        ImGui::Dummy(ImVec2(10.0f, 2000.0f));
        window.drawRenderTab(render);
        ImGui::End();
    });
    EXPECT_FALSE(window.plotShown);
}

}  // namespace
}  // namespace Orva::test
