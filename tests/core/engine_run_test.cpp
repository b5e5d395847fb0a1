// Engine runs started ahead: two at once, a cancelled one, and the outcome of a failure.

#include "core/engine.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace lumivex;
using namespace lumivex::testing;

TEST(StartedEngine, TwoRunsGoOnTogetherAndEachKeepsItsOutcome)
{
    Sandbox box;
    const QString picture = SavePicture(PhotoLike(120, 90), box.path("pic.png"));
    StartedEngine dump({QStringLiteral("de_bin_A"), picture, box.path("dump.bin")});
    StartedEngine missing({QStringLiteral("de_bin"), box.path("missing.png"), box.path("none.bin")});
    const EngineRun second = missing.finish();
    const EngineRun first = dump.finish();
    EXPECT_TRUE(first.succeeded());
    EXPECT_TRUE(QFileInfo(box.path("dump.bin")).size() > 0);
    EXPECT_FALSE(second.succeeded());
    EXPECT_TRUE(second.reason().contains(QStringLiteral("missing.png"))) << second.reason().toStdString();
    EXPECT_FALSE(QFileInfo::exists(box.path("none.bin")));
    // A finished run answers again with the same outcome.
    EXPECT_EQ(dump.finish().exitCode, first.exitCode);
}

TEST(StartedEngine, CancelledRunLeavesNoOutputAndAMissingEngineNeverStarts)
{
    Sandbox box;
    const QString picture = SavePicture(PhotoLike(2000, 1500), box.path("big.png"));
    StartedEngine run({QStringLiteral("de_bin"), picture, box.path("dump.bin")});
    run.cancel();
    EXPECT_FALSE(run.finish().succeeded());
    EXPECT_FALSE(QFileInfo::exists(box.path("dump.bin")));

    StartedEngine nowhere(box.path("no-engine"), {QStringLiteral("de_bin"), picture, box.path("x.bin")});
    EXPECT_FALSE(nowhere.finish().started);
}
