// Files locked with a password: the password's encoding, the container on its own, and
// written into pictures and found again through the real engine. The key derivation runs
// at its cheapest cost here (allowed for tests only); the product's cost is a parameter.

#include "workflows/capacity.h"
#include "workflows/detect.h"
#include "workflows/file_lock.h"
#include "workflows/file_search.h"
#include "workflows/file_write.h"
#include "workflows/password.h"

#include "core/encoding.h"

#include "lock_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <optional>
#include <random>

using namespace lumivex;
using namespace lumivex::testing;

namespace {

QByteArray Noise(qint64 size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random());
    return bytes;
}

QByteArray Lock(const QByteArray& content, const QString& name, const char* password = "correct horse")
{
    const auto container = LockBytes(content, name, PasswordOf(password), CheapLockCost());
    EXPECT_TRUE(container.ok()) << container.message().toStdString();
    return container.ok() ? *container : QByteArray();
}

FilePackage Packaged(const QByteArray& container)
{
    return {container, QString::fromLatin1(kLockedName)};
}

TEST(Secret, HoldsItsBytesAndComparesThem)
{
    const QByteArray utf8 = QStringLiteral("密码 pass 😀").toUtf8();
    const Secret secret = RawPassword(utf8);
    ASSERT_EQ(secret.size(), size_t(utf8.size()));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(secret.data()), qsizetype(secret.size())), utf8);
    EXPECT_TRUE(secret.equals(PasswordOf("密码 pass 😀")));
    EXPECT_FALSE(secret.equals(PasswordOf("密码 pass")));
    EXPECT_FALSE(secret.equals(PasswordOf("密码 pasS 😀")));

    Secret line(16);
    for (char c : QByteArray("abc\r\n"))
        line.append(uchar(c));
    line.chopLineEnd();
    EXPECT_TRUE(line.equals(PasswordOf("abc")));
}

// Every way in (the dialogs' text, a terminal's or a password file's bytes) gives the key
// the same bytes: UTF-8 in form C, without a leading byte-order mark, within one limit.
struct EncodingCase {
    const char* label;
    QByteArray entered;
    QByteArray encoded;  // empty: refused
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.label; }

class PasswordEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(PasswordEncoding, BytesAndTextEncodeAlike)
{
    const EncodingCase& c = GetParam();
    auto check = [&](const Expected<Secret>& got, const char* way) {
        if (c.encoded.isEmpty()) {
            ASSERT_FALSE(got.ok()) << way;
            EXPECT_EQ(got.kind(), FailKind::Refused) << way;
            return;
        }
        ASSERT_TRUE(got.ok()) << way << ": " << got.message().toStdString();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(got->data()), qsizetype(got->size())), c.encoded) << way;
    };
    Secret entered(size_t(c.entered.size()) + 1);
    for (char b : c.entered)
        entered.append(uchar(b));
    check(EncodePassword(entered), "bytes");
    // Text holds only what is valid UTF-8.
    QString text = QString::fromUtf8(c.entered);
    if (text.toUtf8() == c.entered) {
        check(EncodePassword(text), "text");
        EXPECT_TRUE(text.isEmpty());
    }
}

const QByteArray kCafe = "caf\xC3\xA9";

INSTANTIATE_TEST_SUITE_P(
    Entries, PasswordEncoding,
    ::testing::Values(
        EncodingCase{"composed accent", kCafe, kCafe},
        EncodingCase{"decomposed accent", "cafe\xCC\x81", kCafe},
        EncodingCase{"leading byte-order mark", "\xEF\xBB\xBF" + kCafe, kCafe},
        EncodingCase{"byte-order mark inside is kept", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        EncodingCase{"Hangul letters compose to a syllable", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB",
                     "\xED\x95\x9C"},
        EncodingCase{"exactly the limit", QByteArray(kMaxPasswordBytes, 'a'), QByteArray(kMaxPasswordBytes, 'a')},
        EncodingCase{"over the limit only before composing", QByteArray("e\xCC\x81").repeated(kMaxPasswordBytes / 2),
                     QByteArray("\xC3\xA9").repeated(kMaxPasswordBytes / 2)},
        EncodingCase{"one byte over the limit", QByteArray(kMaxPasswordBytes + 1, 'a'), {}},
        EncodingCase{"empty", {}, {}},
        EncodingCase{"a byte-order mark alone", "\xEF\xBB\xBF", {}},
        EncodingCase{"GBK bytes", "\xC3\xDC\xC2\xEB", {}},
        EncodingCase{"a surrogate written as UTF-8", "a\xED\xA0\x80", {}}));

// Opening tries the encoded password, then the entry's bytes as earlier versions took them
// as the key (only when they differ): files locked that way still open, and a password
// that opens nothing gets today's answer.
struct EarlierCase {
    const char* label;
    QByteArray lockedWith;  // the key's bytes when the file was locked
    QByteArray entered;     // a terminal's or a password file's line
    int forms;              // forms tried; 0: refused before any
    std::optional<FailKind> refused;
};

TEST(Lock, OpensWhatEarlierVersionsLockedWithTheBytesAsEntered)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray decomposed = "cafe\xCC\x81";
    const QByteArray gbk = "\xC3\xDC\xC2\xEB";  // "密码" in GBK
    const QByteArray longer(kMaxPasswordBytes + 76, 'a');
    const EarlierCase cases[] = {
        {"locked encoded, entered decomposed", kCafe, decomposed, 2, {}},
        {"locked encoded, entered encoded", kCafe, kCafe, 1, {}},
        {"byte-order mark kept", bom + kCafe, bom + kCafe, 2, {}},
        {"decomposed kept", decomposed, decomposed, 2, {}},
        {"composed does not open decomposed", decomposed, kCafe, 1, FailKind::WrongPassword},
        {"GBK bytes", gbk, gbk, 1, {}},
        {"a byte-order mark alone", bom, bom, 1, {}},
        {"longer than today's limit", longer, longer, 1, {}},
        {"wrong, two forms", kCafe, bom + "cafe", 2, FailKind::WrongPassword},
        {"wrong, GBK: today's refusal", gbk, "\xC3\xDC", 1, FailKind::Refused},
        {"longer than any version took", QByteArray(4096, 'a'), QByteArray(4097, 'a'), 0, FailKind::Refused},
    };
    for (const EarlierCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto container = LockBytes("old", "old.txt", RawPassword(c.lockedWith), CheapLockCost());
        ASSERT_TRUE(container.ok()) << container.message().toStdString();
        Expected<PasswordForms> forms = PasswordFormsToOpen(RawPassword(c.entered));
        if (c.forms == 0) {
            ASSERT_FALSE(forms.ok());
            EXPECT_EQ(forms.kind(), *c.refused);
            continue;
        }
        ASSERT_TRUE(forms.ok()) << forms.message().toStdString();
        EXPECT_EQ(int(forms->encoded.ok()) + int(forms->earlier.has_value()), c.forms);
        const auto opened = UnlockPackage(Packaged(*container), *forms);
        if (c.refused) {
            ASSERT_FALSE(opened.ok());
            EXPECT_EQ(opened.kind(), *c.refused) << opened.message().toStdString();
            continue;
        }
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        EXPECT_EQ(opened->name, QStringLiteral("old.txt"));
        EXPECT_TRUE(opened->content.view() == QByteArray("old"));
    }
}

TEST(Lock, WriterRefusesACostBelowTheDefaultOrBeyondReaders)
{
    AllowCheapLockCostForTests(false);
    const LockCost product = DefaultLockCost();
    const struct {
        const char* label;
        LockCost cost;
        bool written;
    } cases[] = {
        {"the product's cost", product, true},
        {"a pass fewer", {product.opslimit - 1, product.memlimit}, false},
        {"half the memory", {product.opslimit, product.memlimit / 2}, false},
        {"more memory than a reader takes", {product.opslimit, quint64(512) << 20}, false},
    };
    for (const auto& c : cases) {
        const auto container = LockBytes("x", "x.txt", PasswordOf("pw"), c.cost);
        EXPECT_EQ(container.ok(), c.written) << c.label;
        if (!container.ok())
            EXPECT_EQ(container.kind(), FailKind::Refused) << c.label;
    }
    EXPECT_TRUE(LockBytes("x", "x.txt", PasswordOf("pw"), CheapLockCost()).ok());
}

struct LockCase {
    const char* label;
    qint64 size;  // < 0: fills the first chunk exactly, so the final chunk is empty
    const char* name;
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.label; }

class LockRoundTrip : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockRoundTrip, ContainerOpensToTheSameFileAndName)
{
    const LockCase& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    const qint64 size = c.size >= 0 ? c.size : kLockChunk - 2 - name.toUtf8().size();
    const QByteArray content = Noise(size, 3);
    const QByteArray container = Lock(content, name);
    EXPECT_EQ(container.size(), LockedContainerSize(size, name.toUtf8().size()));
    EXPECT_TRUE(IsLockedPackage(Packaged(container)));

    const auto unlocked = UnlockPackage(Packaged(container), PasswordOf("correct horse"));
    ASSERT_TRUE(unlocked.ok()) << unlocked.message().toStdString();
    EXPECT_EQ(unlocked->name, name);
    EXPECT_TRUE(unlocked->content.view() == content);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LockRoundTrip,
                         ::testing::Values(LockCase{"empty", 0, "empty.txt"}, LockCase{"one byte", 1, "报告.txt"},
                                           LockCase{"first chunk exactly full", -1, "full.bin"},
                                           LockCase{"many chunks", 3 * kLockChunk + 12345, "大文件 第2版.dat"}));

TEST(Lock, ContainersDifferEachTimeAndHideNameAndContent)
{
    const QByteArray content = QByteArray("the secret plan: meet at noon ").repeated(20);
    const QString name = QStringLiteral("计划书.txt");
    const QByteArray a = Lock(content, name);
    const QByteArray b = Lock(content, name);
    EXPECT_NE(a, b);  // a fresh salt and stream header each time
    for (const QByteArray& container : {a, b}) {
        EXPECT_FALSE(container.contains(content.left(16)));
        EXPECT_FALSE(container.contains(name.toUtf8()));
        EXPECT_FALSE(container.contains(ToGb18030(name)));
    }
}

TEST(Lock, RefusesAnEmptyPassword)
{
    const auto refused = LockBytes("x", "x.txt", PasswordOf(""), CheapLockCost());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.kind(), FailKind::Refused);
}

TEST(Lock, AnOrdinaryFileOfTheNeutralNameIsNotLocked)
{
    EXPECT_FALSE(IsLockedPackage({"plain text", QString::fromLatin1(kLockedName)}));
    EXPECT_FALSE(IsLockedPackage({Lock("x", "x.txt"), "other.lxlock"}));
}

// Every damaged, cut, foreign or wrongly opened container is refused, and its
// extraction leaves the folder empty.
struct Damage {
    const char* label;
    std::function<QByteArray(QByteArray)> change;
    const char* password;
    FailKind kind;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.label; }

QByteArray Flip(QByteArray bytes, qsizetype at)
{
    if (at < 0)
        at += bytes.size();
    bytes[at] = char(bytes[at] ^ 0x10);
    return bytes;
}

QByteArray SetLe(QByteArray bytes, int at, quint64 value, int n)
{
    for (int i = 0; i < n; ++i)
        bytes[at + i] = char(value >> (8 * i));
    return bytes;
}

constexpr qsizetype kFirstChunk = 33 + 24 + 25;

class LockRefusal : public ::testing::TestWithParam<Damage> {};

TEST_P(LockRefusal, NothingIsWritten)
{
    const Damage& d = GetParam();
    const QByteArray content = Noise(2 * kLockChunk + 100, 9);
    const QByteArray container = d.change(Lock(content, "real.bin"));
    const auto unlocked = UnlockPackage(Packaged(container), PasswordOf(d.password));
    ASSERT_FALSE(unlocked.ok());
    EXPECT_EQ(unlocked.kind(), d.kind) << unlocked.message().toStdString();

    QTemporaryDir folder;
    const auto extracted = ExtractLockedFileTo(Packaged(container), PasswordOf(d.password), folder.path());
    ASSERT_FALSE(extracted.ok());
    EXPECT_EQ(extracted.kind(), d.kind);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Containers, LockRefusal,
    ::testing::Values(
        Damage{"wrong password", [](QByteArray c) { return c; }, "correct horsE", FailKind::WrongPassword},
        Damage{"flipped bit in the salt", [](QByteArray c) { return Flip(c, 20); }, "correct horse",
               FailKind::WrongPassword},
        Damage{"flipped bit in the check message", [](QByteArray c) { return Flip(c, 60); }, "correct horse",
               FailKind::WrongPassword},
        Damage{"flipped bit in the first chunk", [](QByteArray c) { return Flip(c, kFirstChunk + 3); },
               "correct horse", FailKind::Corrupt},
        Damage{"flipped bit in the last byte", [](QByteArray c) { return Flip(c, -1); }, "correct horse",
               FailKind::Corrupt},
        Damage{"two chunks swapped",
               [](QByteArray c) {
                   const qsizetype n = kLockChunk + 17;
                   const QByteArray first = c.mid(kFirstChunk, n);
                   c.replace(kFirstChunk, n, c.mid(kFirstChunk + n, n));
                   c.replace(kFirstChunk + n, n, first);
                   return c;
               },
               "correct horse", FailKind::Corrupt},
        Damage{"bytes after the final chunk", [](QByteArray c) { return c + "x"; }, "correct horse",
               FailKind::Corrupt},
        Damage{"cut in the clear header", [](QByteArray c) { return c.left(20); }, "correct horse",
               FailKind::Truncated},
        Damage{"cut after a whole chunk", [](QByteArray c) { return c.left(kFirstChunk + kLockChunk + 17); },
               "correct horse", FailKind::Truncated},
        Damage{"cut inside the last chunk", [](QByteArray c) { return c.left(c.size() - 5); }, "correct horse",
               FailKind::Truncated},
        Damage{"older version", [](QByteArray c) { return SetLe(c, 4, 0, 1); }, "correct horse",
               FailKind::Unsupported},
        Damage{"newer version", [](QByteArray c) { return SetLe(c, 4, 2, 1); }, "correct horse",
               FailKind::Unsupported},
        Damage{"memory limit of 1 GiB", [](QByteArray c) { return SetLe(c, 9, quint64(1) << 30, 8); },
               "correct horse", FailKind::Corrupt},
        Damage{"a million passes", [](QByteArray c) { return SetLe(c, 5, 1000000, 4); }, "correct horse",
               FailKind::Corrupt},
        Damage{"not a container", [](QByteArray) { return QByteArray("LXLQ plain words"); }, "correct horse",
               FailKind::Corrupt}));

TEST(LockCapacity, CountsTheContainer)
{
    // The fixed part (clear header, stream header, check message), one sealed final chunk,
    // the name's length field and the neutral package name.
    const qint64 fixed = 33 + 24 + 25 + 17 + 2 + 13;
    EXPECT_EQ(LockedFileNeeded(0, 0), fixed);
    EXPECT_EQ(LockedFileNeeded(100, 10), fixed + 110);
    // A second chunk adds one more seal.
    EXPECT_EQ(LockedFileNeeded(kLockChunk, 0) - LockedFileNeeded(kLockChunk - 3, 0), 3 + 17);
    for (qint64 capacity : {qint64(3730), qint64(777580), qint64(10000000)}) {
        const qint64 most = LockedFileCapacity(capacity, 8);
        EXPECT_LE(LockedFileNeeded(most - 8, 8), capacity) << capacity;
        EXPECT_GT(LockedFileNeeded(most - 8 + 1, 8), capacity) << capacity;
    }
    EXPECT_LT(LockedFileCapacity(50), 0);
}

// Through the real engine.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
const QSize kSize(kWidth, kHeight);

class LockedInPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(box.path("in"));
        QDir().mkpath(box.path("out"));
        picture = SavePicture(PhotoLike(kWidth, kHeight), box.path("pic.png"));
    }
    QString hide(const QString& name, const QByteArray& content)
    {
        const QString path = box.path("in/" + name);
        EXPECT_TRUE(WriteAll(path, content));
        return path;
    }
    Expected<QString> write(const QString& file, int depth, const char* password = "correct horse")
    {
        const Secret secret = PasswordOf(password);
        const FileLock lock{secret, CheapLockCost()};
        return WriteFile(picture, file, depth, depth >= 2, &lock);
    }

    Sandbox box;
    QString picture;
};

TEST_F(LockedInPicture, FoundAsLockedAndOpenedWithThePassword)
{
    const QString name = QStringLiteral("会议记录.txt");
    const QByteArray content = QByteArray("minutes of the meeting, all of them secret. ").repeated(10);
    const auto output = write(hide(name, content), 2);
    ASSERT_TRUE(output.ok()) << output.message().toStdString();

    RecordingNotifier notifier;
    const auto found = SearchHidden(*output, notifier);
    ASSERT_TRUE(found.ok()) << found.message().toStdString();
    ASSERT_TRUE(found->locked());
    EXPECT_EQ(found->file.name, QString::fromLatin1(kLockedName));
    // Neither the package the engine was given nor the bits it read back hold the name
    // or the content.
    for (const char* scratch : {"temp_in.bin", "tempA.bin"}) {
        const QByteArray bytes = ReadAll(box.data().temp(scratch));
        ASSERT_FALSE(bytes.isEmpty()) << scratch;
        EXPECT_FALSE(bytes.contains(content.left(12))) << scratch;
        EXPECT_FALSE(bytes.contains(name.toUtf8())) << scratch;
        EXPECT_FALSE(bytes.contains(ToGb18030(name))) << scratch;
    }
    EXPECT_FALSE(QFileInfo::exists(box.data().temp("temp_lock.bin")));

    // A wrong password writes nothing; the right one writes the real name.
    const auto refused = ExtractLockedFileTo(found->file, PasswordOf("wrong"), box.path("out"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.kind(), FailKind::WrongPassword);
    EXPECT_TRUE(QDir(box.path("out")).isEmpty());
    const auto extracted = ExtractLockedFileTo(found->file, PasswordOf("correct horse"), box.path("out"));
    ASSERT_TRUE(extracted.ok()) << extracted.message().toStdString();
    EXPECT_EQ(*extracted, QDir(box.path("out")).filePath(name));
    EXPECT_TRUE(ReadAll(*extracted) == content);
    EXPECT_TRUE(OwnerOnly(*extracted));
    // The existing file is never replaced.
    const auto again = ExtractLockedFileTo(found->file, PasswordOf("correct horse"), box.path("out"));
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.kind(), FailKind::Refused);
}

// The largest file that fits locked comes back whole; one byte more is refused before
// any engine run.
class LockedExactCapacity : public LockedInPicture, public ::testing::WithParamInterface<int> {};

TEST_P(LockedExactCapacity, FitsAndOneMoreDoesNot)
{
    const int depth = GetParam();
    const QString name = QStringLiteral("边.bin");
    const qint64 nameBytes = name.toUtf8().size();
    const qint64 capacity = FileCapacityFor(kSize, depth);
    const qint64 fits = LockedFileCapacity(capacity, nameBytes) - nameBytes;
    ASSERT_GT(fits, 0);

    const QString tooBig = hide(name, Noise(fits + 1, 11));
    const auto refused = write(tooBig, depth);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.kind(), FailKind::TooLarge);
    EXPECT_EQ(FileNeeded(tooBig, true), capacity + 1);
    EXPECT_EQ(refused.message(), TooLargeText(tooBig, capacity + 1, capacity));
    EXPECT_FALSE(QFileInfo::exists(box.path("pic_LXfile1.png")));

    const QByteArray content = Noise(fits, 12);
    const auto output = write(hide(name, content), depth);
    ASSERT_TRUE(output.ok()) << output.message().toStdString();
    RecordingNotifier notifier;
    const auto found = SearchFilePackage(*output, notifier);
    ASSERT_TRUE(found.ok());
    ASSERT_TRUE(IsLockedPackage(*found));
    const auto unlocked = UnlockPackage(*found, PasswordOf("correct horse"));
    ASSERT_TRUE(unlocked.ok()) << unlocked.message().toStdString();
    EXPECT_EQ(unlocked->name, name);
    EXPECT_TRUE(unlocked->content.view() == content);
}

INSTANTIATE_TEST_SUITE_P(Depths, LockedExactCapacity, ::testing::Values(1, 3));

TEST_F(LockedInPicture, AnEmptyFileIsFoundLocked)
{
    // Unlike a plain empty file, its container is something found.
    const auto output = write(hide("empty.txt", QByteArray()), 1);
    ASSERT_TRUE(output.ok()) << output.message().toStdString();
    RecordingNotifier notifier;
    const auto found = SearchHidden(*output, notifier);
    ASSERT_TRUE(found.ok());
    ASSERT_TRUE(found->locked());
    const auto unlocked = UnlockPackage(found->file, PasswordOf("correct horse"));
    ASSERT_TRUE(unlocked.ok());
    EXPECT_EQ(unlocked->name, "empty.txt");
    EXPECT_TRUE(unlocked->content.isEmpty());
}

}  // namespace
