#include "symbol_layout.h"

#include "common/info_placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace lumivex::qrlayout {

Placement PlacementFor(int carrierWidth, int carrierHeight, int infoSide)
{
    if (carrierWidth <= 0 || carrierHeight <= 0 || infoSide <= 0)
        return {};
    const cv::Size size = common::SizeStep(infoSide, infoSide, carrierHeight, carrierWidth);
    const cv::Point corner = common::RegionOrigin(size, cv::Size(carrierWidth, carrierHeight));
    return {corner.x, corner.y, size.width, size.width != infoSide,
            size.width <= carrierWidth && size.width <= carrierHeight};
}

int NearestSource(int i, int target, int source)
{
    const double f = 1.0 / (double(target) / double(source));
    return std::min(int(std::floor(i * f)), source - 1);
}

std::vector<int> SourceCentres(int target, int source)
{
    std::vector<int> first(size_t(source), -1), last(size_t(source), -1);
    for (int i = 0; i < target; ++i) {
        const int k = NearestSource(i, target, source);
        if (first[size_t(k)] < 0)
            first[size_t(k)] = i;
        last[size_t(k)] = i;
    }
    std::vector<int> centre(static_cast<size_t>(source));
    for (int k = 0; k < source; ++k) {
        // Every source pixel is shown at least once when target >= source; should the
        // rounding ever skip one, its neighbour's run stands in.
        if (first[size_t(k)] < 0)
            centre[size_t(k)] = k > 0 ? centre[size_t(k) - 1] : 0;
        else
            centre[size_t(k)] = (first[size_t(k)] + last[size_t(k)]) / 2;
    }
    return centre;
}

namespace {

std::vector<int> AlignmentPositions(int version)
{
    if (version == 1)
        return {};
    const int count = version / 7 + 2;
    const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    std::vector<int> positions;
    for (int i = 0, pos = version * 4 + 10; i < count - 1; ++i, pos -= step)
        positions.insert(positions.begin(), pos);
    positions.insert(positions.begin(), 6);
    return positions;
}

FunctionPattern Make(int version)
{
    FunctionPattern f;
    f.version = version;
    f.modules = 4 * version + 17;
    const int n = f.modules;
    f.isFunction.assign(size_t(n) * size_t(n), 0);
    auto mark = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < n && y < n)
            f.isFunction[size_t(y) * size_t(n) + size_t(x)] = 1;
    };
    auto block = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                mark(x, y);
    };
    // Finders with separators, and the format information beside them (row and
    // column 8), the dark module included.
    block(0, 0, 9, 9);
    block(n - 8, 0, 8, 9);
    block(0, n - 8, 9, 8);
    // Timing patterns.
    block(0, 6, n, 1);
    block(6, 0, 1, n);
    const std::vector<int> align = AlignmentPositions(version);
    const int last = int(align.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        for (int j = 0; j <= last; ++j) {
            if ((i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0))
                continue;
            block(align[size_t(i)] - 2, align[size_t(j)] - 2, 5, 5);
        }
    }
    if (version >= 7) {
        block(n - 11, 0, 3, 6);
        block(0, n - 11, 6, 3);
    }
    f.isFormat.assign(size_t(n) * size_t(n), 0);
    for (int copy = 0; copy < 2; ++copy)
        for (const auto& [x, y] : FormatCopy(copy, n))
            f.isFormat[size_t(y) * size_t(n) + size_t(x)] = 1;
    // The values of the function modules, drawn as an encoder draws them (later patterns
    // over earlier ones); the data modules stay light and are never consulted. Drawing
    // them costs far less than encoding a symbol of every version.
    f.dark.assign(size_t(n) * size_t(n), 0);
    auto set = [&](int x, int y, bool dark) {
        if (x >= 0 && y >= 0 && x < n && y < n)
            f.dark[size_t(y) * size_t(n) + size_t(x)] = dark ? 1 : 0;
    };
    for (int i = 0; i < n; ++i) {
        set(6, i, i % 2 == 0);
        set(i, 6, i % 2 == 0);
    }
    for (const auto& [cx, cy] : {std::pair{3, 3}, std::pair{n - 4, 3}, std::pair{3, n - 4}}) {
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const int ring = std::max(std::abs(dx), std::abs(dy));
                set(cx + dx, cy + dy, ring != 2 && ring != 4);
            }
    }
    for (int i = 0; i <= last; ++i) {
        for (int j = 0; j <= last; ++j) {
            if ((i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0))
                continue;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    set(align[size_t(i)] + dx, align[size_t(j)] + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
        }
    }
    const int format = FormatBits(kTextLevelBits, 0);
    for (int copy = 0; copy < 2; ++copy) {
        const auto at = FormatCopy(copy, n);
        for (int i = 0; i < 15; ++i)
            set(at[size_t(i)].first, at[size_t(i)].second, (format >> i) & 1);
    }
    set(8, n - 8, true);  // the dark module
    if (version >= 7) {
        int rem = version;
        for (int i = 0; i < 12; ++i)
            rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
        const long bits = long(version) << 12 | rem;
        for (int i = 0; i < 18; ++i) {
            const bool dark = (bits >> i) & 1;
            const int a = n - 11 + i % 3, b = i / 3;
            set(a, b, dark);
            set(b, a, dark);
        }
    }
    return f;
}

}  // namespace

std::array<ModuleXY, 15> FormatCopy(int copy, int n)
{
    std::array<ModuleXY, 15> at{};
    if (copy == 0) {
        for (int i = 0; i <= 5; ++i)
            at[size_t(i)] = {8, i};
        at[6] = {8, 7};
        at[7] = {8, 8};
        at[8] = {7, 8};
        for (int i = 9; i < 15; ++i)
            at[size_t(i)] = {14 - i, 8};
    } else {
        for (int i = 0; i < 8; ++i)
            at[size_t(i)] = {n - 1 - i, 8};
        for (int i = 8; i < 15; ++i)
            at[size_t(i)] = {8, n - 15 + i};
    }
    return at;
}

int FormatBits(int levelBits, int mask)
{
    const int data = (levelBits & 3) << 3 | (mask & 7);
    int rem = data;
    for (int i = 0; i < 10; ++i)
        rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    return (data << 10 | (rem & 0x3FF)) ^ 0x5412;
}

const FunctionPattern& FunctionPatternOf(int version)
{
    static std::array<FunctionPattern, 41> table;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int v = 1; v <= 40; ++v)
            table[size_t(v)] = Make(v);
    });
    return table[size_t(std::clamp(version, 1, 40))];
}

}  // namespace lumivex::qrlayout
