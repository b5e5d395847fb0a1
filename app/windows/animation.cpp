#include "animation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumivex::windows {

namespace {
constexpr double kHoverTolerance = 1e-7;
}

bool StartPanelSlide(PanelSlide& state, int height, int target, int speed)
{
    const int diff = height - target;
    if (diff == 0)
        return false;
    const double magnitude = 20.0 * std::max(speed, 1);
    state.step = diff < 0 ? -magnitude : magnitude;
    state.total = std::abs(diff);
    state.remaining = state.total;
    state.running = true;
    return true;
}

void AddWheelNotches(PanelSlide& state, int notches)
{
    if (notches == 0)
        return;
    state.step = 10.0 * notches;
    state.total += 30 * std::abs(notches);
    state.remaining += 30 * std::abs(notches);
    state.running = true;
}

int PanelSlideTick(PanelSlide& state, int height)
{
    if (!state.running)
        return height;
    if (state.remaining <= 0 || state.total <= 0) {
        state.total = 0;
        state.running = false;
        return height;
    }
    // A run that carries the panel past the bounce height turns round and settles 40
    // pixels lower.
    if (height > kPanelBounceHeight) {
        state.step = std::abs(state.step);
        state.remaining = 40;
    }
    double delta = state.step * state.remaining / state.total;
    if (delta > -1 && delta < 1)
        delta = state.step < 0 ? -1 : 1;
    int move;
    if (std::abs(delta) > state.remaining)
        move = state.step < 0 ? -state.remaining : state.remaining;
    else
        move = static_cast<int>(delta);  // truncation toward zero
    state.remaining -= static_cast<int>(std::abs(delta));
    return std::max(0, height - move);
}

void StartBringIn(StartSlide& slide, const StartWindowState& window)
{
    slide.total = slide.remaining = kStartWindowHeight - window.height;
    slide.step = -20;
    slide.running = true;
}

void StartSendAway(StartSlide& slide, const StartWindowState& window)
{
    slide.total = slide.remaining = window.height + kStartWindowHeight;
    slide.step = 20;
    slide.running = true;
}

StartWindowState StartSlideTick(StartSlide& slide, StartWindowState window)
{
    if (!slide.running)
        return window;
    if (slide.remaining <= 0 || slide.total <= 0) {
        slide.total = 0;
        slide.running = false;
        return window;
    }
    const int sign = slide.step >= 0 ? 1 : -1;
    double d = double(slide.step) * slide.remaining / slide.total;
    if (d > -1 && d < 1)
        d = sign;
    if (std::abs(d) > slide.remaining)
        d = double(slide.remaining) * sign;
    const int move = static_cast<int>(d);
    window.height = std::max(0, window.height - move);
    slide.remaining -= std::abs(move);
    if (window.height == 0)
        window.visible = false;
    if (slide.step < 0)
        window.opacity = static_cast<int>((1.0 - double(slide.remaining) / slide.total) * kStartWindowOpacity);
    else
        window.opacity = static_cast<int>(double(slide.remaining) * kStartWindowOpacity / slide.total);
    window.opacity = std::clamp(window.opacity, 0, kStartWindowOpacity);
    return window;
}

void StartStripScroll(StripScroll& state, bool toLeft)
{
    state.total = state.remaining = 450;
    state.step = toLeft ? -80 : 80;
    state.running = true;
}

int StripScrollTick(StripScroll& state, int left)
{
    if (!state.running || state.total <= 0)
        return left;
    const int delta = static_cast<int>(double(state.step) * state.remaining / state.total);
    if (delta == 0) {
        state.running = false;
        return left;
    }
    if (state.remaining > 0)
        left += delta;
    state.remaining = static_cast<int>(state.remaining - std::abs(delta));
    return left;
}

bool HoverInside(double x, double y, int left, int top, int width, int height, int margin)
{
    return x - (left + margin) > kHoverTolerance && (left + width - margin) - x > kHoverTolerance &&
           y - (top + margin) > kHoverTolerance && (top + height - margin) - y > kHoverTolerance;
}

}  // namespace lumivex::windows
