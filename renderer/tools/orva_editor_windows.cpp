/*
 * Makes a state's editor windows on first use, stored with a deleter defined here, where their
 * type is complete.
 */
#include "orva_editor_windows.h"

#include "orva_state.h"

namespace Orva {

EditorWindows::EditorWindows(State& state) : debuggerInspector(state.debuggerView) {}

EditorWindows& editorWindowsOf(State& state) {
    if (state.editorWindows == nullptr) {
        state.editorWindows = {new EditorWindows(state), [](EditorWindows* windows) { delete windows; }};
    }
    return *state.editorWindows;
}

}  // namespace Orva
