// The preset library windows' shared rows, bottom bar and prompts, driven
// by mouse and keys in a headless GUI context, with the file dialogs
// answered by stand-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zadove_test/files.h>
#include <zadove_test/headless_gui.h>

#include "orva_preset_window.h"

namespace {

using zadove::test::HeadlessGui;
using zadove::test::TempDir;

// The smallest kind of preset with a field of its own, so the shared window code is tested without
// the controls of a real kind.
struct SamplePreset : Orva::PresetBase {
    int value = 0;
    bool readJson(const nlohmann::json& jroot) override {
        if (!PresetBase::readJson(jroot)) return false;
        // A missing value reads as 0, but one of the wrong type makes the JSON library throw. The
        // test of failing files relies on that with the text "nine".
        value = jroot.value("value", 0);
        return true;
    }
    bool writeJson(nlohmann::json& jroot) const override {
        if (!PresetBase::writeJson(jroot)) return false;
        jroot["value"] = value;
        return true;
    }
};
struct SampleLibrary : Orva::PresetLibrary<SamplePreset> {};
using Inspector = Orva::PresetLibraryInspector<SamplePreset, SampleLibrary>;

// Both names are part of window lookups: the list is a child window, found under "Sample
// presets/##samplePresets".
constexpr const char* kWindow = "Sample presets";
constexpr const char* kList = "##samplePresets";

// Holds one library window with everything it edits. Each helper draws the frames its input needs,
// and the tests then look at the library, the inspector or the text of the last frame.
struct PresetWindowTest : testing::Test {
    explicit PresetWindowTest(ImVec2 host = ImVec2(700.0f, 500.0f)) : gui{{kWindow, host}, ImVec2(800.0f, 600.0f)} {
        // Differs from the 0 of a default SamplePreset, so a preset holding 42 can only have been
        // copied from the template.
        newTemplate.value = 42;
        Orva::FileDialog::openStandIn = [this](const std::vector<Orva::FileFilter>& filters) {
            askedFilters = filters;
            return openAnswer;
        };
        Orva::FileDialog::saveStandIn = [this](const std::vector<Orva::FileFilter>& filters) {
            askedFilters = filters;
            return saveAnswer;
        };
        // The windows are looked up by name, so they must have been drawn once before a test can
        // click in them.
        frame();
    }
    ~PresetWindowTest() override {
        Orva::FileDialog::openStandIn = nullptr;
        Orva::FileDialog::saveStandIn = nullptr;
    }

    // One frame of the window: the rows, then the bottom bar, whose texts
    // the tests read (the end of a popup ends the log, after the popup's
    // texts); whether the bottom bar reported a change.
    bool frame() {
        bool changed = false;
        shownText = gui.frame([&] {
            ImGuiWindow* window = GImGui->CurrentWindow;
            if (textFromTheTop) gui.captureText();
            inspector.inspectRows(library, kList,
                                  [this](const std::string& name, SamplePreset&) { inspector.selectableHeader(name); });
            // Whatever the rows did, the list's child window must be closed again, or the bottom
            // bar would be drawn inside the list.
            EXPECT_EQ(GImGui->CurrentWindow, window) << "the list child is ended";
            gui.captureText();
            // The hook is emptied before it is called, which makes it run once. It runs between
            // the rows and the bottom bar, inside the window, where a kind's own button would be
            // drawn.
            if (beforeBottom) std::exchange(beforeBottom, nullptr)();
            changed = inspector.inspectBottom(library, nullptr, newTemplate);
        });
        return changed;
    }

    static ImGuiWindow* window(const std::string& namePart) { return HeadlessGui::findWindow(namePart, true); }
    ImGuiWindow* list() { return window(std::string(kWindow) + "/" + kList); }
    static ImGuiID idIn(ImGuiWindow* w, std::initializer_list<std::string_view> scopes) {
        return HeadlessGui::idIn(w, scopes);
    }
    static bool shown(const char* name) { return window(name) != nullptr; }

    // Clicks the item through the mouse, after keyboard navigation found
    // where it is; whether the bottom bar reported a change meanwhile.
    bool click(ImGuiWindow* w, ImGuiID id) {
        // Goes the whole way of a real click, so an item that is cut off, covered or out of view
        // fails here, though activating it by ID would work. The changes of all the frames are
        // joined, because any one of them may be the frame that reports it.
        EXPECT_NE(w, nullptr);
        if (w == nullptr) return false;
        // Focusing the ID makes the next frame record the item's rectangle in NavRectRel. The same
        // frame also shows whether such an item exists at all.
        ImGui::SetFocusID(id, w);
        bool changed = frame();
        EXPECT_EQ(GImGui->NavId, id) << "no such item in " << w->Name;
        // Kept relative to where the window's content starts.
        ImRect rect = w->NavRectRel[0];
        rect.Translate(w->DC.CursorStartPos);
        // Moved onto it from beside it: a move hands hovering back to the mouse.
        HeadlessGui::mouseAt(ImVec2(rect.Min.x - 1, rect.Min.y - 1));
        changed |= frame();
        HeadlessGui::mouseAt(rect.GetCenter());
        changed |= frame();
        EXPECT_EQ(GImGui->HoveredId, id) << "the item is not under the mouse";
        gui.clickAt(rect.GetCenter());
        changed |= frame();
        changed |= frame();
        // Parks the mouse outside the display, so that it hovers nothing in the frames that
        // follow.
        HeadlessGui::mouseAt(ImVec2(-1, -1));
        changed |= frame();
        return changed;
    }
    bool clickBottom(const char* label) { return click(window(kWindow), idIn(window(kWindow), {label})); }
    // Rows repeat the same button labels, so the preset's name is the scope that tells their IDs
    // apart.
    bool clickRow(const std::string& name, const char* label) { return click(list(), idIn(list(), {name, label})); }
    bool clickIn(const char* popup, const char* label) { return click(window(popup), idIn(window(popup), {label})); }
    // Types into the name prompt's text field.
    void type(const std::string& text) {
        // The field is clicked first to give it the keyboard. Typing goes on after the text
        // already there: "taken" followed by "2" gives "taken2".
        clickIn("New preset name", "##newPresetName");
        HeadlessGui::type(text.c_str());
        frame();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // Names come out in the map's own order, so the expected lists in the tests are written
        // sorted.
        for (const auto& [name, preset] : library.presetMap) out.push_back(name);
        return out;
    }
    bool says(const char* text) const { return shownText.find(text) != std::string::npos; }

    HeadlessGui gui;
    SampleLibrary library;
    Inspector inspector;
    SamplePreset newTemplate;
    std::string shownText;
    std::function<void()> beforeBottom;  // once, in the next frame
    bool textFromTheTop = false;         // the window's texts above the list too
    // Empty until a test sets them, so a dialog opened without preparation counts as cancelled.
    std::filesystem::path openAnswer, saveAnswer;
    std::vector<Orva::FileFilter> askedFilters;
};

TEST_F(PresetWindowTest, NewPresetsCopyTheTemplateUnderAFreeName) {
    library.presetMap["taken"].value = 1;
    inspector.selectedPresetName = "taken";
    frame();

    // Opening the prompt is not yet a change; the bottom bar reports one when OK has created the
    // preset.
    EXPECT_FALSE(clickBottom("New preset"));
    EXPECT_TRUE(shown("New preset name"));
    // The prompt serves both creating and renaming: an empty selection means create, a selected
    // name means rename that preset. A selection left standing here would turn the creation into a
    // rename of "taken".
    EXPECT_EQ(inspector.selectedPresetName, "") << "the prompt will create";
    EXPECT_EQ(inspector.newPresetName[0], '\0');
    EXPECT_TRUE(says("Please enter a valid name."));
    EXPECT_FALSE(clickIn("New preset name", "OK")) << "OK is disabled while the name is empty";
    EXPECT_TRUE(shown("New preset name"));

    type("taken");
    EXPECT_TRUE(says("That name is already being used."));
    EXPECT_FALSE(says("Please enter a valid name."));
    EXPECT_FALSE(clickIn("New preset name", "OK")) << "OK is disabled while the name is in use";
    EXPECT_TRUE(shown("New preset name"));
    EXPECT_EQ(names(), (std::vector<std::string>{"taken"}));

    type("2");  // "taken2"
    EXPECT_FALSE(says("That name is already being used."));
    EXPECT_TRUE(clickIn("New preset name", "OK"));
    EXPECT_FALSE(shown("New preset name"));
    EXPECT_EQ(names(), (std::vector<std::string>{"taken", "taken2"}));
    EXPECT_EQ(library.presetMap["taken2"].value, 42);
    EXPECT_TRUE(library.presetMap["taken2"].enabled);
    EXPECT_EQ(inspector.selectedPresetName, "") << "nothing is selected after a creation";

    // Cancelled with a valid name in the field, so the missing "other" is due to the button and
    // not to a refused name.
    EXPECT_FALSE(clickBottom("New preset"));
    type("other");
    EXPECT_FALSE(clickIn("New preset name", "Cancel"));
    EXPECT_FALSE(shown("New preset name"));
    EXPECT_EQ(names(), (std::vector<std::string>{"taken", "taken2"}));
}

TEST_F(PresetWindowTest, AKindsOwnRequestOpensThePromptToCreate) {
    library.presetMap["s"];
    inspector.selectedPresetName = "s";
    // Text left from an earlier prompt must be gone when the prompt opens to create, so that OK
    // starts out disabled.
    std::strcpy(inspector.newPresetName, "left over");
    beforeBottom = [this] { inspector.openCreatePrompt(); };
    EXPECT_FALSE(frame());
    EXPECT_TRUE(shown("New preset name"));
    EXPECT_TRUE(says("Please enter a valid name."));
    EXPECT_EQ(inspector.selectedPresetName, "");
    type("t");
    EXPECT_TRUE(clickIn("New preset name", "OK"));
    EXPECT_EQ(names(), (std::vector<std::string>{"s", "t"}));
    EXPECT_EQ(library.presetMap["t"].value, 42);
}

TEST_F(PresetWindowTest, RenamingMovesThePresetAndTheSelectionFollows) {
    library.presetMap["m"].value = 7;
    // Both fields differ from their defaults, so a rename that made a new preset instead of moving
    // the old one would show.
    library.presetMap["m"].enabled = false;
    library.presetMap["n"];
    frame();

    // The click also selects the row's preset, which is what tells the prompt to rename and not to
    // create.
    EXPECT_FALSE(clickRow("m", "Rename##preset"));
    EXPECT_TRUE(shown("New preset name"));
    EXPECT_EQ(inspector.selectedPresetName, "m");
    EXPECT_STREQ(inspector.newPresetName, "m");
    EXPECT_FALSE(says("That name is already being used.")) << "its own name is free";
    EXPECT_FALSE(clickIn("New preset name", "OK")) << "a rename to the same name changes nothing";
    EXPECT_FALSE(shown("New preset name"));
    EXPECT_EQ(names(), (std::vector<std::string>{"m", "n"}));

    EXPECT_FALSE(clickRow("m", "Rename##preset"));
    std::strcpy(inspector.newPresetName, "n");  // the field is not being edited: it shows the buffer
    frame();
    EXPECT_TRUE(says("That name is already being used."));
    // Renaming onto another preset's name would overwrite that preset, so OK stays disabled and
    // the prompt stays open.
    EXPECT_FALSE(clickIn("New preset name", "OK"));
    EXPECT_TRUE(shown("New preset name"));

    std::strcpy(inspector.newPresetName, "z");
    frame();
    EXPECT_TRUE(clickIn("New preset name", "OK"));
    EXPECT_EQ(names(), (std::vector<std::string>{"n", "z"}));
    EXPECT_EQ(library.presetMap["z"].value, 7);
    EXPECT_FALSE(library.presetMap["z"].enabled);
    EXPECT_EQ(inspector.selectedPresetName, "z");
}

TEST_F(PresetWindowTest, DeletingAsksFirstAndClearsOnlyItsOwnSelection) {
    struct Case {
        const char* selected;
        const char* selectedAfter;
    };
    // Preset "b" is deleted in each case. Its own selection is cleared, a selection of "a" stays,
    // and no selection stays none.
    const Case cases[] = {{"b", ""}, {"a", "a"}, {"", ""}};
    for (const Case& c : cases) {
        // Each case starts from both presets again, since the one before it has deleted "b".
        library.presetMap = {{"a", {}}, {"b", {}}};
        inspector.selectedPresetName = c.selected;
        frame();
        EXPECT_FALSE(clickRow("b", "Delete##preset"));
        // Asserted, because the clicks that follow look inside this popup.
        ASSERT_TRUE(shown("Delete preset")) << c.selected;
        EXPECT_FALSE(clickIn("Delete preset", "Cancel##deletePopup"));
        EXPECT_FALSE(shown("Delete preset"));
        EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));

        EXPECT_FALSE(clickRow("b", "Delete##preset"));
        EXPECT_TRUE(clickIn("Delete preset", "OK##deletePopup"));
        EXPECT_EQ(names(), (std::vector<std::string>{"a"})) << c.selected;
        EXPECT_EQ(inspector.selectedPresetName, c.selectedAfter);
        // The name waiting for deletion is emptied, so it cannot apply to a preset created later
        // under the same name.
        EXPECT_EQ(inspector.presetToDelete, "");
    }
}

TEST_F(PresetWindowTest, TheLibraryLoadsAndSavesThroughTheDialogs) {
    TempDir dir;
    library.presetMap["kept"].value = 3;
    inspector.selectedPresetName = "kept";
    frame();

    saveAnswer = dir / "library.json";
    EXPECT_TRUE(clickBottom("Save library")) << "a save is a change, the same contents or not";
    EXPECT_EQ(inspector.libraryPath, saveAnswer);
    ASSERT_EQ(askedFilters.size(), 1u);
    EXPECT_EQ(askedFilters[0].description, "JSON");
    EXPECT_EQ(askedFilters[0].extensions, "json");
    EXPECT_TRUE(std::filesystem::exists(saveAnswer));

    // A cancelled dialog hands back an empty path, which also replaces the remembered one. The
    // same holds for loading below.
    saveAnswer.clear();
    EXPECT_FALSE(clickBottom("Save library")) << "a cancelled dialog is no change";
    EXPECT_TRUE(inspector.libraryPath.empty());
    openAnswer.clear();
    inspector.libraryPath = "before";
    EXPECT_FALSE(clickBottom("Load library"));
    EXPECT_TRUE(inspector.libraryPath.empty());
    EXPECT_EQ(names(), (std::vector<std::string>{"kept"}));

    zadove::test::write_text_file(dir / "other.json", R"({"presets": [{"name": "x", "enabled": true, "value": 9}]})");
    openAnswer = dir / "other.json";
    // Loading replaces the library and does not merge into it: "kept" is gone and only "x" is
    // left.
    EXPECT_TRUE(clickBottom("Load library"));
    EXPECT_EQ(names(), (std::vector<std::string>{"x"}));
    EXPECT_EQ(library.presetMap["x"].value, 9);
    // The selection is a name, not a pointer, so it may stand for a preset that is not in the map
    // at present and fit again after another load.
    EXPECT_EQ(inspector.selectedPresetName, "kept") << "the selection keeps its name";

    // Reads back the file saved at the start of the test, so the value 3 has made the whole way
    // through writing and reading.
    openAnswer = dir / "library.json";
    EXPECT_TRUE(clickBottom("Load library"));
    EXPECT_EQ(names(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(library.presetMap["kept"].value, 3);
}

TEST_F(PresetWindowTest, FilesThatFailLeaveTheLibraryAndTheFrameWhole) {
    TempDir dir;
    library.presetMap["kept"].value = 3;
    frame();
    struct Case {
        const char* name;
        const char* text;
    };
    // Three different ways to fail: text that ends too early, a field of the wrong type found
    // while the presets are being read, and a name with the first byte of a two-byte character but
    // not its second.
    const Case cases[] = {
        {"broken.json", "{\"presets\": ["},
        {"wrong type.json", R"({"presets": [{"name": "x", "value": "nine"}]})"},
        {"not utf-8.json", "{\"presets\": [{\"name\": \"\xc3\"}]}"},
    };
    for (const Case& c : cases) {
        zadove::test::write_text_file(dir / c.name, c.text);
        openAnswer = dir / c.name;
        testing::internal::CaptureStderr();
        clickBottom("Load library");  // frame() checks the stacks
        const std::string printed = testing::internal::GetCapturedStderr();
        // One line for one failure: silence would hide it, and two lines would mean it was
        // reported twice on its way up.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << c.name << ": " << printed;
        EXPECT_EQ(names(), (std::vector<std::string>{"kept"})) << c.name;
        EXPECT_EQ(library.presetMap["kept"].value, 3) << c.name;
    }

    // A name that cannot be written: one message, the old file kept.
    saveAnswer = dir / "saved.json";
    zadove::test::write_text_file(saveAnswer, "old");
    // The byte ff does not occur in UTF-8, so the JSON library throws while writing this name. The
    // file already there must survive that with its old contents.
    library.presetMap["bad\xff"];
    frame();
    testing::internal::CaptureStderr();
    clickBottom("Save library");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(zadove::test::read_text_file(saveAnswer), "old");
}

// A save that fails is told in the window, with the file and why, as on
// standard error, until a save is written.
TEST_F(PresetWindowTest, ASaveThatFailedIsToldInTheWindowUntilOneIsWritten) {
    TempDir dir;
    library.presetMap["kept"].value = 3;
    // The message may stand above the list, where the text is normally not captured.
    textFromTheTop = true;
    frame();
    // The folder "missing" is never created, so opening the file fails with the system's own
    // reason, which must appear in the message.
    saveAnswer = dir / "missing" / "library.json";
    testing::internal::CaptureStderr();
    clickBottom("Save library");
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::string told = "Unable to save file to " + saveAnswer.string() + " (No such file or directory).";
    EXPECT_EQ(printed, told + "\n");
    // Drawn once more, so the text comes from a later frame than the click: the message has to
    // stay and not flash by.
    frame();
    EXPECT_TRUE(says(told.c_str())) << shownText;
    EXPECT_NE(list(), nullptr) << "the list is still drawn beside it";

    saveAnswer = dir / "library.json";
    clickBottom("Save library");
    frame();
    EXPECT_TRUE(std::filesystem::exists(saveAnswer));
    EXPECT_FALSE(says("Unable to save file")) << shownText;
}

TEST_F(PresetWindowTest, LongNamesAreShownWholeAndCutForThePrompt) {
    // The prompt's buffer holds 255 bytes and the terminator. Cutting this name at 255 would keep
    // the first of the two bytes at positions 254 and 255, so the cut falls back to 254.
    const std::string name = std::string(254, 'n') + "\xc3\xa9" + std::string(44, 'm');  // 300 bytes
    library.presetMap[name];
    frame();
    EXPECT_FALSE(clickRow(name, "Rename##preset"));
    EXPECT_EQ(inspector.selectedPresetName, name);
    EXPECT_EQ(std::string(inspector.newPresetName), std::string(254, 'n')) << "the cut leaves no half character";
}

// A window narrower than the bottom bar, as the libraries' panes are in the
// smallest game window, with the GUI's own font and with one twice its size
// (the overlay's font grows with the game window): the bar's buttons wrap,
// and each, like a row's, is clicked with the mouse.
struct NarrowPresetWindowTest : PresetWindowTest {
    explicit NarrowPresetWindowTest(ImVec2 host = ImVec2(230.0f, 300.0f), float fontScale = 1.0f)
        : PresetWindowTest(host) {
        ImGui::GetIO().FontGlobalScale = fontScale;
        // The base class has already drawn a frame at the normal scale, so one more is needed to
        // lay the window out with this font.
        frame();
    }
    // The checks are mostly inside click(), which fails when the item is not under the mouse. The
    // dialogs have no answers and the prompts are cancelled, so the library must end as it began.
    void clickEveryButton() {
        library.presetMap["one"];
        frame();
        clickBottom("Load library");
        clickBottom("Save library");
        clickBottom("New preset");
        clickIn("New preset name", "Cancel");
        clickRow("one", "Rename##preset");
        clickIn("New preset name", "Cancel");
        clickRow("one", "Delete##preset");
        clickIn("Delete preset", "Cancel##deletePopup");
        EXPECT_EQ(names(), std::vector<std::string>{"one"});
    }
};
struct LargeFontPresetWindowTest : NarrowPresetWindowTest {
    // With the font doubled, 460 pixels hold as much text as 230 do in the base class, so the bar
    // has to wrap here too.
    LargeFontPresetWindowTest() : NarrowPresetWindowTest(ImVec2(460.0f, 400.0f), 2.0f) {}
};

TEST_F(NarrowPresetWindowTest, EveryButtonIsWithinReach) { clickEveryButton(); }
TEST_F(LargeFontPresetWindowTest, EveryButtonIsWithinReach) { clickEveryButton(); }

TEST(PresetNameCutTest, TheCutStopsAtACharacterBoundary) {
    struct Case {
        const char* what;
        std::string name;
        // Bytes expected to stay, at most 255, since the buffer of 256 also holds the terminator.
        size_t kept;
    };
    // The characters are three and four bytes long. After 252 letters the four-byte one would end
    // at 256, one byte too far, so all of it is dropped and 252 bytes stay. After 251 letters it
    // ends at 255 and is kept.
    const std::string euro = "\xe2\x82\xac", face = "\xf0\x9f\x98\x80";
    // Text made of continuation bytes alone has no character start to fall back to, so it is cut
    // at 255 like plain ASCII. A short name is copied as it is, even when it is not valid UTF-8.
    const Case cases[] = {
        {"short", "abc", 3},
        {"empty", "", 0},
        {"exactly 255", std::string(255, 'a'), 255},
        {"300 ASCII", std::string(300, 'a'), 255},
        {"two-byte character ends at 255", std::string(253, 'a') + "\xc3\xa9" + "z", 255},
        {"two-byte character across the cut", std::string(254, 'a') + "\xc3\xa9", 254},
        {"three-byte character across the cut", std::string(253, 'a') + euro + "z", 253},
        {"four-byte character across the cut", std::string(252, 'a') + face + "z", 252},
        {"four-byte character, three bytes in", std::string(254, 'a') + face, 254},
        {"four-byte character ends at 255", std::string(251, 'a') + face + "z", 255},
        {"not UTF-8: continuation bytes only", std::string(300, '\x80'), 255},
        {"short with a stray continuation byte", "a\x80", 2},
    };
    for (const Case& c : cases) {
        char buffer[256];
        // Filled with a letter, so a terminator that was not written makes the length come out
        // wrong instead of being hidden by a zero already there.
        std::memset(buffer, 'x', sizeof(buffer));
        Orva::copyPresetName(buffer, c.name);
        EXPECT_EQ(std::strlen(buffer), c.kept) << c.what;
        EXPECT_EQ(std::string(buffer), c.name.substr(0, c.kept)) << c.what;
    }
}

}  // namespace
