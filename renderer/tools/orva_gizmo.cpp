/*
 * Records the tools' 3D shapes for one GUI frame and runs the move gizmo on the cursor ray. Hooks
 * in the GUI context drive it: after NewFrame the state is reset, and before Render the recorded
 * shapes become the finished list. View data therefore has to be set anew between the two, before
 * anything is drawn, since shapes added without it are dropped. A grabbed axis is the state that
 * outlives a frame reset, so that a drag can span frames.
 */
#include "orva_gizmo.h"

#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

namespace Orva::Gizmo {

namespace {

// The closest approach of a ray to the line through `point` along the unit
// vector `axis`: the line's parameter there and the distance between them.
// False when the ray runs parallel to the line or meets it behind itself.
bool closestOnLine(const Ray& ray, const Vector& point, const Vector& axis, float& along, float& distance) {
    const Vector w = ray.origin - point;
    const float a = dot(ray.direction, ray.direction), b = dot(ray.direction, axis), c = dot(axis, axis);
    // Worked example: a ray from (3, 1, 5) along (0, 0, -1) against the x axis through the origin
    // gives a = 1, b = 0, c = 1, d = -5, e = 3, so t = 5, along = 3 and distance = 1.
    const float d = dot(ray.direction, w), e = dot(axis, w);
    const float denominator = a * c - b * b;
    // The limit scales with a * c, so the parallel test does not depend on how long the ray's
    // direction is.
    if (a <= 0.0f || denominator <= 1e-6f * a * c) return false;
    const float t = (b * e - c * d) / denominator;
    if (t < 0.0f) return false;
    along = (a * e - b * d) / denominator;
    distance = length((ray.origin + ray.direction * t) - (point + axis * along));
    return true;
}

}  // namespace

bool intersects(const Ray& ray, const Sphere& sphere) {
    const float directionLength = length(ray.direction);
    if (!(directionLength > 0.0f)) return false;
    // A unit direction makes the quadratic's leading factor 1, which the short discriminant below
    // relies on.
    const Vector direction = ray.direction / directionLength;
    const Vector m = ray.origin - sphere.center;
    const float b = dot(m, direction);
    const float c = dot(m, m) - sphere.radius * sphere.radius;
    // The origin is outside and the ray points away from the centre. From inside the sphere (c not
    // above 0) the ray meets it in whatever direction.
    if (c > 0.0f && b > 0.0f) return false;
    return b * b - c >= 0.0f;
}

Id makeId(const char* text) {
    // FNV-1a: identifiers only need to differ from each other.
    Id hash = 14695981039346656037ull;
    // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash.
    for (const char* c = text; *c != '\0'; c++) hash = (hash ^ uint8_t(*c)) * 1099511628211ull;
    return hash;
}

void Context::frameWith(ImGuiContext* gui) {
    // Safe to call each frame with the same GUI: the hooks are added once and the running frame is
    // not reset.
    if (gui == framedGui) return;
    if (framedGui != nullptr) {
        ImGui::RemoveContextHook(framedGui, newFrameHook);
        ImGui::RemoveContextHook(framedGui, renderHook);
        ImGui::RemoveContextHook(framedGui, shutdownHook);
    }
    framedGui = gui;
    // Nothing of another GUI's frame carries over.
    newFrame();
    finished.clear();
    activeId = 0;
    activeAxis = -1;
    if (gui == nullptr) return;
    const auto hook = [this, gui](ImGuiContextHookType type, ImGuiContextHookCallback callback) {
        ImGuiContextHook entry;
        entry.Type = type;
        entry.Callback = callback;
        // The hooks keep this object's address, so it must not move while it follows a GUI.
        entry.UserData = this;
        return ImGui::AddContextHook(gui, &entry);
    };
    newFrameHook = hook(ImGuiContextHookType_NewFramePost, [](ImGuiContext*, ImGuiContextHook* entry) {
        static_cast<Context*>(entry->UserData)->newFrame();
    });
    renderHook = hook(ImGuiContextHookType_RenderPre, [](ImGuiContext*, ImGuiContextHook* entry) {
        static_cast<Context*>(entry->UserData)->endFrame();
    });
    shutdownHook = hook(ImGuiContextHookType_Shutdown, [](ImGuiContext*, ImGuiContextHook* entry) {
        // The GUI is going away with its hooks, so a later frameWith or the destructor must not
        // try to remove them from it.
        static_cast<Context*>(entry->UserData)->framedGui = nullptr;
    });
}

void Context::newFrame() {
    // The view data is the frame's own: a supplier that stops leaves none.
    viewDataSet = false;
    view = ViewData();
    currentColor = Color();
    currentAlpha = 1.0f;
    // A push left without its pop ends with the frame.
    sortingStack.clear();
    current.clear();
}

void Context::endFrame() {
    // The swap reuses both buffers; the finished shapes stay readable until the next frame ends.
    finished.swap(current);
    current.clear();
}

void Context::setViewData(const ViewData& data) {
    view = data;
    viewDataSet = true;
}

Ray Context::cursorRay() const { return viewDataSet ? view.cursorRay : Ray(); }

float Context::pixelsToWorldSize(const Vector& position, float pixels) const {
    if (!viewDataSet || !(view.viewportHeight > 0.0f)) return 0.0f;
    // With a scale of 2, a distance of 10 and a viewport 1000 pixels high, 50 pixels span 2 * 10 *
    // 50 / 1000 = 1 world unit.
    return view.projectionScaleY * length(position - view.viewOrigin) * pixels / view.viewportHeight;
}

void Context::pushEnableSorting(bool enable) { sortingStack.push_back(enable); }

void Context::popEnableSorting() {
    if (!sortingStack.empty()) sortingStack.pop_back();
}

void Context::add(Primitive primitive) {
    if (!viewDataSet) return;
    // The innermost pushed setting applies; with nothing pushed, shapes are unsorted.
    primitive.sorted = !sortingStack.empty() && sortingStack.back();
    primitive.color.a *= currentAlpha;
    current.push_back(primitive);
}

void Context::drawSphereFilled(const Vector& center, float radius, int detail) {
    add({Primitive::Kind::FilledSphere, center, {}, radius, detail, currentColor});
}

void Context::drawSphere(const Vector& center, float radius, int detail) {
    add({Primitive::Kind::WireSphere, center, {}, radius, detail, currentColor});
}

void Context::drawLine(const Vector& start, const Vector& end, float width, const Color& color) {
    add({Primitive::Kind::Line, start, end, width, -1, color});
}

void Context::drawCircle(const Vector& center, const Vector& normal, float radius, int detail) {
    add({Primitive::Kind::Circle, center, normal, radius, detail, currentColor});
}

// An `id` of 0 cannot be used, because activeId 0 means that no gizmo is held.
bool Context::gizmoTranslation(Id id, float* position) {
    if (!viewDataSet) return false;
    const Vector start(position[0], position[1], position[2]);
    // A tenth of the viewport's height, so the handles keep their size on screen at any distance.
    const float handleLength = pixelsToWorldSize(start, 0.1f * view.viewportHeight);
    if (!(handleLength > 0.0f)) return false;
    const float grabDistance = pixelsToWorldSize(start, 6.0f);
    const Vector axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Ray ray = view.cursorRay;

    int hot = -1;
    // The limit starts at six pixels and shrinks to each hit, so the axis nearest the cursor ray
    // wins. While a gizmo is held, no axis is looked for.
    float hotAlong = 0.0f, hotDistance = grabDistance;
    if (activeId == 0) {
        for (int i = 0; i < 3; i++) {
            float along = 0.0f, distance = 0.0f;
            if (!closestOnLine(ray, start, axes[i], along, distance)) continue;
            if (along < 0.0f || along > handleLength || distance > hotDistance) continue;
            hot = i;
            hotAlong = along;
            hotDistance = distance;
        }
    }
    const bool gui = ImGui::GetCurrentContext() != nullptr;
    const bool clicked = gui && ImGui::IsMouseClicked(ImGuiMouseButton_Left, false);
    const bool down = gui && ImGui::IsMouseDown(ImGuiMouseButton_Left);
    if (activeId == 0 && clicked && hot >= 0) {
        activeId = id;
        activeAxis = hot;
        dragStart = start;
        dragStartOffset = hotAlong;
    }

    bool moved = false;
    Vector now = start;
    if (activeId == id) {
        float along = 0.0f, distance = 0.0f;
        if (!down) {
            activeId = 0;
            activeAxis = -1;
        } else if (closestOnLine(ray, dragStart, axes[activeAxis], along, distance)) {
            // Measured from where the drag began, so errors do not add up over frames. Grabbed at
            // 2 along x with dragStart.x = 10, a cursor now at 5 gives x = 10 + (5 - 2) = 13. If
            // the ray finds no point on the axis, the position stays as it was.
            now = dragStart + axes[activeAxis] * (along - dragStartOffset);
            moved = !(now == start);
            position[0] = now.x;
            position[1] = now.y;
            position[2] = now.z;
        }
    }

    const Color axisColors[3] = {{1, 0.2f, 0.2f, 1}, {0.2f, 1, 0.2f, 1}, {0.2f, 0.4f, 1, 1}};
    for (int i = 0; i < 3; i++) {
        const bool highlighted = (activeId == id && activeAxis == i) || hot == i;
        const Color color = highlighted ? Color{1, 1, 0.2f, 1} : axisColors[i];
        // Drawn from the moved position, so the handles do not trail the drag by a frame.
        add({Primitive::Kind::GizmoAxis, now, now + axes[i] * handleLength, 4.0f, -1, color});
    }
    return moved;
}

Context& current() {
    static Context context;
    return context;
}

}  // namespace Orva::Gizmo
