// UiSystem: lays out every active canvas, builds the frame's 2D draw list and routes pointer input.
//
// Add one to the engine: `engine.addSystem(std::make_unique<eng::UiSystem>())`. Each frame, after late
// update, it lays out the active canvases (see ui_canvas.h, ui_rect.h) and rebuilds drawList(), which
// the renderer draws over the 3D view. The draw list is in canvas pixels of the default 1280 x 720
// reference (a canvas with another reference resolution is mapped into that space); drawList().
// canvasSize is screen size / scale, so the renderer stretches it over the whole screen.
//
// Draw order, which is also the stacking order for hit-testing: canvases by ascending sort order, and
// within a canvas the hierarchy depth first, a parent before its children, children in transform
// order. Inactive objects (a hidden panel and everything under it) and disabled graphics neither draw
// nor hit.
//
// Pointer input comes in screen pixels (origin top left) with a pointer id per finger or mouse, from
// the input module or from tests. Each call lays the UI out first, so changes made by game code since
// the last frame are seen. The topmost active raycast-target graphic under the point receives the
// pointer; it passes to the nearest Button at or above it in the hierarchy. A graphic with no Button
// above it (a full-screen blocker image, say) swallows the pointer, so nothing below is pressed.
// Esc and the gamepad's B go back: each frame in which one is pressed, the topmost back control among
// those the focus could reach (see below: so never one under a modal panel or a covering screen) is
// clicked; a screen without one ignores the key, which then belongs to the game.
//
// Keyboard and gamepad focus. The arrows, Tab and Shift+Tab, the gamepad's d-pad and left stick move a
// focus between the controls of the top-most panel, and Enter, Space or the gamepad's A press the
// focused control (Button::click, its tick included, as a tap does). Held, a direction repeats. The
// controls that can take the focus are the active, enabled, interactable buttons that a tap could
// reach (the topmost graphic at some point of the control leads to it); while a modal panel is shown
// (ModalPanel), only those of the top-most modal panel that has any. Directions go to the nearest
// control that way, Tab in reading order (see ui_focus_order.h), wrapping round. The focus is drawn
// as a ring with corner marks over the focused control (setFocusStyle), which also shows its
// highlighted look. It stays hidden until the first focus key or button (that press only shows it) and
// hides again when a pointer presses (a click or a touch); a control clicked by the pointer takes the
// hidden focus, so the keys take up where the player was, and closing a panel that a click opened
// brings the focus back to the control that opened it. When the focused control goes (hidden,
// covered, disabled, another panel on top), the focus returns to the most recent focused control that
// can take it again, or else to the panel's control marked Button::setFocusStart, or else to the
// first control of the panel in hierarchy order that is not a back control. While the aim wants the pointer
// (PointerCapture) and no modal panel is shown, the keys and the pad belong to the game: the focus neither
// moves nor shows. Main thread only.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/ui_focus_order.h"
#include "engine/ui/ui_rect.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace eng {

class Button;
class Canvas;
class GameObject;
class Graphic;
class ModalPanel;

// How the focus ring looks, in draw-list pixels.
struct FocusStyle {
    glm::vec4 colour{1.0f};                  // the ring and its corner marks
    glm::vec4 glow{1.0f, 1.0f, 1.0f, 0.22f}; // a soft halo just outside the ring
    glm::vec4 wash{1.0f, 1.0f, 1.0f, 0.1f};  // laid over the control itself, to lift it
    float gap = 4.0f;                        // between the control's edge and the ring
    float width = 2.0f;                      // of the ring
    float cornerLength = 16.0f;              // of each arm of a corner mark
    float cornerWidth = 4.0f;                // of the corner marks, which breathe outwards a little
};

class UiSystem final : public EngineSystem {
public:
    // The pointer id used by clickAt.
    static constexpr int kClickPointerId = -1000;

    UiSystem();
    ~UiSystem() override;

    // Screen size in pixels; each axis at least 1. Default 1280 x 720.
    void setScreenSize(int width, int height);
    glm::ivec2 screenSize() const { return m_screenSize; }
    // Screen pixels per draw-list pixel (1.5 on a 1920 x 1080 screen).
    float scale() const { return m_scale; }
    glm::vec2 screenToCanvas(const glm::vec2& screen) const { return screen / m_scale; }

    // Bands across the top and bottom of the screen that the game's canvases keep clear of (an ad banner's
    // place), in draw-list pixels, each at least 0. Such a canvas is laid out whole at its usual size
    // and scaled down uniformly into the screen between the bands, centred across, so that nothing of
    // it lies under a band and its layout stays as designed. Canvases that do not keep clear
    // (Canvas::setKeepsClearOfReservedBands) are unaffected.
    void setReservedBands(float top, float bottom);
    float reservedTop() const { return m_reservedTop; }
    float reservedBottom() const { return m_reservedBottom; }

    // Whether the rectangle (draw-list pixels) meets the rectangle of a shown control or caption: an
    // active, enabled Button whose object draws a graphic, or a drawn Text that says something, on any
    // canvas but `except`'s (may be null). Lays the UI out first.
    bool meetsAControlOrCaption(const CanvasRect& rect, const Canvas* except);

    // Lays out and rebuilds the draw list now; the engine does this after late update each frame.
    void refresh();
    const DrawList2D& drawList() const { return m_drawList; }

    // Pointer events, screen pixels. A press goes to the button under the point (see above); a release
    // over the same button clicks it. pointerExit forgets a pointer (hover off, press dropped without a
    // click): the input module sends it when a touch ends, after pointerUp, or when a touch is cancelled.
    void pointerDown(const glm::vec2& screen, int pointerId = 0);
    void pointerMove(const glm::vec2& screen, int pointerId = 0);
    // Returns whether the release clicked a button.
    bool pointerUp(const glm::vec2& screen, int pointerId = 0);
    void pointerExit(int pointerId);

    // The topmost active raycast-target graphic under a screen point, or null.
    Graphic* raycast(const glm::vec2& screen);
    // Whether a screen point is over UI that takes the pointer (so the game should not also use it).
    bool isPointerOverUi(const glm::vec2& screen);
    // A press and release at one screen point through hit-testing, like a person's tap. Returns whether
    // a button's onClick ran.
    bool clickAt(const glm::vec2& screen);
    // The button as a person would click it; same as button.click().
    bool click(Button& button);
    // Clicks the topmost back control (Button::isBack) the focus could reach, as Esc and the gamepad's B
    // do each frame. Returns whether one was there to click.
    bool goBack();

    // ---- Focus (see the top of this file). Each call lays the UI out first.
    // The focused control while the focus is shown and the UI has the keys, else null.
    Button* focusedControl();
    bool focusShown() const { return m_focusShown; }
    // Moves the focus as the keys do; a first move only shows it. Returns whether a control has it.
    bool moveFocus(FocusMove move);
    // Presses the focused control as Enter does; a first press only shows the focus. Returns whether a
    // control's onClick ran.
    bool activateFocus();
    // Hides the focus as a pointer does; the next focus key shows it again where it was.
    void hideFocus();
    void setFocusStyle(const FocusStyle& style) { m_focusStyle = style; }
    // Whether the keys and the pad drive the UI rather than the game (see above).
    static bool uiHasTheKeys();

    void afterLateUpdate() override;
    void sceneUnloading(Scene& scene) override;

private:
    struct Root {
        Ref<Canvas> canvas;
        int sortOrder = 0;
        std::uint64_t serial = 0;
    };
    struct Space; // how a node's own pixels map into draw-list pixels
    struct Pointer {
        int id = 0;
        Ref<Button> over;
        Ref<Button> pressed;
    };

    void layout();
    void layoutNode(GameObject& object, const Space& parent, bool isRoot);
    void buildDrawList();
    Graphic* raycastCanvas(const glm::vec2& canvasPoint) const;
    Button* buttonFor(Graphic& graphic) const;
    Pointer& pointer(int id);
    void refreshLooks(Button* a, Button* b, Button* c, Button* d);

    // Focus (ui_focus_navigation.cpp).
    struct Focusable {
        Ref<Button> button;
        CanvasRect rect;
        int drawIndex = 0;
        Ref<ModalPanel> modal; // nearest shown modal panel above it, if any
    };
    void handleFocusKeys();
    void collectFocusable();
    bool reachable(const Button& button, const CanvasRect& rect) const;
    int focusIndex() const;
    void updateFocus();
    void setFocus(Button* button);
    // Moves the focus (and its history) without showing it on the button.
    void rememberFocus(Button* button);
    void showFocus();
    void drawFocusRing();

    FocusStyle m_focusStyle;
    bool m_focusShown = false;
    Ref<Button> m_focus;
    std::vector<Ref<Button>> m_focusHistory; // recently focused, most recent last
    std::vector<Focusable> m_focusable;      // this layout's candidates, in draw order
    std::vector<CanvasRect> m_focusRects;
    std::vector<int> m_focusOrder;
    int m_heldMove = -1; // FocusMove held for repeating, or -1
    double m_nextRepeat = 0.0;
    glm::ivec2 m_stick{0}; // the left stick's direction last frame, each axis -1, 0 or 1

    glm::ivec2 m_screenSize{1280, 720};
    float m_reservedTop = 0.0f;
    float m_reservedBottom = 0.0f;
    float m_scale = 1.0f;
    DrawList2D m_drawList;
    std::vector<Root> m_roots;
    std::vector<Ref<Graphic>> m_drawOrder; // laid-out graphics, bottom first
    std::vector<Pointer> m_pointers;
};

} // namespace eng
