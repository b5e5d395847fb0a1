#include "file_package.h"

#include "core/encoding.h"

#include <QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lumivex {

namespace {

const QByteArrayView kStart(kPackageStart, kPackageStartSize);
const QByteArrayView kNameMarker(kPackageNameMarker, kPackageNameMarkerSize);
const QByteArrayView kEnd(kPackageEnd, kPackageEndSize);

// Index of the first FF FE in data[0, n), or -1.
qint64 FindStart(const char* data, qint64 n)
{
    const char* p = data;
    const char* const last = data + n - 1;  // a match needs one byte after the FF
    while (p < last) {
        p = static_cast<const char*>(std::memchr(p, 0xFF, size_t(last - p)));
        if (!p)
            return -1;
        if (uchar(p[1]) == 0xFE)
            return p - data;
        ++p;
    }
    return -1;
}

// Index of the first end marker in data[0, n), or -1. Eight positions are tested at once
// for the marker's bytes 2 and 5 (98 and FD, a pair that random bytes, fill and flat
// pictures seldom give) with word operations; only a position that passes is compared
// whole. A 70 MB dump is one pass at a fraction of a nanosecond per byte.
qint64 FindEnd(const char* data, qint64 n)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    constexpr std::uint64_t kThird = kOnes * 0x98;
    constexpr std::uint64_t kSixth = kOnes * 0xFD;
    static_assert(uchar(kPackageEnd[2]) == 0x98 && uchar(kPackageEnd[5]) == 0xFD, "the bytes tested first");
    qint64 i = 0;
    // Positions i..i+7 at once: their bytes 2 and 5 are data[i + 2 .. i + 12].
    for (; i + 13 <= n; i += 8) {
        std::uint64_t third, sixth;
        std::memcpy(&third, data + i + 2, 8);
        std::memcpy(&sixth, data + i + 5, 8);
        // A zero byte in z (in whichever byte order) marks a position with both bytes right.
        const std::uint64_t z = (third ^ kThird) | (sixth ^ kSixth);
        if (((z - kOnes) & ~z & kHighs) == 0)
            continue;
        for (qint64 k = i; k < i + 8 && k + kPackageEndSize <= n; ++k) {
            if (std::memcmp(data + k, kPackageEnd, kPackageEndSize) == 0)
                return k;
        }
    }
    for (; i + kPackageEndSize <= n; ++i) {
        if (std::memcmp(data + i, kPackageEnd, kPackageEndSize) == 0)
            return i;
    }
    return -1;
}

// Splits r (everything between the start and the end marker) at its last FE FF.
FilePackage Split(QByteArray r)
{
    const qsizetype d = QByteArrayView(r).lastIndexOf(kNameMarker);
    if (d < 0)
        return {};
    FilePackage package;
    package.name = FromGb18030(r.mid(d + kPackageNameMarkerSize));
    r.truncate(d);  // keeps the one allocation: the content is never copied
    package.content = std::move(r);
    return package;
}

// Watches a byte stream for the end marker across write boundaries.
class EndWatch {
public:
    void feed(const char* data, qint64 n)
    {
        if (seen_ || n <= 0)
            return;
        // The tail of the previous bytes joined with the head of these finds a marker
        // that straddles the boundary.
        QByteArray joint = tail_;
        joint.append(data, qsizetype(std::min<qint64>(n, kPackageEndSize - 1)));
        if (FindEnd(joint.constData(), joint.size()) >= 0 || FindEnd(data, n) >= 0) {
            seen_ = true;
            return;
        }
        if (n >= kPackageEndSize - 1) {
            tail_ = QByteArray(data + n - (kPackageEndSize - 1), kPackageEndSize - 1);
        } else {
            tail_.append(data, qsizetype(n));
            tail_ = tail_.right(kPackageEndSize - 1);
        }
    }
    bool seen() const { return seen_; }

private:
    QByteArray tail_;
    bool seen_ = false;
};

}  // namespace

QByteArray BuildFilePackage(const QByteArray& content, const QString& name)
{
    const QByteArray nameBytes = ToGb18030(name);
    QByteArray package;
    package.reserve(content.size() + nameBytes.size() + kPackageOverhead);
    package.append(kStart.data(), kStart.size());
    package.append(content);
    package.append(kNameMarker.data(), kNameMarker.size());
    package.append(nameBytes);
    package.append(kEnd.data(), kEnd.size());
    return package;
}

PackageStream StreamFilePackage(QIODevice& content, qint64 size, const QString& name, QIODevice& out)
{
    const QByteArray nameBytes = ToGb18030(name);
    auto put = [&out](const char* data, qint64 n) { return out.write(data, n) == n; };
    EndWatch watch;

    if (!put(kStart.data(), kStart.size()))
        return PackageStream::OutputFailed;
    std::vector<char> buffer(1 << 20);
    qint64 left = size;
    while (left > 0) {
        const qint64 got = content.read(buffer.data(), std::min<qint64>(left, qint64(buffer.size())));
        if (got <= 0)
            return PackageStream::ContentUnreadable;
        watch.feed(buffer.data(), got);
        if (watch.seen())
            return PackageStream::EndMarkerInContent;
        if (!put(buffer.data(), got))
            return PackageStream::OutputFailed;
        left -= got;
    }
    // A reader takes the first end marker it meets; one made of the content's last bytes
    // with the name marker and name would end the package early as well.
    watch.feed(kNameMarker.data(), kNameMarker.size());
    watch.feed(nameBytes.constData(), nameBytes.size());
    if (watch.seen() || QByteArrayView(nameBytes).contains(kNameMarker))
        return PackageStream::EndMarkerInContent;
    if (!put(kNameMarker.data(), kNameMarker.size()) || !put(nameBytes.constData(), nameBytes.size()) ||
        !put(kEnd.data(), kEnd.size()))
        return PackageStream::OutputFailed;
    return PackageStream::Written;
}

FilePackage ParseFilePackageFrom(QIODevice& device, qint64 chunkSize)
{
    if (!device.seek(0))
        return {};
    // Each chunk is searched together with the last 7 bytes of the one before, so a
    // marker split across two reads is found; a match lying wholly in those 7 bytes was
    // already seen, which keeps "first" the first in the whole file.
    constexpr qint64 kCarry = kPackageEndSize - 1;
    chunkSize = std::max<qint64>(chunkSize, 1);
    std::vector<char> buffer(size_t(kCarry + chunkSize));
    qint64 kept = 0;         // carried bytes at the front of buffer
    qint64 bufferStart = 0;  // file offset of buffer[0]
    qint64 a = -1;
    qint64 b = -1;
    for (;;) {
        const qint64 got = device.read(buffer.data() + kept, chunkSize);
        if (got <= 0)
            break;
        const qint64 n = kept + got;
        if (a < 0) {
            const qint64 i = FindStart(buffer.data(), n);
            if (i >= 0)
                a = bufferStart + i;
        }
        const qint64 j = FindEnd(buffer.data(), n);
        if (j >= 0) {
            b = bufferStart + j;
            break;
        }
        kept = std::min(kCarry, n);
        std::memmove(buffer.data(), buffer.data() + n - kept, size_t(kept));
        bufferStart += n - kept;
    }
    if (a < 0 || b < 0 || b < a + kPackageStartSize)
        return {};
    // Only the package itself is read into memory, once.
    const qint64 length = b - a - kPackageStartSize;
    if (!device.seek(a + kPackageStartSize))
        return {};
    QByteArray r(qsizetype(length), Qt::Uninitialized);
    if (device.read(r.data(), length) != length)
        return {};
    return Split(std::move(r));
}

}  // namespace lumivex
