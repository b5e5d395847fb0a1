#pragma once
// The eased animations of the window set as pure state machines: each tick function
// takes the animation's state and the animated quantity and returns the next value, so
// the curves can be checked without a window or a timer.
//
// Easing: every tick moves by step * remaining / total (at least one pixel), so a run
// starts at |step| pixels per tick and slows down as it arrives.

namespace lumivex::windows {

// How fast the window set's animations tick and how long its fixed pauses last. The
// application keeps the defaults; tests tick every millisecond and drop the fixed pauses,
// so a page switch then waits exactly until its closing slide has ended.
struct AnimationClock {
    int panelTickMs = 15;
    int startTickMs = 10;
    int stripTickMs = 10;
    bool fixedPauses = true;  // false: a pause lasts only as long as the motion it waits for
};

// The operation panel's slide. Heights are in pixels, 0 (closed) and up.
struct PanelSlide {
    double step = 0;     // pixels per tick before easing; > 0 shrinks, < 0 grows
    int total = 0;       // distance of the whole run
    int remaining = 0;   // distance still to go
    bool running = false;
};

// The height above which a slide turns round and bounces back by 40 pixels.
constexpr int kPanelBounceHeight = 485;

// Starts a slide from height to target at speed (1..; 5 or 6 for the fast openings).
// Returns false, leaving state unchanged, when the panel is already at target.
bool StartPanelSlide(PanelSlide& state, int height, int target, int speed);
// One mouse-wheel movement of notches (positive: away from the user, which shrinks the
// panel): 30 more pixels per notch at 10 pixels per tick, added to a running slide.
void AddWheelNotches(PanelSlide& state, int notches);
// One tick: returns the new height (never below 0). Clears state.running (and total)
// once the run is complete; a tick of a finished run changes nothing.
int PanelSlideTick(PanelSlide& state, int height);

// The start window's slide and fade: it grows upward from a fixed bottom edge to 110
// pixels while fading in to opacity 200 (of 255), and shrinks to 0 while fading out.
constexpr int kStartWindowHeight = 110;
constexpr int kStartWindowOpacity = 200;

struct StartSlide {
    int step = 0;        // -20 while coming in, +20 while going away
    int total = 0;
    int remaining = 0;
    bool running = false;
};

struct StartWindowState {
    int height = 0;
    int opacity = kStartWindowOpacity;  // 0..200
    bool visible = false;
};

void StartBringIn(StartSlide& slide, const StartWindowState& window);
void StartSendAway(StartSlide& slide, const StartWindowState& window);
// One tick; hides the window when its height reaches 0.
StartWindowState StartSlideTick(StartSlide& slide, StartWindowState window);

// The write-buttons strip: one click scrolls it 445 pixels (80, 65, 54, 44, 36, ... 1
// per tick) left or right, starting from wherever it is.
struct StripScroll {
    int step = 0;        // -80 left, +80 right
    int total = 0;
    int remaining = 0;
    bool running = false;
};

void StartStripScroll(StripScroll& state, bool toLeft);
// One tick: returns the strip's new left edge. The run is over (running false) once
// a tick would move it by less than a pixel.
int StripScrollTick(StripScroll& state, int left);

// Whether the mouse is well inside the main window: more than margin pixels from each
// edge of the rectangle (left, top, width, height), all in screen pixels.
bool HoverInside(double x, double y, int left, int top, int width, int height, int margin = 45);

}  // namespace lumivex::windows
