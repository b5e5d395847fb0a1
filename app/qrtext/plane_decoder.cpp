#include "plane_decoder.h"

#include "symbol_layout.h"

#include <ZXing/ReadBarcode.h>
#include <unicode/utf8.h>

#include <QtAlgorithms>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

namespace lumivex::qrread {

namespace {

using qrlayout::FunctionPattern;
using qrlayout::FunctionPatternOf;

constexpr int kQuiet = 4;           // quiet zone of a text symbol, modules
constexpr int kSmallestCells = 4 * 1 + 17 + 2 * kQuiet;  // version 1 with quiet zone
constexpr int kCellScale = 3;       // pixels per module handed to the decoder
constexpr double kMinMatch = 0.75;  // share of fixed modules and quiet zone a grid must show
constexpr size_t kMaxFrames = 24;   // frames read per plane, largest first

// A sampled symbol: (modules + 2 * kQuiet)^2 cells, 1 = light, row-major.
struct Grid {
    int version = 0;
    int cells = 0;
    std::vector<unsigned char> light;
};

struct Candidate {
    Grid grid;
    cv::Rect region;
    double match = 0;
};

struct Symbol {
    cv::Rect region;
    QByteArray bytes;
};

Grid Sample(const cv::Mat& plane, int version, int x0, int y0, const std::vector<int>& centre)
{
    Grid g;
    g.version = version;
    g.cells = 4 * version + 17 + 2 * kQuiet;
    g.light.resize(size_t(g.cells) * size_t(g.cells));
    for (int r = 0; r < g.cells; ++r) {
        const uchar* row = plane.ptr<uchar>(y0 + centre[size_t(r)]);
        for (int c = 0; c < g.cells; ++c)
            g.light[size_t(r) * size_t(g.cells) + size_t(c)] = row[x0 + centre[size_t(c)]] != 0 ? 1 : 0;
    }
    return g;
}

bool CellLight(const Grid& g, int x, int y)
{
    return g.light[size_t(y + kQuiet) * size_t(g.cells) + size_t(x + kQuiet)] != 0;
}

// The format information the grid shows: of the 32 valid codes, the one nearest to either
// copy, when it lies within 3 bits (the code corrects that many); else -1. Our own code
// wins a tie.
int ReadFormat(const Grid& g)
{
    const int modules = g.cells - 2 * kQuiet;
    int copies[2] = {0, 0};
    for (int copy = 0; copy < 2; ++copy) {
        const auto at = qrlayout::FormatCopy(copy, modules);
        for (int i = 0; i < 15; ++i)
            copies[copy] |= (CellLight(g, at[size_t(i)].first, at[size_t(i)].second) ? 0 : 1) << i;
    }
    const int own = qrlayout::FormatBits(qrlayout::kTextLevelBits, 0);
    int best = -1, bestDistance = 4;
    auto consider = [&](int code) {
        for (const int copy : copies) {
            const int distance = qPopulationCount(quint32(code ^ copy));
            if (distance < bestDistance)
                best = code, bestDistance = distance;
        }
    };
    consider(own);
    for (int level = 0; level < 4; ++level)
        for (int mask = 0; mask < 8; ++mask)
            consider(qrlayout::FormatBits(level, mask));
    return best;
}

void WriteFormat(Grid& g, int bits)
{
    const int modules = g.cells - 2 * kQuiet;
    for (int copy = 0; copy < 2; ++copy) {
        const auto at = qrlayout::FormatCopy(copy, modules);
        for (int i = 0; i < 15; ++i) {
            const auto [x, y] = at[size_t(i)];
            g.light[size_t(y + kQuiet) * size_t(g.cells) + size_t(x + kQuiet)] = ((bits >> i) & 1) ? 0 : 1;
        }
    }
}

std::optional<QByteArray> DecodeClean(const Grid& g)
{
    const int side = g.cells * kCellScale;
    std::vector<uint8_t> pixels(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y) {
        const unsigned char* cells = &g.light[size_t(y / kCellScale) * size_t(g.cells)];
        uint8_t* row = &pixels[size_t(y) * size_t(side)];
        for (int x = 0; x < side; ++x)
            row[x] = cells[x / kCellScale] ? 255 : 0;
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode)
        .setIsPure(true)
        .setTryRotate(false)
        .setTryHarder(false)
        .setTryDownscale(false)
        .setBinarizer(ZXing::Binarizer::BoolCast);
    const ZXing::Result result = ZXing::ReadBarcode({pixels.data(), side, side, ZXing::ImageFormat::Lum}, hints);
    if (!result.isValid())
        return std::nullopt;
    const ZXing::ByteArray& bytes = result.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Restores the fixed modules and the quiet zone (a scribble over a finder pattern then
// costs no more than over data) and decodes the grid as one clean symbol. The format
// information is restored to the code the grid shows; our own symbols (level Q, mask 0)
// are also tried with that code when the one read does not decode, so a scribble over
// both copies costs them nothing.
std::optional<QByteArray> DecodeGrid(Grid g)
{
    const int read = ReadFormat(g);
    const FunctionPattern& f = FunctionPatternOf(g.version);
    for (int r = 0; r < g.cells; ++r) {
        for (int c = 0; c < g.cells; ++c) {
            const int y = r - kQuiet, x = c - kQuiet;
            unsigned char& cell = g.light[size_t(r) * size_t(g.cells) + size_t(c)];
            if (x < 0 || y < 0 || x >= f.modules || y >= f.modules) {
                cell = 1;
            } else {
                const size_t i = size_t(y) * size_t(f.modules) + size_t(x);
                if (f.isFunction[i])
                    cell = f.dark[i] ? 0 : 1;  // the format as our own symbols write it
            }
        }
    }
    const int own = qrlayout::FormatBits(qrlayout::kTextLevelBits, 0);
    if (read >= 0 && read != own) {
        Grid foreign = g;
        WriteFormat(foreign, read);
        if (auto bytes = DecodeClean(foreign))
            return bytes;
    }
    return DecodeClean(g);
}

// The grid turned a quarter turn clockwise.
Grid Turned(const Grid& g)
{
    Grid t = g;
    const size_t n = size_t(g.cells);
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c)
            t.light[c * n + (n - 1 - r)] = g.light[r * n + c];
    return t;
}

// A version's fixed modules but the format information (it varies with the level and the
// mask), which a region must show as a symbol does; noise shows about half of them, as it
// lights about half of a quiet zone.
struct FixedCell {
    int row = 0, column = 0;  // in the grid, quiet zone included
    bool light = false;       // the module's value in a text symbol
};

std::atomic<bool> tablesBuilt{false};

const std::vector<FixedCell>& FixedCellsOf(int version)
{
    static std::array<std::vector<FixedCell>, 41> table;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int v = 1; v <= 40; ++v) {
            const FunctionPattern& f = FunctionPatternOf(v);
            for (int y = 0; y < f.modules; ++y)
                for (int x = 0; x < f.modules; ++x) {
                    const size_t i = size_t(y) * size_t(f.modules) + size_t(x);
                    if (f.isFunction[i] && !f.isFormat[i])
                        table[size_t(v)].push_back({y + kQuiet, x + kQuiet, f.dark[i] == 0});
                }
        }
        tablesBuilt = true;
    });
    return table[size_t(std::clamp(version, 1, 40))];
}

// Share of the grid's quiet zone (its outer kQuiet cells on every side) that is light,
// sampled straight from the plane: the same in every orientation.
double QuietShare(const cv::Mat& plane, int x0, int y0, int cells, const std::vector<int>& centre)
{
    int total = 0, light = 0;
    for (int r = 0; r < cells; ++r) {
        const uchar* row = plane.ptr<uchar>(y0 + centre[size_t(r)]) + x0;
        const bool band = r < kQuiet || r >= cells - kQuiet;
        for (int c = 0; c < cells; c = (band || c != kQuiet - 1) ? c + 1 : cells - kQuiet) {
            ++total;
            light += row[centre[size_t(c)]] != 0 ? 1 : 0;
        }
    }
    return double(light) / std::max(1, total);
}

// Share of the version's fixed modules that the grid shows once turned by `turns` quarter
// turns clockwise (see Turned).
double FixedShare(const Grid& g, int turns)
{
    const std::vector<FixedCell>& fixed = FixedCellsOf(g.version);
    const int last = g.cells - 1;
    const size_t n = size_t(g.cells);
    int same = 0;
    for (const FixedCell& f : fixed) {
        // The cell of the unturned grid that lands on (row, column).
        int r = f.row, c = f.column;
        switch (turns) {
        case 1:
            r = last - f.column, c = f.row;
            break;
        case 2:
            r = last - f.row, c = last - f.column;
            break;
        case 3:
            r = f.column, c = last - f.row;
            break;
        default:
            break;
        }
        same += (g.light[size_t(r) * n + size_t(c)] != 0) == f.light ? 1 : 0;
    }
    return double(same) / std::max(1, int(fixed.size()));
}

// Samples the region for this version and keeps it as a candidate when it shows the
// version's fixed patterns, in whichever of the four orientations shows them best (a
// picture turned by quarter turns: the enlargement's runs are symmetric, so the run
// middles sampled here are the turned picture's as well). The quiet zone, which no turn
// changes, is looked at first: in most regions of most planes it is what fails.
void Consider(const cv::Mat& plane, int version, int x0, int y0, int side, std::vector<Candidate>& out)
{
    const int cells = 4 * version + 17 + 2 * kQuiet;
    if (x0 < 0 || y0 < 0 || x0 + side > plane.cols || y0 + side > plane.rows)
        return;
    const std::vector<int> centre = qrlayout::SourceCentres(side, cells);
    const double quiet = QuietShare(plane, x0, y0, cells, centre);
    if (quiet < kMinMatch)
        return;
    const Grid g = Sample(plane, version, x0, y0, centre);
    int bestTurns = -1;
    double bestMatch = 0;
    for (int turns = 0; turns < 4; ++turns) {
        const double fixed = FixedShare(g, turns);
        if (fixed >= kMinMatch && fixed + quiet > bestMatch)
            bestTurns = turns, bestMatch = fixed + quiet;
    }
    if (bestTurns < 0)
        return;
    Candidate best{g, cv::Rect(x0, y0, side, side), bestMatch};
    for (int turns = 0; turns < bestTurns; ++turns)
        best.grid = Turned(best.grid);
    out.push_back(std::move(best));
}

std::optional<Symbol> DecodeBest(std::vector<Candidate> candidates)
{
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.match > b.match; });
    for (const Candidate& c : candidates) {
        if (auto bytes = DecodeGrid(c.grid))
            return Symbol{c.region, *bytes};
    }
    return std::nullopt;
}

// A square region of side `side` at (x0, y0) read on the engine's grid: every version
// that the engine enlarges to that side (side >= 2 cells) or keeps (side == cells).
std::optional<Symbol> DecodeRegion(const cv::Mat& plane, int x0, int y0, int side)
{
    std::vector<Candidate> candidates;
    for (int v = 1; v <= 40; ++v) {
        const int cells = 4 * v + 17 + 2 * kQuiet;
        if (side == cells || side >= 2 * cells)
            Consider(plane, v, x0, y0, side, candidates);
    }
    return DecodeBest(std::move(candidates));
}

struct Frame {
    int x = 0, y = 0, side = 0;
};

bool EightLight(const uchar* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    // No byte is 0 when no byte borrows in the subtraction.
    return ((v - 0x0101010101010101u) & ~v & 0x8080808080808080u) == 0;
}

// Calls found(start, length) for each run of light pixels in the row that is at least as
// long as the smallest symbol with its quiet zone, left to right. Such a run holds eight
// light pixels starting at a multiple of eight, so only those groups are looked at one by
// one: in a noisy plane few of them are all light.
template <typename Found>
void ForLongLightRuns(const uchar* row, int cols, Found found)
{
    static_assert(kSmallestCells >= 2 * 8 - 1, "a run this long holds an aligned group of eight");
    int next = 0;  // the first pixel after the last run found
    for (int group = 0; group + 8 <= cols; group += 8) {
        if (group < next || !EightLight(row + group))
            continue;
        int start = group, end = group + 8;
        while (start > 0 && row[start - 1])
            --start;
        while (end < cols && row[end])
            ++end;
        if (end - start >= kSmallestCells)
            found(start, end - start);
        next = end;
    }
}

std::vector<Frame> FindFrames(const cv::Mat& plane)
{
    // Light runs of at least the smallest symbol's side, keyed by (start, length), with
    // the rows they occur in (ascending).
    std::map<std::pair<int, int>, std::vector<int>> rowsOf;
    for (int y = 0; y < plane.rows; ++y)
        ForLongLightRuns(plane.ptr<uchar>(y), plane.cols,
                         [&](int start, int length) { rowsOf[{start, length}].push_back(y); });
    auto rowDark = [&](int y, int x0, int length) {
        if (y < 0 || y >= plane.rows)
            return true;  // the picture's edge (a crop) stands in for the dark border
        const uchar* row = plane.ptr<uchar>(y);
        int dark = 0;
        for (int x = x0; x < x0 + length; ++x)
            dark += row[x] ? 0 : 1;
        return dark >= kMinMatch * length;
    };
    auto columnLight = [&](int x, int y0, int length) {
        int light = 0;
        for (int y = y0; y < y0 + length; ++y)
            light += plane.ptr<uchar>(y)[x] ? 1 : 0;
        return light >= kMinMatch * length;
    };
    std::vector<Frame> frames;
    auto propose = [&](int x, int y, int side) {
        if (y < 0 || y + side > plane.rows)
            return;
        if (!columnLight(x, y, side) || !columnLight(x + side - 1, y, side))
            return;
        const bool seen = std::any_of(frames.begin(), frames.end(), [&](const Frame& f) {
            return f.x == x && f.y == y && f.side == side;
        });
        if (!seen)
            frames.push_back({x, y, side});
    };
    for (const auto& [key, rows] : rowsOf) {
        const auto [x, side] = key;
        // A band of at least two rows holding this run, with dark above it, is the top of
        // the quiet zone; with dark below it, the bottom. Either may have been painted
        // over, so both are tried. Light areas of a photograph rarely repeat one run
        // exactly, and inside them the row beyond a band is light too.
        size_t first = 0;
        while (first < rows.size()) {
            size_t last = first;
            while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
                ++last;
            if (last > first) {
                const int top = rows[first], bottom = rows[last];
                if (rowDark(top - 1, x, side))
                    propose(x, top, side);
                if (rowDark(bottom + 1, x, side))
                    propose(x, bottom - side + 1, side);
            }
            first = last + 1;
        }
    }
    // Larger frames first: inside a large symbol, light areas can frame smaller squares.
    std::stable_sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.side > b.side; });
    if (frames.size() > kMaxFrames)
        frames.resize(kMaxFrames);
    return frames;
}

bool Overlaps(const std::vector<Symbol>& found, const cv::Rect& r)
{
    return std::any_of(found.begin(), found.end(), [&](const Symbol& s) { return (s.region & r).area() > 0; });
}

std::vector<Symbol> FramedSymbols(const cv::Mat& plane)
{
    std::vector<Symbol> found;
    for (const Frame& f : FindFrames(plane)) {
        if (Overlaps(found, cv::Rect(f.x, f.y, f.side, f.side)))
            continue;
        if (auto symbol = DecodeRegion(plane, f.x, f.y, f.side))
            found.push_back(*symbol);
    }
    return found;
}

std::optional<Symbol> PlacedSymbol(const cv::Mat& plane, const std::vector<Symbol>& known)
{
    std::vector<Candidate> candidates;
    for (int v = 1; v <= 40; ++v) {
        const qrlayout::Placement p = qrlayout::PlacementFor(plane.cols, plane.rows, 4 * v + 17 + 2 * kQuiet);
        if (p.valid && !Overlaps(known, cv::Rect(p.x, p.y, p.side, p.side)))
            Consider(plane, v, p.x, p.y, p.side, candidates);
    }
    return DecodeBest(std::move(candidates));
}

PlaneSymbols Collect(std::vector<Symbol> found, Route route)
{
    std::stable_sort(found.begin(), found.end(), [](const Symbol& a, const Symbol& b) {
        return a.region.y != b.region.y ? a.region.y < b.region.y : a.region.x < b.region.x;
    });
    PlaneSymbols out;
    for (Symbol& s : found)
        out.data.push_back(std::move(s.bytes));
    if (!out.data.empty())
        out.route = route;
    return out;
}

bool Usable(const cv::Mat& plane)
{
    return !plane.empty() && plane.type() == CV_8UC1;
}

}  // namespace

PlaneSymbols DecodeAtFrames(const cv::Mat& plane)
{
    if (!Usable(plane))
        return {};
    return Collect(FramedSymbols(plane), Route::Frames);
}

PlaneSymbols DecodeAtPlacement(const cv::Mat& plane)
{
    if (!Usable(plane))
        return {};
    std::vector<Symbol> found;
    if (auto symbol = PlacedSymbol(plane, {}))
        found.push_back(*symbol);
    return Collect(std::move(found), Route::Placement);
}

PlaneSymbols DecodeWholePlane(const cv::Mat& plane)
{
    PlaneSymbols found;
    if (!Usable(plane))
        return found;
    ZXing::DecodeHints hints;
    // Trying harder (every row) read no more of the swept symbols and takes four times as
    // long on a 12-megapixel plane that holds none.
    hints.setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(false).setTryRotate(true).setBinarizer(
        ZXing::Binarizer::BoolCast);
    const ZXing::ImageView view(plane.data, plane.cols, plane.rows, ZXing::ImageFormat::Lum, int(plane.step));
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid())
            continue;
        const ZXing::ByteArray& bytes = r.bytes();
        found.data.push_back(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }
    if (!found.data.empty())
        found.route = Route::WholePlane;
    return found;
}

void PrepareSearch()
{
    FixedCellsOf(1);
}

bool SearchPrepared()
{
    return tablesBuilt;
}

PlaneSymbols DecodePlane(const cv::Mat& plane)
{
    if (!Usable(plane))
        return {};
    std::vector<Symbol> found = FramedSymbols(plane);
    const bool framed = !found.empty();
    if (auto placed = PlacedSymbol(plane, found))
        found.push_back(*placed);
    if (!found.empty())
        return Collect(std::move(found), framed ? Route::Frames : Route::Placement);
    return DecodeWholePlane(plane);
}

QByteArray ValidUtf8Prefix(const QByteArray& bytes)
{
    // A symbol holds at most 2953 bytes.
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const int32_t n = int32_t(bytes.size());
    int32_t i = 0;
    while (i < n) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0)
            return bytes.left(start);
    }
    return bytes;
}

}  // namespace lumivex::qrread
