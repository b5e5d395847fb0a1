#pragma once
// Pictures for the analysis tests, made here: a cover the estimators take for a photo,
// random lowest-bit replacement at a rate, and bytes written in a plain low-bit layout.

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace lumivex::testing {

// Smooth shading plus spatially correlated grain (a coarse random field, interpolated)
// and a little fine noise, kept off 0 and 255: no flat runs, no clipping.
inline QImage Cover(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> grain(-22, 22);
    std::normal_distribution<double> fine(0, 1.2);
    constexpr int kCell = 3;
    const int gw = width / kCell + 2, gh = height / kCell + 2;
    std::vector<double> field(size_t(gw) * gh * 3);
    for (double& v : field)
        v = grain(random);
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        const double fy = double(y) / kCell, ty = fy - std::floor(fy);
        const int y0 = int(fy);
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / kCell, tx = fx - std::floor(fx);
            const int x0 = int(fx);
            for (int k = 0; k < 3; ++k) {
                const auto f = [&](int gx, int gy) { return field[(size_t(gy) * gw + gx) * 3 + k]; };
                const double g = (1 - ty) * ((1 - tx) * f(x0, y0) + tx * f(x0 + 1, y0)) +
                                 ty * ((1 - tx) * f(x0, y0 + 1) + tx * f(x0 + 1, y0 + 1));
                const double base = 70 + 90.0 * (k == 0 ? x : k == 1 ? y : x + y) / (width + height);
                row[3 * x + k] = uchar(std::clamp(int(std::lround(base + g + fine(random))), 8, 247));
            }
        }
    }
    return image;
}

// Replaces each sample's lowest bit by a random one with probability rate.
inline void ReplaceLowBits(QImage& image, double rate, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(0, 1);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x) {
            if (u(random) < rate)
                row[x] = uchar((row[x] & 0xFE) | (random() & 1));
        }
    }
}

// Bytes in the layout "lsb:RGB:msb" of an RGB888 picture: each pixel's red, green and blue
// lowest bits in turn, a byte's most significant bit first.
inline void WriteRgbMsb(QImage& image, const QByteArray& bytes)
{
    for (qsizetype j = 0; j < bytes.size() * 8; ++j) {
        const uchar bit = (uchar(bytes[j / 8]) >> (7 - j % 8)) & 1;
        const qsizetype sample = j;  // pixel j / 3, channel j % 3 (red first in RGB888)
        const int pixel = int(sample / 3);
        uchar& v = image.scanLine(pixel / image.width())[3 * (pixel % image.width()) + sample % 3];
        v = uchar((v & 0xFE) | bit);
    }
}

// The 32-bit big-endian length, then the bytes.
inline QByteArray WithLength(const QByteArray& bytes)
{
    const quint32 n = quint32(bytes.size());
    QByteArray out;
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return out + bytes;
}

}  // namespace lumivex::testing
