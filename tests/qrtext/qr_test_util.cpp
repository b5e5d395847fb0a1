#include "qr_test_util.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <random>

namespace lumivex::testing {

const char* KindName(TextKind kind)
{
    switch (kind) {
    case TextKind::Ascii: return "ascii";
    case TextKind::Chinese: return "chinese";
    case TextKind::Mixed: return "mixed";
    case TextKind::Emoji: return "emoji";
    }
    return "?";
}

QString SampleText(TextKind kind, int n, unsigned seed)
{
    std::mt19937 random(seed);
    QString text;
    for (int i = 0; i < n; ++i) {
        int k = int(kind);
        if (kind == TextKind::Mixed)
            k = int(random() % 3);
        switch (k) {
        case 0:  // printable ASCII, lower-case letters included: byte mode
            text += QChar(char16_t(0x21 + random() % 94));
            break;
        case 1:  // CJK unified ideographs, 3 UTF-8 bytes each
            text += QChar(char16_t(0x4E00 + random() % 0x5000));
            break;
        default: {  // emoji outside the BMP, 4 UTF-8 bytes each
            const char32_t c = 0x1F300 + random() % 0x300;
            text += QString::fromUcs4(&c, 1);
        }
        }
    }
    return text;
}

QString TextForVersion(int version, TextKind kind, unsigned seed, bool shortest)
{
    const QString pool = SampleText(kind, 3000, seed);
    // Code points, so that no prefix splits a surrogate pair.
    const QList<uint> points = pool.toUcs4();
    auto prefix = [&](int n) {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), n);
    };
    auto versionOf = [&](int n) {
        const auto symbol = TextSymbol::Build(prefix(n));
        return symbol.ok() ? symbol->version() : 41;
    };
    // Largest n with versionOf(n) <= version (or <= version - 1 for the shortest text).
    auto largestUpTo = [&](int v) {
        int lo = 0, hi = int(points.size());
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (versionOf(mid) <= v)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    };
    return shortest ? prefix(std::max(1, largestUpTo(version - 1) + 1)) : prefix(largestUpTo(version));
}

int SmallestFittingSide(int symbolSide)
{
    int n = 1;
    while (int(0.65 * n) < symbolSide)
        ++n;
    return n;
}

Embedded EmbedPlane(const TextSymbol& symbol, int width, int height)
{
    const QImage image = symbol.image();
    const int s = image.width();
    cv::Mat info(s, s, CV_8UC1);
    for (int y = 0; y < s; ++y)
        std::memcpy(info.ptr(y), image.constScanLine(y), size_t(s));
    const int target = int(0.8 * std::min(width, height));
    cv::Mat placed = info;
    if (target >= 2 * s)
        cv::resize(info, placed, cv::Size(target, target), 0, 0, cv::INTER_NEAREST);
    Embedded out;
    out.plane = cv::Mat::zeros(height, width, CV_8UC1);
    out.region = cv::Rect((width - placed.cols) / 2, (height - placed.rows) / 4, placed.cols, placed.rows);
    placed.copyTo(out.plane(out.region));
    return out;
}

}  // namespace lumivex::testing
