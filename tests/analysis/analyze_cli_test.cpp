// lumivex-cli analyze as the real program: one run over a list with every kind of picture,
// its JSON exactly as documented, every picture tried and status 1 for the one it cannot
// read; the table; finds extracted into a folder, never over a file.
#include "analysis_fixtures.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace lumivex::testing;

namespace {

class AnalyzeCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cli.installed()); }
    QString in(const QString& name) const { return dir.filePath(name); }
    QString save(const QImage& image, const QString& name) const { return SavePicture(image, in(name)); }

    QTemporaryDir dir;
    CliCopy cli{dir.path(), QStringLiteral(LUMIVEX_CLI)};
};

TEST_F(AnalyzeCli, JsonHasOneObjectPerReadablePictureInTheDocumentedShape)
{
    const QImage cover = Cover(320, 240, 7);
    const QString plain = save(cover, "plain.png");
    QImage text = cover, embedded = cover;
    WriteRgbMsb(text, QByteArray("Meet me at the old bridge at nine, and bring the papers.") + '\0');
    ReplaceLowBits(embedded, 1.0, 8);
    ASSERT_TRUE(WriteAll(in("note.txt"), "this program's note"));
    const CliResult written = cli.run({"write-file", plain, in("note.txt")});
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    ASSERT_TRUE(cover.save(in("photo.jpg"), "JPG", 85));
    ASSERT_TRUE(WriteAll(in("broken.png"), "not a picture"));
    const QStringList pictures = {plain, save(text, "text.png"), save(embedded, "embedded.png"), in("broken.png"),
                                  written.out.trimmed(), in("photo.jpg")};

    const CliResult r = cli.run(QStringList{"analyze", "--json"} + pictures);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(in("broken.png")));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    ASSERT_TRUE(doc.isArray());
    const QJsonArray all = doc.array();
    struct Expected {
        QString path;
        const char* verdict;
        bool rated;
        QStringList found;  // "kind layout"
    };
    const Expected expected[] = {
        {pictures[0], "clean", true, {}},
        {pictures[1], "clean", true, {"text lsb:RGB:msb"}},
        {pictures[2], "suspect", true, {}},
        {pictures[4], "clean", true, {"lumivex lumivex:file"}},
        {pictures[5], "clean", false, {}},
    };
    ASSERT_EQ(all.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QJsonObject o = all[i].toObject();
        const Expected& e = expected[i];
        SCOPED_TRACE(e.path.toStdString());
        EXPECT_EQ(o.keys(), (QStringList{"channels", "found", "path", "rate", "verdict"}));
        EXPECT_EQ(o["path"].toString(), e.path);
        EXPECT_EQ(o["verdict"].toString(), QString::fromLatin1(e.verdict));
        EXPECT_EQ(o["rate"].isDouble(), e.rated);
        EXPECT_EQ(o["rate"].isNull(), !e.rated);
        if (e.rated) {
            EXPECT_GE(o["rate"].toDouble(), 0.0);
            EXPECT_LE(o["rate"].toDouble(), 1.0);
        }
        const QJsonObject channels = o["channels"].toObject();
        EXPECT_EQ(channels.keys(), e.rated ? QStringList({"blue", "green", "red"}) : QStringList());
        QStringList found;
        for (const QJsonValue& f : o["found"].toArray()) {
            const QJsonObject find = f.toObject();
            EXPECT_EQ(find.keys(), (QStringList{"kind", "layout", "preview"}));
            EXPECT_FALSE(find["preview"].toString().isEmpty());
            found << find["kind"].toString() + ' ' + find["layout"].toString();
        }
        EXPECT_EQ(found, e.found);
    }
    EXPECT_NEAR(all[2].toObject()["rate"].toDouble(), 1.0, 0.05);
    EXPECT_EQ(all[1].toObject()["found"].toArray()[0].toObject()["preview"].toString(),
              QStringLiteral("Meet me at the old bridge at nine, and bring the papers."));
}

TEST_F(AnalyzeCli, TableAndExtraction)
{
    QImage text = Cover(320, 240, 9);
    WriteRgbMsb(text, WithLength("Meet me at the old bridge at nine, and bring the papers."));
    const QString picture = save(text, "letter.png");
    const CliResult table = cli.run({"analyze", picture});
    EXPECT_EQ(table.status, 0) << table.err.toStdString();
    const QStringList lines = table.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("判定"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("干净"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(picture));
    EXPECT_TRUE(table.out.contains(QStringLiteral("[文本] lsb:RGB:msb+len32be：Meet me at the old bridge")))
        << table.out.toStdString();

    const QString folder = in("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    const CliResult first = cli.run({"analyze", "--extract-to", folder, picture});
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    const QString saved = QDir(folder).filePath("letter_lsb-RGB-msb+len32be.txt");
    EXPECT_EQ(ReadAll(saved), QByteArray("Meet me at the old bridge at nine, and bring the papers."));
    ASSERT_TRUE(WriteAll(saved, "mine"));
    const CliResult second = cli.run({"analyze", "--extract-to", folder, picture});
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(ReadAll(saved), QByteArray("mine"));
    EXPECT_EQ(cli.run({"analyze", "--extract-to", in("missing"), picture}).status, 1);
    EXPECT_EQ(cli.run({"analyze"}).status, 1);
}

}  // namespace
