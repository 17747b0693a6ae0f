// The editor's windows over one state that keep something between frames:
// the preset libraries' tabs, with their selections and prompts, and the
// draw-call debugger with the controller of its free camera, which set the
// state's debugger view. Made for a state at its first GUI frame and owned
// with it (State::editorWindows), so that the display-list side holds no
// window code.
#pragma once

#include "orva_camera_controller.h"
#include "orva_debugger_inspector.h"
#include "orva_preset_draw_call_window.h"
#include "orva_preset_light_window.h"
#include "orva_preset_material_window.h"
#include "orva_preset_scene_window.h"

namespace Orva {

struct State;

struct EditorWindows {
    explicit EditorWindows(State& state);

    PresetDrawCallLibraryInspector presetDrawCallInspector;
    PresetMaterialLibraryInspector presetMaterialInspector;
    PresetLightsLibraryInspector presetLightsInspector;
    PresetSceneLibraryInspector presetSceneInspector;
    DebuggerInspector debuggerInspector;
    CameraController cameraController;
};

// The state's windows, made on the first call.
EditorWindows& editorWindowsOf(State& state);

}  // namespace Orva
