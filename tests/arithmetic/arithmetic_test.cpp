// The application predicts what the engine will do (the automatic write depth, where and at
// what size a text symbol lands, which verbs show windows) with the shared rules of
// common/ and its own copies of the engine's arithmetic. Here both run side by side over
// tables of cases, so that neither can change alone.

#include "core/engine.h"
#include "core/engine_session.h"
#include "workflows/file_write.h"
#include "qrtext/symbol_layout.h"

#include "bin.h"
#include "dispatch.h"
#include "mig.h"
#include "picture_io.h"
#include "resize.h"

#include "common/info_placement.h"
#include "common/picture_limits.h"

#include "payload_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QSize>

#include <opencv2/core.hpp>

#include <cstdint>
#include <sstream>
#include <string>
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

// The depth the engine's adaptive writer takes, on real pictures of every size of the grid
// small enough to fill, for payloads around every whole multiple of the one-bit capacity.
TEST(EngineArithmetic, AutomaticDepthMatchesTheEngine)
{
    std::ostringstream console;
    for (int width : kSides) {
        for (int height : kSides) {
            if (std::int64_t(width) * height > 100000)
                continue;
            cv::Mat picture(height, width, CV_8UC3, cv::Scalar::all(77));
            for (std::int64_t length : Lengths(width, height)) {
                if (length > (std::int64_t(1) << 24))
                    continue;
                murk::PayloadStream payload =
                    test_shared::PayloadOf(std::vector<std::uint8_t>(std::size_t(length), 0x5a));
                ASSERT_EQ(lumivex::AdaptiveDepthFor(length, QSize(width, height)),
                          murk::EmbedAdaptive(picture, payload, console))
                    << width << " x " << height << ", " << length << " bytes";
            }
        }
    }
}

// The picture limits as the engine applies them, against the shared rule the application's
// readers apply.
TEST(EngineArithmetic, PictureLimitsAreTheEngines)
{
    const struct {
        std::int64_t rows, cols;
    } sizes[] = {{1, 1},     {0, 5},         {5, 0},        {65535, 1},    {1, 65535},   {65536, 1},
                 {1, 65536}, {65535, 2048},  {2048, 65535}, {65535, 2049}, {11586, 11585}, {11586, 11586},
                 {8192, 16384}, {8193, 16384}, {-1, 7}};
    for (const auto& size : sizes) {
        bool engineTakes = true;
        try {
            murk::CheckPictureSize(size.rows, size.cols, "picture.png");
        } catch (const murk::EngineError&) {
            engineTakes = false;
        }
        EXPECT_EQ(engineTakes, common::WithinPictureLimits(size.rows, size.cols)) << size.rows << " x " << size.cols;
    }
}

// The verbs whose runs the application times as windows shown are the ones the engine's
// session sends away as display verbs, among every verb its usage lists.
TEST(EngineArithmetic, DisplayVerbsAreTheEngines)
{
    lumivex::testing::Sandbox box;
    lumivex::EngineSession session(box.data().enginePath());
    ASSERT_TRUE(session.start(30000));
    std::istringstream usage(murk::kBannerAndUsage);
    int verbs = 0;
    for (std::string line; std::getline(usage, line);) {
        const std::string word = line.substr(0, line.find_first_of(" \t"));
        if (word.empty() || word.find_first_not_of("abcdefghijklmnopqrstuvwxyzA_0123456789") != std::string::npos ||
            (word.find('_') == std::string::npos && word != "resize"))
            continue;
        ++verbs;
        const QString verb = QString::fromStdString(word);
        const lumivex::EngineRun run = session.request({verb, box.path("missing.png")}, 30000);
        const bool sentAway = run.exitCode == 2 && run.errorText.contains("runs only as its own process");
        const bool timedAsWindows = lumivex::EngineTimeLimitMs({verb, box.path("missing.png")}) >
                                    lumivex::EngineTimeLimitMs({QStringLiteral("de_mig"), box.path("missing.png")});
        EXPECT_EQ(sentAway, timedAsWindows) << word;
    }
    EXPECT_EQ(verbs, 14);
}

TEST(EngineArithmetic, SymbolPlacementMatchesTheEngine)
{
    const int infoSides[] = {1, 21, 25, 57, 100, 177, 300, 531};
    for (int width : kSides) {
        for (int height : kSides) {
            for (int side : infoSides) {
                const lumivex::qrlayout::Placement app = lumivex::qrlayout::PlacementFor(width, height, side);
                const cv::Size size = common::SizeStep(side, side, height, width);
                const bool fits = size.width >= 1 && size.height >= 1 && size.width <= width && size.height <= height;
                ASSERT_EQ(app.valid, fits) << width << " x " << height << ", side " << side;
                if (!fits)
                    continue;
                ASSERT_EQ(size.width, size.height);
                ASSERT_EQ(app.side, size.width) << width << " x " << height << ", side " << side;
                ASSERT_EQ(app.enlarged, size.width != side);
                const cv::Point origin = common::RegionOrigin(size, cv::Size(width, height));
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
