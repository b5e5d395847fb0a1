#include "windows/animation.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lumivex::windows;

namespace {

// Heights after each tick until the slide reports it is over.
std::vector<int> RunPanel(PanelSlide& slide, int height, int maxTicks = 1000)
{
    std::vector<int> heights;
    while (slide.running && maxTicks-- > 0) {
        height = PanelSlideTick(slide, height);
        if (slide.running)
            heights.push_back(height);
    }
    return heights;
}

}  // namespace

TEST(PanelSlide, OpensTheEncodePageInTwelveEasedTicks)
{
    PanelSlide slide;
    ASSERT_TRUE(StartPanelSlide(slide, 0, 235, 5));
    EXPECT_EQ(RunPanel(slide, 0), (std::vector<int>{100, 157, 190, 209, 220, 226, 229, 231, 232, 233, 234, 235}));
    EXPECT_EQ(slide.total, 0);
}

TEST(PanelSlide, ClosesInNineTicksAtSpeedSix)
{
    PanelSlide slide;
    ASSERT_TRUE(StartPanelSlide(slide, 235, 0, 6));
    EXPECT_EQ(RunPanel(slide, 235), (std::vector<int>{115, 57, 28, 14, 7, 4, 2, 1, 0}));
}

TEST(PanelSlide, NothingHappensAtTheTarget)
{
    PanelSlide slide;
    EXPECT_FALSE(StartPanelSlide(slide, 235, 235, 2));
    EXPECT_FALSE(slide.running);
}

TEST(PanelSlide, AboutPageRisesTo487AndBouncesDownTo447)
{
    PanelSlide slide;
    ASSERT_TRUE(StartPanelSlide(slide, 0, 500, 5));
    const std::vector<int> heights = RunPanel(slide, 0);
    ASSERT_FALSE(heights.empty());
    const auto peak = std::max_element(heights.begin(), heights.end());
    EXPECT_EQ(*peak, 487);
    EXPECT_EQ(heights.back(), 447);
    // On the way down: steps of one or a few pixels, never up again.
    for (auto it = peak + 1; it != heights.end(); ++it) {
        EXPECT_LT(*it, *(it - 1));
        EXPECT_LE(*(it - 1) - *it, 8);
    }
}

TEST(PanelSlide, TwoWheelNotchesTowardTheUserGrowThePanelBySixty)
{
    PanelSlide slide;
    AddWheelNotches(slide, -1);
    AddWheelNotches(slide, -1);
    const std::vector<int> heights = RunPanel(slide, 200);
    ASSERT_FALSE(heights.empty());
    EXPECT_EQ(heights.front(), 210);
    EXPECT_EQ(heights.back(), 260);
}

TEST(PanelSlide, WheelNotchAwayShrinksAndStopsAtZero)
{
    PanelSlide slide;
    AddWheelNotches(slide, 1);
    EXPECT_EQ(RunPanel(slide, 235).back(), 205);
    AddWheelNotches(slide, 3);
    EXPECT_EQ(RunPanel(slide, 20).back(), 0);
}

TEST(PanelSlide, WheelPastTheBounceHeightComesBackByAboutForty)
{
    PanelSlide slide;
    AddWheelNotches(slide, -1);
    AddWheelNotches(slide, -1);
    const std::vector<int> heights = RunPanel(slide, 480);
    const int peak = *std::max_element(heights.begin(), heights.end());
    EXPECT_GT(peak, kPanelBounceHeight);
    EXPECT_LE(heights.back(), kPanelBounceHeight);
    EXPECT_GE(peak - heights.back(), 40);
    EXPECT_LE(peak - heights.back(), 50);
}

TEST(PanelSlide, WheelNotchExtendsARunningSlide)
{
    PanelSlide slide;
    ASSERT_TRUE(StartPanelSlide(slide, 0, 100, 2));
    int height = PanelSlideTick(slide, 0);
    AddWheelNotches(slide, -1);
    EXPECT_EQ(slide.step, -10);
    EXPECT_EQ(slide.total, 130);
    const std::vector<int> rest = RunPanel(slide, height);
    EXPECT_EQ(rest.back(), 130);
}

TEST(StartWindow, ComesInToFullHeightAndOpacity)
{
    StartSlide slide;
    StartWindowState window;
    window.visible = true;
    StartBringIn(slide, window);
    int ticks = 0;
    int lastOpacity = -1;
    while (slide.running && ticks < 200) {
        window = StartSlideTick(slide, window);
        ++ticks;
        EXPECT_GE(window.opacity, lastOpacity);
        lastOpacity = window.opacity;
    }
    EXPECT_EQ(window.height, kStartWindowHeight);
    EXPECT_EQ(window.opacity, kStartWindowOpacity);
    EXPECT_TRUE(window.visible);
    // Brought in again once there: the run ends at once and nothing moves.
    StartBringIn(slide, window);
    const StartWindowState again = StartSlideTick(slide, window);
    EXPECT_FALSE(slide.running);
    EXPECT_EQ(again.height, kStartWindowHeight);
}

TEST(StartWindow, GoesAwayFadingToZeroAndHides)
{
    StartSlide slide;
    StartWindowState window{kStartWindowHeight, kStartWindowOpacity, true};
    StartSendAway(slide, window);
    window = StartSlideTick(slide, window);
    EXPECT_EQ(window.height, 90);
    EXPECT_TRUE(window.visible);
    int ticks = 0;
    while (slide.running && ticks++ < 500)
        window = StartSlideTick(slide, window);
    EXPECT_EQ(window.height, 0);
    EXPECT_EQ(window.opacity, 0);
    EXPECT_FALSE(window.visible);
}

TEST(StripScroll, OneClickMovesTheStrip445PixelsWithEasing)
{
    StripScroll scroll;
    StartStripScroll(scroll, true);
    std::vector<int> moves;
    int left = -1;
    while (scroll.running) {
        const int next = StripScrollTick(scroll, left);
        if (next != left)
            moves.push_back(left - next);
        left = next;
    }
    ASSERT_GE(moves.size(), 5u);
    EXPECT_EQ((std::vector<int>(moves.begin(), moves.begin() + 5)), (std::vector<int>{80, 65, 54, 44, 36}));
    EXPECT_EQ(moves.back(), 1);
    EXPECT_EQ(left, -446);
    StartStripScroll(scroll, false);
    while (scroll.running)
        left = StripScrollTick(scroll, left);
    EXPECT_EQ(left, -1);
}

TEST(StripScroll, ReversingAfterTwoTicksRestsFurtherRight)
{
    StripScroll scroll;
    StartStripScroll(scroll, true);
    int left = StripScrollTick(scroll, -1);
    left = StripScrollTick(scroll, left);
    EXPECT_EQ(left, -146);
    StartStripScroll(scroll, false);
    while (scroll.running)
        left = StripScrollTick(scroll, left);
    EXPECT_EQ(left, 299);
}

TEST(Hover, InsideOnlyMoreThan45PixelsFromEveryEdge)
{
    // Main window at 100, 200, 485 x 485.
    struct Case {
        double x, y;
        bool inside;
    };
    const Case cases[] = {
        {342, 442, true},  {145, 442, false},     {145.5, 442, true}, {540, 442, false},
        {539.9, 442, true}, {342, 245, false},    {342, 640, false},  {342, 639.5, true},
        {50, 50, false},    {145.00000001, 442, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HoverInside(c.x, c.y, 100, 200, 485, 485), c.inside) << c.x << ", " << c.y;
}
