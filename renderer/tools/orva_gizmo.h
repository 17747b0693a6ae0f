// The 3D gizmo context of the developer tools: markers, wire shapes and a
// move gizmo placed in the game's world. Its frame follows the GUI's frame
// (started after the GUI's NewFrame, ended at its Render); within a frame
// it works from the view data that a supplier hands it for that frame
// (cursor ray, view origin and direction, viewport height, projection
// scale). Without view data it draws and picks nothing. The shapes of a
// frame are recorded in order for whatever draws them over the picture.
#pragma once

#include <cstdint>
#include <vector>

#include <hlslpp/hlslpp.h>

struct ImGuiContext;

namespace Orva::Gizmo {

using Vector = hlslpp::float3;
using Id = uint64_t;

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

struct Ray {
    Vector origin;
    Vector direction;
};

struct Sphere {
    Vector center;
    float radius = 0.0f;
};

// True when the ray (a half line) meets the sphere; a ray without a
// direction meets nothing.
bool intersects(const Ray& ray, const Sphere& sphere);

// A stable identifier of a text.
Id makeId(const char* text);

struct ViewData {
    Ray cursorRay;
    Vector viewOrigin;
    Vector viewDirection;
    float viewportHeight = 0.0f;
    // The height the viewport spans at unit distance: 2 tan(fov / 2).
    float projectionScaleY = 0.0f;
};

struct Primitive {
    enum class Kind { FilledSphere, WireSphere, Line, Circle, GizmoAxis };
    Kind kind = Kind::FilledSphere;
    // Centre or start; end of a line or axis, normal of a circle.
    Vector a;
    Vector b;
    // Radius, or a line's width in pixels.
    float size = 0.0f;
    int detail = -1;
    Color color;
    bool sorted = false;
};

class Context {
public:
    Context() = default;
    // Leaves the GUI it follows, which would otherwise call into it.
    ~Context() { frameWith(nullptr); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Follows the frames of `gui` from its next NewFrame on, starting a
    // fresh frame now; a context framed by another GUI context leaves it.
    void frameWith(ImGuiContext* gui);
    void newFrame();
    void endFrame();

    void setViewData(const ViewData& data);
    bool hasViewData() const { return viewDataSet; }
    const ViewData& viewData() const { return view; }
    // A ray without a direction while there is no view data.
    Ray cursorRay() const;
    // The world size that spans `pixels` at `position`; 0 without view data.
    float pixelsToWorldSize(const Vector& position, float pixels) const;

    // The colour and alpha of the shapes drawn next; a shape's alpha is its
    // colour's alpha times the context's.
    Color color() const { return currentColor; }
    void setColor(const Color& color) { currentColor = color; }
    float alpha() const { return currentAlpha; }
    void setAlpha(float alpha) { currentAlpha = alpha; }
    void pushEnableSorting(bool enable);
    void popEnableSorting();

    void drawSphereFilled(const Vector& center, float radius, int detail = -1);
    void drawSphere(const Vector& center, float radius, int detail = -1);
    void drawLine(const Vector& start, const Vector& end, float width, const Color& color);
    void drawCircle(const Vector& center, const Vector& normal, float radius, int detail = -1);

    // Moves `position` (three floats, world space) along the axis handle the
    // left mouse button grabbed; true in a frame in which it moved.
    bool gizmoTranslation(Id id, float* position);

    // This frame's shapes, and those of the last frame that ended.
    const std::vector<Primitive>& primitives() const { return current; }
    const std::vector<Primitive>& finishedPrimitives() const { return finished; }

private:
    void add(Primitive primitive);

    ViewData view;
    bool viewDataSet = false;
    Color currentColor;
    float currentAlpha = 1.0f;
    std::vector<bool> sortingStack;
    std::vector<Primitive> current;
    std::vector<Primitive> finished;

    // The grabbed axis: its gizmo, axis, where the drag began on it.
    Id activeId = 0;
    int activeAxis = -1;
    Vector dragStart;
    float dragStartOffset = 0.0f;

    ImGuiContext* framedGui = nullptr;
    uint32_t newFrameHook = 0;
    uint32_t renderHook = 0;
    uint32_t shutdownHook = 0;
};

// The context the tools draw into.
Context& current();

}  // namespace Orva::Gizmo
