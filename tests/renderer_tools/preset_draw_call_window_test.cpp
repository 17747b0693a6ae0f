/*
 * Drives the draw call preset list and its selection panel through headless ImGui frames and
 * checks what each action does to the presets and to the library's hash cache. A test fills
 * library.presetMap, sets the inspector's selected name, activates widgets by ID and then reads
 * the preset, the inspector and cachedHashes back. The IDs depend on the selected name, so a
 * selection has to be in place before they are computed. The cache is filled just before an
 * action, so that finding it empty afterwards can only be the work of that action.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <zadove_test/headless_gui.h>

#include "orva_preset_draw_call_window.h"

namespace {

using Orva::DrawCallKey;
using Orva::PresetDrawCall;

constexpr const char* kWindow = "Preset libraries";
// Bits of mask.attribute that belong to the panel's sections. Unticking "Combine" on a full mask,
// for example, has to leave ~0x80.
constexpr uint64_t kCombine = 1u << 7, kTexture = 1u << 8, kOtherMode = 1u << 9, kGeometry = 1u << 11;
using zadove::test::HeadlessGui;

// Drawn in a window of its own and discarded each frame; widgets are worked
// through their identifiers, so that no test depends on where an item lands.
ImGuiWindow* child(const char* name) { return HeadlessGui::findWindow(std::string("/") + name + "_"); }
// ImGui names a child window "parent/name_ID", so the slash and underscore around the name pick
// out the child without its parent or its hash.
ImGuiWindow* list() { return child("##drawCallPresets"); }
ImGuiWindow* panel() { return child("selection"); }
ImGuiWindow* modal() { return ImGui::GetTopMostPopupModal(); }

// Gives the ID that ImGui::PushID(int) would push on top of seed: the hash of the integer's bytes.
// It must hash the same bytes as ImGui, or IDs built below it match no widget.
ImGuiID intScope(ImGuiID seed, int scope) { return ImHashData(&scope, sizeof(scope), seed); }

// Keeps the library, the materials and the inspector alive across frames, since a click in one
// frame often takes effect in the next. gui is declared first, so it is built before the others
// and destroyed after them.
struct PresetDrawCallWindowTest : ::testing::Test {
    HeadlessGui gui{{kWindow, ImVec2(900.0f, 700.0f)}};
    Orva::PresetDrawCallLibrary library;
    Orva::PresetMaterialLibrary materials;
    Orva::PresetDrawCallLibraryInspector inspector;
    float panelHeight = 0.0f;  // of the last frame's selection panel

    // The list takes its pane's height but 64 pixels, so the host puts the
    // panel beside it.
    void frame() {
        gui.frame([&] {
            ImGui::BeginChild("library", ImVec2(420.0f, 0.0f));
            // The list is drawn before the panel, so a row chosen here reaches the panel in the
            // same frame, while a choice made in the panel reaches the list only in the next one.
            inspector.inspectLibrary(library, nullptr, nullptr);
            ImGui::EndChild();
            ImGui::SameLine();
            ImGui::BeginChild("selection");
            // The height is how far the layout cursor moves down, item spacing included. That
            // makes it comparable with GetTextLineHeightWithSpacing.
            const float before = ImGui::GetCursorPosY();
            inspector.inspectSelection(library, materials);
            panelHeight = ImGui::GetCursorPosY() - before;
            ImGui::EndChild();
        });
    }
    void frames(int count) {
        for (int i = 0; i < count; i++) frame();
    }
    // Activates the item in the next frame and lets its effects settle.
    void activate(ImGuiID id) {
        HeadlessGui::activate(id);
        frames(2);
    }
    // Types into a drag field or text input and confirms with Enter.
    void type(ImGuiID id, const char* text) {
        // The field has to be in editing state before the characters arrive, hence the frames
        // between activation and text. Text and Enter go in separate frames. If no widget with
        // this ID is drawn, the text lands nowhere; tests use that to show that a hidden field
        // cannot be edited.
        HeadlessGui::activate(id, true);
        frames(2);
        HeadlessGui::type(text);
        frame();
        gui.pressKey(ImGuiKey_Enter);
        frame();
        frames(2);
    }

    ImGuiID selection(std::initializer_list<std::string_view> path) const {
        // The panel's items sit in an ID scope named after the selected preset: with "p" selected,
        // {"OK"} hashes "p" and then "OK". An empty path yields the scope itself, which hashField
        // builds on.
        return HeadlessGui::idIn(HeadlessGui::idIn(panel(), {inspector.selectedPresetName}), path);
    }
    ImGuiID hashField(int slot) const { return HeadlessGui::idIn(intScope(selection({}), slot), {"Hash"}); }
    ImGuiID section(const char* label) const { return selection({label, "##Checkbox"}); }
    ImGuiID row(const std::string& name, const char* item) const { return HeadlessGui::idIn(list(), {name, item}); }

    void fillCache() {
        library.findMaterialsInCache(DrawCallKey(), materials);
        // Without this check a later "cache is empty" expectation could pass with nothing ever
        // cached. ASSERT_FALSE leaves only this helper; the test goes on, but is marked as failed.
        ASSERT_FALSE(library.cachedHashes.empty());
    }

    // Whether the panel drew anything in the disabled text colour.
    static bool panelShowsDisabledText() {
        // Text is drawn as quads whose vertices carry the text colour, so a single matching vertex
        // is enough. The draw list is that of the last frame, so a frame must have run since the
        // state under test changed.
        const ImU32 disabled = ImGui::GetColorU32(ImGuiCol_TextDisabled);
        for (const ImDrawVert& vertex : panel()->DrawList->VtxBuffer) {
            if (vertex.col == disabled) return true;
        }
        return false;
    }

    // Selects by name without going through the list and draws one frame, so that the panel exists
    // before its IDs are asked for. The name must be in the map, since at() throws otherwise.
    PresetDrawCall& select(const std::string& name) {
        inspector.selectedPresetName = name;
        frame();
        return library.presetMap.at(name);
    }
};

DrawCallKey sampleKey() {
    DrawCallKey key;
    // Slots get 100 to 107 and the words 1 to 5, so no two parts share a value and an edit that
    // lands in the wrong part shows up when whole keys are compared.
    for (int slot = 0; slot < 8; slot++) key.tmemHashes[slot] = 100 + slot;
    key.combineL = 1;
    key.combineH = 2;
    key.otherModeL = 3;
    key.otherModeH = 4;
    key.geometryMode = 5;
    return key;
}

TEST_F(PresetDrawCallWindowTest, ThePanelIsEmptyWithoutASelectedPreset) {
    library.presetMap["a"];
    // One preset exists, so the panel has to stay empty because the selected name is blank or
    // unknown, not because the library is.
    for (const char* name : {"", "missing"}) {
        inspector.selectedPresetName = name;
        float before = 0.0f, after = 0.0f;
        gui.frame([&] {
            before = ImGui::GetCursorPosY();
            inspector.inspectSelection(library, materials);
            after = ImGui::GetCursorPosY();
        });
        EXPECT_EQ(before, after) << "'" << name << "'";
    }
}

TEST_F(PresetDrawCallWindowTest, EachPartOfTheKeyIsSwitchedAndEditedInItsSection) {
    struct Case {
        const char* label;
        uint64_t bit;
        std::vector<std::string> field;
        const char* typed;
        // A pointer to member lets one loop body patch the matching word of the expected key.
        uint32_t DrawCallKey::*word;
    };
    const Case cases[] = {
        {"Combine", kCombine, {"##colorCombinerL"}, "77", &DrawCallKey::combineL},
        {"Combine", kCombine, {"##colorCombinerH"}, "78", &DrawCallKey::combineH},
        {"Other mode", kOtherMode, {"##otherModeL"}, "79", &DrawCallKey::otherModeL},
        {"Other mode", kOtherMode, {"##otherModeH"}, "80", &DrawCallKey::otherModeH},
        {"Geometry mode", kGeometry, {"##geometryMode"}, "81", &DrawCallKey::geometryMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field[0]);
        library.presetMap.clear();
        PresetDrawCall& preset = library.presetMap["p"];
        preset.key = sampleKey();
        preset.mask.defaultAll();
        select("p");

        // Shown while the part takes part: an edit changes that word only.
        fillCache();
        type(selection({c.field[0]}), c.typed);
        DrawCallKey expected = sampleKey();
        // For the first row combineL goes from 1 to 77 and the rest stays as in sampleKey, so
        // comparing the whole key also catches stray writes.
        expected.*c.word = uint32_t(std::stoul(c.typed));
        EXPECT_EQ(preset.key, expected);
        EXPECT_TRUE(library.cachedHashes.empty());

        // Unticked: the bit alone goes, the values stay, the label is greyed
        // and the field is gone.
        EXPECT_FALSE(panelShowsDisabledText());
        // The edit above has just emptied the cache. It is filled again so that unticking is
        // judged by itself.
        fillCache();
        activate(section(c.label));
        EXPECT_TRUE(panelShowsDisabledText());
        EXPECT_EQ(preset.mask.attribute, ~c.bit);
        EXPECT_EQ(preset.mask.otherModeL, 0xFFFFFFFFu);
        EXPECT_EQ(preset.key, expected);
        EXPECT_TRUE(library.cachedHashes.empty());
        // The word holds a value from 77 to 81 by now, so a 5 that got through to it would be
        // noticed.
        type(selection({c.field[0]}), "5");
        EXPECT_EQ(preset.key, expected);

        activate(section(c.label));
        EXPECT_EQ(preset.mask.attribute, ~uint64_t(0));
    }
}

TEST_F(PresetDrawCallWindowTest, TheHashFieldsEditTheFirstTwoSlotsOnly) {
    PresetDrawCall& preset = library.presetMap["p"];
    preset.key = sampleKey();
    // Only the texture bit is set, so unticking the section later has to leave exactly 0.
    preset.mask.attribute = kTexture;
    select("p");
    fillCache();
    // This is 2^64 - 1, the largest uint64_t, so the field has to take the full unsigned range.
    // Slots 2 to 7 must keep 102 to 107, which the whole-key comparison covers.
    type(hashField(0), "18446744073709551615");
    type(hashField(1), "9");
    DrawCallKey expected = sampleKey();
    expected.tmemHashes[0] = ~uint64_t(0);
    expected.tmemHashes[1] = 9;
    EXPECT_EQ(preset.key, expected);
    EXPECT_TRUE(library.cachedHashes.empty());

    // Without the texture part the slots cannot be edited.
    activate(section("Texture hashes"));
    EXPECT_EQ(preset.mask.attribute, 0u);
    // Slot 1 holds 9 from the edit above and must not become 3.
    type(hashField(1), "3");
    EXPECT_EQ(preset.key, expected);
}

TEST_F(PresetDrawCallWindowTest, TheMaterialIsChosenOrClearedFromTheMaterialLibrary) {
    materials.presetMap["glass"];
    materials.presetMap["metal"];
    PresetDrawCall& preset = library.presetMap["p"];
    preset.materialPresetName = "glass";
    select("p");
    struct Case {
        const char* entry;
        const char* material;
    };
    // Choosing the material already set is a change too.
    const Case cases[] = {{"metal", "metal"}, {"metal", "metal"}, {"Clear", ""}, {"glass", "glass"}};
    for (const Case& c : cases) {
        // The cases share one preset, so each starts from the previous choice: glass, metal,
        // metal, none.
        fillCache();
        // The entries exist only in the popup window, so the combo is opened first and the entry's
        // ID is taken from the popup.
        activate(selection({"Material preset"}));
        ASSERT_NE(HeadlessGui::comboPopup(), nullptr);
        activate(HeadlessGui::idIn(HeadlessGui::comboPopup(), {c.entry}));
        EXPECT_EQ(preset.materialPresetName, c.material) << c.entry;
        EXPECT_TRUE(library.cachedHashes.empty()) << c.entry;
    }
}

TEST_F(PresetDrawCallWindowTest, PresetsWithTheSameKeyAreListedAndReachable) {
    // Enough presets that the list scrolls, the duplicate in the middle.
    char name[16];
    for (int i = 0; i < 80; i++) {
        // Zero padding makes name order equal number order, so p40 is row 40 counted from 0. The
        // scroll bounds below rely on that.
        std::snprintf(name, sizeof(name), "p%02d", i);
        library.presetMap[name].key.combineL = uint32_t(i);
    }
    library.presetMap["p00"].key = sampleKey();
    library.presetMap["p40"].key = sampleKey();
    library.presetMap["p41"].key = sampleKey();
    // Slot 7 goes from 107 to 1, which changes its lowest byte only. A comparison that skipped the
    // last slot would take p41 for a duplicate.
    library.presetMap["p41"].key.tmemHashes[7] = 1;  // one byte of 88 apart

    // p01 shares its key with no other preset, so its panel height is the baseline without a list
    // of duplicates.
    inspector.selectedPresetName = "p01";
    frame();
    const float alone = panelHeight;
    inspector.selectedPresetName = "p00";
    frame();
    const float withOne = panelHeight;
    // A new line, the heading and one row.
    EXPECT_FLOAT_EQ(withOne - alone, 3 * ImGui::GetTextLineHeightWithSpacing());

    fillCache();
    // p41 is not offered as a duplicate, so there is no such item and the selection stays on p00.
    activate(selection({"p41"}));
    EXPECT_EQ(inspector.selectedPresetName, "p00");
    activate(selection({"p40"}));
    EXPECT_EQ(inspector.selectedPresetName, "p40");
    // The click sets the request in one frame and the list, drawn first in the next, has already
    // used it up.
    EXPECT_FALSE(inspector.scrollToSelected);
    EXPECT_FALSE(library.cachedHashes.empty());  // choosing changes no preset

    // The chosen row is scrolled to the top of the list; the list takes the
    // scroll when it is next begun.
    frame();
    const float rowStep = ImGui::GetFrameHeightWithSpacing();
    const float scroll = list()->Scroll.y;
    // Row 40 at the top means a scroll of about 40 row steps; the bounds leave some room for
    // spacing and for whatever precedes the rows.
    EXPECT_GT(scroll, 38 * rowStep);
    EXPECT_LT(scroll, 41 * rowStep);
    // And from there the way back.
    activate(selection({"p00"}));
    frame();
    EXPECT_EQ(inspector.selectedPresetName, "p00");
    EXPECT_LT(list()->Scroll.y, rowStep);
}

TEST_F(PresetDrawCallWindowTest, APresetMadeFromACallMatchesItWhole) {
    library.presetMap["old"];
    materials.presetMap["glass"];
    // These two differ from a plain template, so it shows if making the preset resets more than
    // the key and the mask.
    inspector.newPresetTemplate.materialPresetName = "glass";
    inspector.newPresetTemplate.enabled = false;
    inspector.selectedPresetName = "old";
    frame();
    // Another window has the focus and ours is folded.
    ImGui::NewFrame();
    ImGui::Begin("Other");
    ImGui::End();
    ImGui::Render();
    ImGui::SetWindowCollapsed(kWindow, true);
    frame();
    ASSERT_TRUE(gui.hostWindow()->Collapsed);

    // Called between frames: unfolding and focusing the host take effect at once, while the modal
    // opens only when the next frame handles promptNewPreset.
    inspector.promptForNew(sampleKey());
    EXPECT_FALSE(gui.hostWindow()->Collapsed);
    EXPECT_EQ(GImGui->NavWindow, gui.hostWindow());
    EXPECT_EQ(inspector.newPresetTemplate.key, sampleKey());
    EXPECT_EQ(inspector.newPresetTemplate.mask.attribute, ~uint64_t(0));

    frame();
    EXPECT_FALSE(inspector.promptNewPreset);
    EXPECT_EQ(inspector.selectedPresetName, "");
    ASSERT_NE(modal(), nullptr);
    type(HeadlessGui::idIn(modal(), {"##newPresetName"}), "lava");
    // Filled after the name is typed and before OK, so the confirmation is what has to empty it.
    // The Enter that ends the typing does not create the preset yet.
    fillCache();
    activate(HeadlessGui::idIn(modal(), {"OK"}));

    ASSERT_EQ(library.presetMap.count("lava"), 1u);
    const PresetDrawCall& made = library.presetMap.at("lava");
    EXPECT_EQ(made.key, sampleKey());
    EXPECT_EQ(made.mask.attribute, ~uint64_t(0));
    EXPECT_EQ(made.mask.otherModeL, 0xFFFFFFFFu);
    EXPECT_EQ(made.mask.otherModeH, 0xFFFFFFFFu);
    EXPECT_EQ(made.mask.geometryMode, 0xFFFFFFFFu);
    // What the template held besides the key and mask is kept.
    EXPECT_FALSE(made.enabled);
    EXPECT_EQ(made.materialPresetName, "glass");
    EXPECT_EQ(inspector.selectedPresetName, "");
    EXPECT_TRUE(library.cachedHashes.empty());
    // The next "New preset" starts from no call, still matched whole.
    EXPECT_EQ(inspector.newPresetTemplate.key, DrawCallKey());
    EXPECT_EQ(inspector.newPresetTemplate.mask.attribute, ~uint64_t(0));
    EXPECT_EQ(modal(), nullptr);
}

TEST_F(PresetDrawCallWindowTest, ChangesInTheListEmptyTheCache) {
    // clears tells whether the action must empty cachedHashes, templateKeyCleared whether it must
    // also reset the new-preset template's key.
    struct Case {
        const char* action;
        bool clears;
        bool templateKeyCleared;
    };
    const Case cases[] = {
        {"enable box", true, false},          {"rename button", true, false}, {"confirmed deletion", true, true},
        {"cancelled deletion", false, false}, {"selection", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Earlier cases disable or delete "a", so the map and the selection are rebuilt for each
        // one.
        library.presetMap.clear();
        library.presetMap["a"];
        library.presetMap["b"];
        inspector.selectedPresetName.clear();
        // A key other than the default, so that a reset of the template can be seen.
        inspector.newPresetTemplate.key = sampleKey();
        frame();
        fillCache();
        const std::string action = c.action;
        if (action == "enable box") {
            activate(row("a", "##enabled"));
            EXPECT_FALSE(library.presetMap.at("a").enabled);
        } else if (action == "rename button") {
            // The cache is emptied by pressing the button itself: the prompt is cancelled below
            // and the case still expects it empty.
            activate(row("a", "Rename##preset"));
            EXPECT_EQ(inspector.selectedPresetName, "a");
            ASSERT_NE(modal(), nullptr);
            activate(HeadlessGui::idIn(modal(), {"Cancel"}));
        } else if (action == "confirmed deletion" || action == "cancelled deletion") {
            activate(row("a", "Delete##preset"));
            ASSERT_NE(modal(), nullptr);
            const bool ok = action == "confirmed deletion";
            activate(HeadlessGui::idIn(modal(), {ok ? "OK##deletePopup" : "Cancel##deletePopup"}));
            EXPECT_EQ(library.presetMap.count("a"), ok ? 0u : 1u);
        } else {
            activate(row("b", "b"));
            EXPECT_EQ(inspector.selectedPresetName, "b");
        }
        EXPECT_EQ(modal(), nullptr);
        EXPECT_EQ(library.cachedHashes.empty(), c.clears);
        EXPECT_EQ(inspector.newPresetTemplate.key == DrawCallKey(), c.templateKeyCleared);
    }
}

}  // namespace
