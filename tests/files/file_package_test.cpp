#include "workflows/file_package.h"

#include "core/encoding.h"

#include "test_support.h"
#include "workflow_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <random>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

const QByteArray kStart("\xFF\xFE", 2);
const QByteArray kMark("\xFE\xFF", 2);
const QByteArray kEnd("\xFE\xFF\x98\x0A\x14\xFD\xFE\xFF", 8);

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

FilePackage ParseStreamed(const QByteArray& bytes, qint64 chunk)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ParseFilePackageFrom(buffer, chunk);
}

// The package's rule spelled out with plain searches, as the reference for the fast ones.
FilePackage ParseByIndexOf(const QByteArray& bytes)
{
    const qsizetype a = bytes.indexOf(kStart);
    const qsizetype b = bytes.indexOf(kEnd);
    if (a < 0 || b < a + kStart.size())
        return {};
    const QByteArray r = bytes.mid(a + kStart.size(), b - a - kStart.size());
    const qsizetype d = r.lastIndexOf(kMark);
    if (d < 0)
        return {};
    return {r.left(d), FromGb18030(r.mid(d + kMark.size()))};
}

TEST(FilePackage, BuiltByteForByte)
{
    EXPECT_EQ(BuildFilePackage("AB", "a.txt"),
              Bytes({0xFF, 0xFE, 'A', 'B', 0xFE, 0xFF, 'a', '.', 't', 'x', 't', 0xFE, 0xFF, 0x98, 0x0A, 0x14, 0xFD,
                     0xFE, 0xFF}));
    // An empty file: 12 marker bytes plus the name.
    EXPECT_EQ(BuildFilePackage("", "e").size(), 13);
    // The name is stored as its GBK bytes (猫 = C3 A8, 文 = CE C4), no terminating zero.
    EXPECT_EQ(BuildFilePackage("x", "猫文.txt"), kStart + "x" + kMark + Bytes({0xC3, 0xA8, 0xCE, 0xC4}) + ".txt" + kEnd);
}

struct ParseCase {
    const char* label;
    QByteArray bytes;
    QByteArray content;
    QString name;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.label; }

std::vector<ParseCase> ParseCases()
{
    const QByteArray withMark = QByteArray("a") + kMark + "b";
    return {
        {"plain", BuildFilePackage("hello", "h.txt"), "hello", "h.txt"},
        {"after garbage, before fill", "\x01\x02" + BuildFilePackage("x", "n") + QByteArray(40, '\xFF') + "zz", "x", "n"},
        {"content holding FE FF", BuildFilePackage(withMark, "m.bin"), withMark, "m.bin"},
        {"content holding the end marker is cut there",
         kStart + "ab" + kMark + "cd" + kEnd + "ef" + kMark + "real" + kEnd, "ab", "cd"},
        {"Chinese name", BuildFilePackage("z", "报告.doc"), "z", "报告.doc"},
        {"empty content keeps its name", BuildFilePackage("", "e.txt"), "", "e.txt"},
        {"no start marker", kMark + "x" + kMark + "n" + kEnd, "", ""},
        {"no end marker", kStart + "x" + kMark + "n", "", ""},
        {"no name marker", kStart + "x" + kEnd, "", ""},
        {"end marker before the start marker", kEnd + kStart + "x" + kMark + "n" + kEnd, "", ""},
        // FF FE FF ...: the end marker starts inside the start marker.
        {"end marker overlapping the start", Bytes({0xFF}) + kEnd, "", ""},
        {"end marker right after the start", kStart + kEnd + kMark + "n" + kEnd, "", ""},
        {"nothing", QByteArray(), "", ""},
        {"one byte", Bytes({0xFF}), "", ""},
    };
}

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, InMemoryAndStreamedAgree)
{
    const ParseCase& c = GetParam();
    const FilePackage parsed = ParseFilePackage(c.bytes);
    EXPECT_EQ(parsed.content, c.content);
    EXPECT_EQ(parsed.name, c.name);
    EXPECT_EQ(parsed.found(), !c.content.isEmpty());
    for (qint64 chunk : {1, 2, 7, 8, 9, 1 << 20}) {
        const FilePackage streamed = ParseStreamed(c.bytes, chunk);
        EXPECT_EQ(streamed.content, c.content) << "chunk " << chunk;
        EXPECT_EQ(streamed.name, c.name) << "chunk " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, ParseTable, ::testing::ValuesIn(ParseCases()));

// Markers at every offset against every chunk boundary and word step: the in-memory search
// must find the first markers a plain search finds, and the streamed one the same.
TEST(FilePackage, StreamedParseMatchesOnRandomDumps)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes(int(random() % 64), Qt::Uninitialized);
        for (char& b : bytes)
            b = char(byte(random));
        // Sprinkle marker pieces so that partial and overlapping markers occur often.
        const QByteArray pieces[] = {kStart, kMark, kEnd, kEnd.left(5), kEnd.mid(3)};
        for (int k = int(random() % 4); k > 0; --k)
            bytes.insert(qsizetype(random() % (bytes.size() + 1)), pieces[random() % 5]);
        const FilePackage expected = ParseFilePackage(bytes);
        const FilePackage reference = ParseByIndexOf(bytes);
        ASSERT_EQ(expected.content, reference.content) << bytes.toHex().constData();
        ASSERT_EQ(expected.name, reference.name) << bytes.toHex().constData();
        for (qint64 chunk : {1, 3, 8, 13}) {
            const FilePackage streamed = ParseStreamed(bytes, chunk);
            ASSERT_EQ(streamed.content, expected.content) << bytes.toHex().constData() << " chunk " << chunk;
            ASSERT_EQ(streamed.name, expected.name) << bytes.toHex().constData() << " chunk " << chunk;
        }
    }
}

PackageStream Stream(const QByteArray& content, const QString& name, QByteArray* written)
{
    QBuffer in;
    in.setData(content);
    in.open(QIODevice::ReadOnly);
    QBuffer out(written);
    out.open(QIODevice::WriteOnly);
    return StreamFilePackage(in, content.size(), name, out);
}

TEST(FilePackage, StreamedWriteEqualsTheBuiltPackage)
{
    // Larger than one 1 MB read, so the content crosses read boundaries.
    QByteArray big(3 * (1 << 20) + 17, Qt::Uninitialized);
    std::mt19937 random(3);
    for (char& b : big)
        b = char(random() % 0xFD);  // no FE/FF: no accidental marker
    for (const QByteArray& content : {QByteArray(), QByteArray("x"), QByteArray("a") + kMark + "b", big}) {
        QByteArray written;
        ASSERT_EQ(Stream(content, "文件.bin", &written), PackageStream::Written);
        EXPECT_TRUE(written == BuildFilePackage(content, "文件.bin")) << content.size();
    }
}

TEST(FilePackage, ContentThatWouldEndThePackageEarlyIsRefused)
{
    const QByteArray early[] = {
        kEnd,
        QByteArray("abc") + kEnd + "def",
        // The content's last six bytes and the name marker form an end marker.
        QByteArray("abc") + kEnd.left(6),
        // Straddling the 1 MB read boundary.
        QByteArray((1 << 20) - 3, 'x') + kEnd + "tail",
    };
    for (const QByteArray& content : early) {
        QByteArray written;
        EXPECT_EQ(Stream(content, "n.bin", &written), PackageStream::EndMarkerInContent) << content.size();
        // Had it been written, the reader would indeed not get the content back.
        EXPECT_NE(ParseFilePackage(BuildFilePackage(content, "n.bin")).content, content);
    }
    // A partial end marker is harmless.
    QByteArray written;
    const QByteArray partial = QByteArray("abc") + kEnd.left(7) + "z";
    EXPECT_EQ(Stream(partial, "n.bin", &written), PackageStream::Written);
    EXPECT_EQ(ParseFilePackage(written).content, partial);
}

TEST(FilePackage, ShortContentIsUnreadable)
{
    QBuffer in;
    in.setData("abc");
    in.open(QIODevice::ReadOnly);
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(StreamFilePackage(in, 10, "n", out), PackageStream::ContentUnreadable);
}

}  // namespace
