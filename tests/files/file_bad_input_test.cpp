// Bad input to writing and finding files: pictures the engine cannot read, files that
// cannot be read, tampered packages and a missing engine output.

#include "workflows/file_package.h"
#include "workflows/file_search.h"
#include "workflows/file_write.h"

#include "core/engine.h"
#include "core/paths.h"
#include "core/notifier.h"

#include "test_support.h"
#include "workflow_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <set>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

// Every file under root, as paths relative to it.
std::set<QString> Tree(const QString& root)
{
    std::set<QString> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(root).relativeFilePath(it.next()));
    return files;
}

class BadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(box.path("pics"));
        picture = SavePicture(PhotoLike(64, 48), box.path("pics/pic.png"));
        file = box.path("note.txt");
        ASSERT_TRUE(WriteAll(file, "hidden note"));
    }
    QString temp(const QString& name) const { return box.data().temp(name); }
    // No output picture appeared beside the sources.
    void expectNoOutput()
    {
        EXPECT_TRUE(QDir(box.path("pics")).entryList({"*_LX*"}, QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(temp("temp_in.png")));
    }
    Sandbox box;
    QString picture;
    QString file;
};

struct UnreadablePicture {
    const char* label;
    QByteArray bytes;  // empty: a truncated PNG
};

void PrintTo(const UnreadablePicture& c, std::ostream* os) { *os << c.label; }

class EngineRefusesPicture : public BadInput, public ::testing::WithParamInterface<UnreadablePicture> {};

TEST_P(EngineRefusesPicture, WriteAndSearchReportTheEnginesReason)
{
    QByteArray bytes = GetParam().bytes;
    if (bytes.isEmpty()) {
        const QByteArray png = ReadAll(picture);
        bytes = png.left(png.size() / 2);
    }
    const QString bad = box.path("pics/bad.png");
    ASSERT_TRUE(WriteAll(bad, bytes));
    // The engine's own reason, as a direct run gives it.
    const EngineRun direct = RunEngine({"de_bin", bad, temp("probe.bin")});
    ASSERT_FALSE(direct.succeeded());
    ASSERT_FALSE(direct.reason().isEmpty());

    // Checked before anything else, as unreadable.
    const auto written = WriteFile(bad, file, 1, false);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.kind(), FailKind::Unreadable);
    EXPECT_EQ(written.message(), "无法读取图片：" + bad + "（" + direct.reason() + "）");
    expectNoOutput();

    RecordingNotifier notifier;
    ASSERT_TRUE(WriteAll(temp("tempA.bin"), BuildFilePackage("stale", "stale.txt")));
    const auto found = SearchFilePackage(bad, notifier);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.kind(), FailKind::EngineFailed);
    EXPECT_EQ(found.message(), direct.reason());
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_FALSE(QFileInfo::exists(temp("tempA.bin")));
}

// A 64 x 48 GIF: its header gives a size that passes the capacity check, but the engine's
// codecs cannot decode GIF.
const QByteArray kGif = QByteArray::fromHex(
    "47494638396140003000f00000ff000000000021f90400000000002c0000000040003000000239848fa9cbed0fa39cb4da8b"
    "b3debcfb0f86e24896e689a6eacab6ee0bc7f24cd7f68de7facef7fe0f0c0a87c4a2f1884c2a97cca6f3098d260b003b");

INSTANTIATE_TEST_SUITE_P(Pictures, EngineRefusesPicture,
                         ::testing::Values(UnreadablePicture{"gif", kGif}, UnreadablePicture{"truncated png", QByteArray()},
                                           UnreadablePicture{"not a picture", QByteArray("just some text\n")}));

TEST_F(BadInput, UnreadableFileIsRefusedNamingIt)
{
    QDir().mkpath(box.path("folder"));
    for (const QString& unreadable : {box.path("missing.txt"), box.path("folder")}) {
        const auto written = WriteFile(picture, unreadable, 2, true);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.kind(), FailKind::Unreadable);
        EXPECT_TRUE(written.message().endsWith(unreadable)) << written.message().toStdString();
        EXPECT_EQ(FileNeeded(unreadable), -1);
    }
    expectNoOutput();
}

TEST_F(BadInput, ContentHoldingTheEndMarkerIsRefused)
{
    const QString marked = box.path("marked.bin");
    ASSERT_TRUE(WriteAll(marked, QByteArray("head\xFE\xFF\x98\x0A\x14\xFD\xFE\xFFtail")));
    const auto written = WriteFile(picture, marked, 1, false);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.kind(), FailKind::Refused);
    EXPECT_TRUE(written.message().endsWith(marked));
    expectNoOutput();
}

// Hides raw package bytes the way a tampered picture would carry them.
QString Tampered(const Sandbox& box, const QByteArray& rawName, const QString& output)
{
    const QByteArray package =
        QByteArray(kPackageStart, 2) + "payload" + QByteArray(kPackageNameMarker, 2) + rawName + QByteArray(kPackageEnd, 8);
    const QString payload = box.data().temp("tampered.bin");
    EXPECT_TRUE(WriteAll(payload, package));
    EXPECT_TRUE(RunEngine({"en_bin_A", box.path("pics/pic.png"), payload, output}).succeeded());
    return output;
}

TEST_F(BadInput, TamperedNamesStayInsideDefile)
{
    const QByteArray names[] = {
        "../../escaped.txt",
        "..\\..\\escaped.txt",
        "/tmp/escaped.txt",
        "..",
        ".",
        "",
        QByteArray("a\0b\x01:c?.txt", 11),
        QByteArray(5000, 'n') + ".txt",
        QByteArray("\x81\x30\xFE\xFE\xFE", 5),  // broken GB18030
        "CON.txt",
        "trailing. . ",
    };
    const std::set<QString> before = Tree(box.dir());
    auto expectInsideDefile = [&](const FilePackage& found) {
        ASSERT_EQ(found.content, "payload");
        const auto extracted = ExtractFoundFile(found);
        ASSERT_TRUE(extracted.ok()) << extracted.message().toStdString();
        EXPECT_EQ(QFileInfo(*extracted).absolutePath(), QFileInfo(temp("defile")).absoluteFilePath());
        EXPECT_EQ(ReadAll(*extracted), "payload");
        EXPECT_LE(NameOf(*extracted).toUtf8().size(), 200);
    };
    for (const QByteArray& raw : names) {
        SCOPED_TRACE(raw.left(40).toHex().toStdString());
        const QByteArray package = QByteArray(kPackageStart, 2) + "payload" + QByteArray(kPackageNameMarker, 2) + raw +
                                   QByteArray(kPackageEnd, 8);
        expectInsideDefile(ParseFilePackage(package));
        // Two of them all the way through a picture.
        if (raw.startsWith("../") || raw.size() > 1000) {
            const QString output = Tampered(box, raw, box.path(QStringLiteral("pics/t%1.png").arg(raw.size())));
            RecordingNotifier notifier;
            const auto found = SearchFilePackage(output, notifier);
            ASSERT_TRUE(found.ok());
            expectInsideDefile(*found);
        }
    }
    // Nothing appeared anywhere but the new pictures and the scratch folder.
    for (const QString& path : Tree(box.dir())) {
        if (before.count(path) || path.startsWith("pics/t"))
            continue;
        EXPECT_TRUE(path.startsWith(QDir(box.dir()).relativeFilePath(box.data().tempDir()))) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists("/tmp/escaped.txt"));
    EXPECT_FALSE(QFileInfo::exists(QDir(box.data().dataDir()).filePath("escaped.txt")));
}

// A link at the found name, even one that leads nowhere, is a file that exists: the
// extraction neither replaces it nor writes through it.
TEST_F(BadInput, ExtractionNeverReplacesOrFollowsALink)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "uses symbolic links";
#endif
    QDir().mkpath(box.path("out"));
    const FilePackage package{QByteArray("found"), QStringLiteral("found.txt")};
    for (const QString& target : {box.path("nowhere.txt"), box.path("elsewhere.txt")}) {
        SCOPED_TRACE(target.toStdString());
        if (target.endsWith("elsewhere.txt"))
            ASSERT_TRUE(WriteAll(target, "mine"));
        const QString link = box.path("out/found.txt");
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(target, link));
        const auto written = ExtractFoundFileTo(package, box.path("out"));
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.kind(), FailKind::Refused);
        EXPECT_EQ(written.message(), "文件已存在，未替换：" + NativePath(link));
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
        EXPECT_EQ(QDir(box.path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"found.txt"});
    }
    EXPECT_FALSE(QFileInfo::exists(box.path("nowhere.txt")));
    EXPECT_EQ(ReadAll(box.path("elsewhere.txt")), "mine");
}

TEST(SafeFoundName, Table)
{
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {
        {"report.pdf", "report.pdf"},
        {"报告.doc", "报告.doc"},
        {"D:\\docs\\a.txt", "a.txt"},
        {"../x/b.txt", "b.txt"},
        {"dir/", "unnamed"},
        {"", "unnamed"},
        {".", "unnamed"},
        {"..", "unnamed"},
        {".profile", ".profile"},
        {"a<b>c:d\"e|f?g*.txt", "a_b_c_d_e_f_g_.txt"},
        {"tab\there", "tab_here"},
        {"name. .", "name"},
        {"con", "_con"},
        {"LPT1.log", "_LPT1.log"},
        {"COM10.txt", "COM10.txt"},
        {"console.txt", "console.txt"},
        // Names that show as something else: bidi controls, zero-width and other format
        // characters, line separators.
        {"\u202Etxt.exe", "_txt.exe"},
        {"a\u202Db\u202Ac\u2066d\u2069\u200Fe\u061Cf.txt", "a_b_c_d__e_f.txt"},
        {"in\u200Bvis\u200Cib\u200Dle\uFEFF.txt", "in_vis_ib_le_.txt"},
        {"soft\u00ADhyphen.txt", "soft_hyphen.txt"},
        {"line\u2028para\u2029.txt", "line_para_.txt"},
        {"tag\U000E0041.txt", "tag_.txt"},
        {"\u0085next.txt", "_next.txt"},
        {"emoji\U0001F600.txt", "emoji\U0001F600.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeFoundName(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe)) << c.name;

    const QString longName = QString(300, QChar(0x732B)) + ".jpeg";  // 猫 x 300
    const QString cut = SafeFoundName(longName);
    EXPECT_LE(cut.toUtf8().size(), 200);
    EXPECT_TRUE(cut.endsWith("猫.jpeg"));
    EXPECT_EQ(SafeFoundName(QString(500, 'x')), QString(200, 'x'));
}

// An engine that ends successfully but writes nothing.
void FakeSilentEngine(const Sandbox& box)
{
    QFile engine(box.data().enginePath());
    ASSERT_TRUE(engine.open(QIODevice::WriteOnly | QIODevice::Truncate));
    engine.write("#!/bin/sh\nexit 0\n");
    engine.close();
    engine.setPermissions(engine.permissions() | QFileDevice::ExeOwner);
}

TEST_F(BadInput, MissingEngineOutputIsReportedAndNothingStaleIsUsed)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "uses a shell script as the engine";
#endif
    FakeSilentEngine(box);
    // Outputs of an earlier operation are still in the scratch folder.
    ASSERT_TRUE(WriteAll(temp("tempA.bin"), BuildFilePackage("stale", "stale.txt")));
    ASSERT_TRUE(QFile::copy(picture, temp("temp_in.png")));

    RecordingNotifier notifier;
    const auto found = SearchFilePackage(picture, notifier);
    ASSERT_TRUE(found.ok());
    EXPECT_FALSE(found->found());
    ASSERT_EQ(notifier.messages.size(), 2u);
    for (const auto& message : notifier.messages) {
        EXPECT_EQ(message.title, "错误");
        EXPECT_EQ(message.text, "临时文件写入失败：" + temp("tempA.bin"));
    }

    // The picture's decode check notices first that the engine writes nothing.
    const auto written = WriteFile(picture, file, 1, false);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.kind(), FailKind::EngineFailed);
    EXPECT_TRUE(written.message().startsWith("引擎没有写出结果")) << written.message().toStdString();
    EXPECT_TRUE(QDir(box.path("pics")).entryList({"*_LX*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BadInput, EngineThatCannotStart)
{
    ASSERT_TRUE(QFile::remove(box.data().enginePath()));
    const auto written = WriteFile(picture, file, 2, true);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.kind(), FailKind::EngineFailed);
    EXPECT_EQ(written.message(), EngineRun{}.reason());
    expectNoOutput();
    // The search goes on as without output: each run's missing dump is reported.
    RecordingNotifier notifier;
    const auto found = SearchFilePackage(picture, notifier);
    ASSERT_TRUE(found.ok());
    EXPECT_FALSE(found->found());
    EXPECT_EQ(notifier.messages.size(), 2u);
}

}  // namespace
