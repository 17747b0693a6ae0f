#include "orva_editor_windows.h"

#include "orva_state.h"

namespace Orva {

EditorWindows& editorWindowsOf(State& state) {
    if (state.editorWindows == nullptr) {
        state.editorWindows = {new EditorWindows, [](EditorWindows* windows) { delete windows; }};
    }
    return *state.editorWindows;
}

}  // namespace Orva
