// The application predicts what the engine will do (the automatic write depth, where and at
// what size a text symbol lands) with its own copies of the engine's arithmetic. Here both
// run side by side over a grid of picture sizes, so that neither can change alone.

#include "workflows/file_write.h"
#include "qrtext/symbol_layout.h"

#include "bin.h"
#include "mig.h"
#include "resize.h"

#include <gtest/gtest.h>

#include <QSize>

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace {

const int kSides[] = {1, 2, 3, 5, 21, 29, 57, 100, 177, 250, 333, 640, 1000, 1079, 1920, 4000, 7001};

// The payload lengths where the depth changes: around each whole multiple of the one-bit
// capacity, and a few far away.
std::vector<std::int64_t> Lengths(int width, int height)
{
    const double oneBit = double(width) * double(height) * 3.0 * 0.125;
    std::vector<std::int64_t> lengths{0, 1, 2, 1000, std::int64_t(1) << 40};
    for (int k = 1; k <= 10; ++k) {
        const auto edge = std::int64_t(k * oneBit);
        for (std::int64_t d = -2; d <= 2; ++d) {
            if (edge + d >= 0)
                lengths.push_back(edge + d);
        }
    }
    return lengths;
}

TEST(EngineArithmetic, AutomaticDepthMatchesTheEngine)
{
    for (int width : kSides) {
        for (int height : kSides) {
            const double capacity = double(width) * double(height) * 3.0 * 0.125;  // as the engine reckons it
            for (std::int64_t length : Lengths(width, height)) {
                ASSERT_EQ(lumivex::AdaptiveDepthFor(length, QSize(width, height)),
                          murk::ChooseDepth(double(length) / capacity))
                    << width << " x " << height << ", " << length << " bytes";
            }
        }
    }
}

TEST(EngineArithmetic, SymbolPlacementMatchesTheEngine)
{
    const int infoSides[] = {1, 21, 25, 57, 100, 177, 300, 531};
    for (int width : kSides) {
        for (int height : kSides) {
            for (int side : infoSides) {
                const lumivex::qrlayout::Placement app = lumivex::qrlayout::PlacementFor(width, height, side);
                const cv::Size size = murk::SizeStep(side, side, height, width);
                const bool fits = size.width >= 1 && size.height >= 1 && size.width <= width && size.height <= height;
                ASSERT_EQ(app.valid, fits) << width << " x " << height << ", side " << side;
                if (!fits)
                    continue;
                ASSERT_EQ(size.width, size.height);
                ASSERT_EQ(app.side, size.width) << width << " x " << height << ", side " << side;
                ASSERT_EQ(app.enlarged, size.width != side);
                const cv::Point origin = murk::RegionOrigin(size, cv::Size(width, height));
                ASSERT_EQ(app.x, origin.x);
                ASSERT_EQ(app.y, origin.y);
            }
        }
    }
}

// The enlargement's pixel mapping: the engine's nearest-neighbour resize of a row whose
// pixels hold their own index shows which source pixel each enlarged pixel takes.
TEST(EngineArithmetic, EnlargedPixelsComeFromTheSamePlaces)
{
    for (int source : {1, 2, 21, 25, 57, 97, 177, 255}) {
        cv::Mat row(1, source, CV_8UC1);
        for (int k = 0; k < source; ++k)
            row.at<std::uint8_t>(0, k) = std::uint8_t(k);
        for (int target : {source, source + 1, 2 * source, 2 * source + 3, 3 * source - 1, 800, 1599, 3200}) {
            if (target < source)
                continue;
            const cv::Mat enlarged = murk::NearestResize(row, 1, target);
            for (int i = 0; i < target; ++i) {
                ASSERT_EQ(lumivex::qrlayout::NearestSource(i, target, source), enlarged.at<std::uint8_t>(0, i))
                    << "pixel " << i << " of " << target << " from " << source;
            }
        }
    }
}

}  // namespace
