#pragma once
// The text symbol: the QR Code picture of a text, the form in which a text is hidden.
//
// Fixed parameters (the same for every write, fit test and batch run):
//   data     the text's UTF-8 bytes, no byte-order mark, no terminating zero
//   symbol   QR Code (ISO/IEC 18004), error correction level Q, the smallest version of
//            1..40 that holds the data, mask pattern 0 always, level never raised
//   picture  1 pixel per module, 4-pixel white quiet zone on every side, dark modules
//            black and light ones white; side = 4 * version + 25 pixels (29 .. 185)

#include "core/result.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace lumivex {

class TextSymbol {
public:
    static constexpr int kQuietZone = 4;   // modules on each side
    static constexpr int kMaxVersion = 40;

    // Builds the symbol of text. Fails with FailKind::NotWritable when the UTF-8 form does
    // not fit version 40 at level Q (2,953 bytes at most; fewer for most texts). The
    // empty text builds a version 1 symbol that carries no data.
    static Expected<TextSymbol> Build(const QString& text);

    int version() const { return version_; }
    int modules() const { return 4 * version_ + 17; }     // symbol side in modules
    int side() const { return modules() + 2 * kQuietZone; } // picture side in pixels
    // True for a dark module; (x, y) in modules of the symbol, quiet zone excluded.
    bool dark(int x, int y) const { return modules_[size_t(y) * size_t(modules()) + size_t(x)] != 0; }

    // The picture: side() x side() pixels, 8-bit grey, 0 for dark and 255 for light.
    QImage image() const;
    // Saves the picture as PNG at path (any existing file there is replaced).
    Status save(const QString& path) const;

private:
    TextSymbol() = default;
    int version_ = 0;
    std::vector<unsigned char> modules_;
};

// The bytes a symbol carries for text.
QByteArray TextSymbolData(const QString& text);

}  // namespace lumivex
