/*
 * Checks the material preset panel and list in headless ImGui frames: activate a widget by ID,
 * draw a frame, then look at the preset, the frame's text and the panel's return value. The panel
 * is drawn before the list, so a row chosen in the list shows in the panel one frame later. A
 * value switched on or off likewise shows in the text of the frame after the click.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools_window.h"
#include "orva_preset_material_window.h"

namespace {

using Orva::PresetMaterial;
using tools_test::HeadlessGui;
using tools_test::shows;
using tools_test::ToolsGui;

struct MaterialWindow {
    ToolsGui gui;
    Orva::PresetMaterialLibrary library;
    Orva::PresetLightsLibrary lights;
    Orva::PresetMaterialLibraryInspector inspector;
    // What inspectSelection returned in the last frame. The next frame overwrites it, so it has to
    // be read right after the one that handled the edit.
    bool changed = false;

    std::string frame() {
        return gui.frame([&] {
            changed = inspector.inspectSelection(library, lights);
            inspector.inspectLibrary(library, nullptr);
        });
    }
};

TEST(PresetMaterialWindowTest, RowsEnableTheirParameterAndKeepItsValue) {
    MaterialWindow w;
    PresetMaterial& m = w.library.presetMap["m"];
    m.description.uvDetailScale = 2.5f;
    // This attribute is the 0x20000 expected below. It has no row in the table, so toggling the
    // rows must carry it along untouched.
    m.description.enabledAttributes = Orva::MaterialAttribute::RSPLightDiffuseMix;
    w.inspector.selectedPresetName = "m";
    std::string text = w.frame();
    EXPECT_FALSE(w.changed);
    EXPECT_TRUE(shows(text, "UV detail scale"));
    // With its bit off, the row shows its label but not its value.
    EXPECT_FALSE(shows(text, "2.500"));

    const struct {
        const char* label;
        uint32_t bit;
    } rows[] = {
        {"Ignore normal factor", 0x1},      {"UV detail scale", 0x2},           {"Reflection factor", 0x4},
        {"Reflection fresnel factor", 0x8}, {"Roughness factor", 0x10},         {"Refraction factor", 0x20},
        {"Shadow catcher factor", 0x40},    {"Specular color", 0x80},           {"Specular exponent", 0x100},
        {"Solid alpha multiplier", 0x200},  {"Shadow alpha multiplier", 0x400}, {"Depth order bias", 0x800},
        {"Depth decal bias", 0x40000},      {"Shadow ray bias", 0x2000},        {"Self light", 0x4000},
        {"Diffuse color mix", 0x10000},     {"Light group mask bits", 0x8000},
    };
    for (const auto& row : rows) {
        // The checkbox has an empty label of its own and is told apart by the row's label as its
        // scope.
        HeadlessGui::activate(w.gui.id({"m", row.label, ""}));
        w.frame();
        EXPECT_TRUE(w.changed) << row.label;
        // For "UV detail scale" this is 0x20000 | 0x2 = 0x20002. The second activation takes the
        // bit out again, so each row starts from 0x20000.
        EXPECT_EQ(m.description.enabledAttributes, 0x20000u | row.bit) << row.label;
        HeadlessGui::activate(w.gui.id({"m", row.label, ""}));
        w.frame();
        EXPECT_EQ(m.description.enabledAttributes, 0x20000u) << row.label;
    }

    HeadlessGui::activate(w.gui.id({"m", "UV detail scale", ""}));
    text = w.frame();
    // Draws once more, because the frame that handles the click may still show the row as it was.
    EXPECT_TRUE(shows(w.frame(), "{ 2.500 }"));
    HeadlessGui::activate(w.gui.id({"m", "UV detail scale", ""}));
    w.frame();
    EXPECT_FALSE(shows(w.frame(), "2.500"));
    // Hiding the row only clears its bit; the number stays for when it is switched on again.
    EXPECT_EQ(m.description.uvDetailScale, 2.5f);
    // The file-only bit stays as it was through all of it.
    EXPECT_EQ(m.description.enabledAttributes, 0x20000u);
}

TEST(PresetMaterialWindowTest, TheLightPresetChoiceShowsOrHidesTheLightValues) {
    MaterialWindow w;
    w.lights.presetMap["lamps"];
    w.lights.presetMap["torches"];
    PresetMaterial& m = w.library.presetMap["m"];
    m.lightPresetName = "lamps";
    m.lightScale = 3.0f;
    w.inspector.selectedPresetName = "m";
    std::string text = w.frame();
    for (const char* label : {"Light scale", "Light prim color tint", "Light prim alpha attenuation",
                              "Light env color tint", "Light env alpha attenuation"}) {
        EXPECT_TRUE(shows(text, label)) << label;
    }
    EXPECT_TRUE(shows(text, "{ 3.000 }"));

    const ImGuiID combo = w.gui.id({"m", "Light preset"});
    HeadlessGui::activate(combo);
    w.frame();
    // ImGui names the popup of a combo at the outermost level "##Combo_00". The window object
    // outlives its popup, so Active is checked to see that it is really open.
    const ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Active);
    HeadlessGui::activate(HeadlessGui::itemId("##Combo_00", {"Clear"}));
    w.frame();
    EXPECT_TRUE(w.changed);
    EXPECT_EQ(m.lightPresetName, "");
    text = w.frame();
    // The change is reported for the one frame in which it happens and not again afterwards.
    EXPECT_FALSE(w.changed);
    EXPECT_FALSE(shows(text, "Light scale"));
    // Clearing the light preset hides the scale but keeps it, which is why 3.000 is back once
    // "lamps" is chosen.
    EXPECT_EQ(m.lightScale, 3.0f);

    HeadlessGui::activate(combo);
    w.frame();
    HeadlessGui::activate(HeadlessGui::itemId("##Combo_00", {"lamps"}));
    w.frame();
    EXPECT_TRUE(w.changed);
    EXPECT_EQ(m.lightPresetName, "lamps");
    EXPECT_TRUE(shows(w.frame(), "{ 3.000 }"));

    // A name that names no light preset is still shown and kept.
    m.lightPresetName = "gone";
    text = w.frame();
    EXPECT_TRUE(shows(text, "gone"));
    EXPECT_TRUE(shows(text, "Light scale"));
}

TEST(PresetMaterialWindowTest, TheInterpolationBoxAndTheSelectionRule) {
    MaterialWindow w;
    PresetMaterial& m = w.library.presetMap["m"];
    w.frame();
    EXPECT_FALSE(w.changed);
    // A name without a preset counts as no selection: nothing is drawn and no change is reported.
    w.inspector.selectedPresetName = "gone";
    EXPECT_FALSE(shows(w.frame(), "Interpolation"));
    EXPECT_FALSE(w.changed);

    HeadlessGui::activate(w.gui.childId("##materialPresets", {"m", "m"}));
    w.frame();
    EXPECT_EQ(w.inspector.selectedPresetName, "m");
    // A second frame is needed, since the panel had already been drawn when the list took the
    // click.
    EXPECT_TRUE(shows(w.frame(), "Interpolation"));
    HeadlessGui::activate(w.gui.id({"m", "##enabled"}));
    w.frame();
    EXPECT_TRUE(w.changed);
    EXPECT_FALSE(m.interpolationEnabled);
}

TEST(PresetMaterialWindowTest, NewPresetsAreDefaultMaterials) {
    MaterialWindow w;
    // Goes through the window's own prompt, so the values below are those of the inspector's
    // new-preset template and not of a map entry made by the test.
    tools_test::createThroughPrompt(w, "fresh");
    ASSERT_EQ(w.library.presetMap.count("fresh"), 1u);
    const PresetMaterial& made = w.library.presetMap.at("fresh");
    EXPECT_TRUE(made.enabled);
    EXPECT_EQ(made.description.enabledAttributes, 0u);
    EXPECT_EQ(made.description.specularColor.x, 0.0f);
    EXPECT_EQ(made.lightScale, 1.0f);
    EXPECT_TRUE(made.interpolationEnabled);
}

}  // namespace
