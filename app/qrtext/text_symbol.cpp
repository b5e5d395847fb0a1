#include "text_symbol.h"

#include "core/tr.h"

#include <qrcodegen.hpp>

#include <QCoreApplication>
#include <QFile>

namespace lumivex {

namespace {

// Numeric and alphanumeric modes hold such texts in fewer bits than byte mode, so a text
// of digits or of upper-case letters and a few signs fits a smaller version; decoders
// return the same bytes either way. Everything else goes in one byte-mode segment.
std::vector<qrcodegen::QrSegment> Segments(const QByteArray& data)
{
    using qrcodegen::QrSegment;
    if (data.isEmpty())
        return {};
    if (!data.contains('\0')) {
        if (QrSegment::isNumeric(data.constData()))
            return {QrSegment::makeNumeric(data.constData())};
        if (QrSegment::isAlphanumeric(data.constData()))
            return {QrSegment::makeAlphanumeric(data.constData())};
    }
    return {QrSegment::makeBytes(std::vector<std::uint8_t>(data.begin(), data.end()))};
}

}  // namespace

QByteArray TextSymbolData(const QString& text)
{
    return text.toUtf8();
}

Expected<TextSymbol> TextSymbol::Build(const QString& text)
{
    using qrcodegen::QrCode;
    const QByteArray data = TextSymbolData(text);
    try {
        const QrCode code = QrCode::encodeSegments(Segments(data), QrCode::Ecc::QUARTILE, 1, kMaxVersion,
                                                   /*mask*/ 0, /*boostEcl*/ false);
        TextSymbol symbol;
        symbol.version_ = code.getVersion();
        const int n = code.getSize();
        symbol.modules_.resize(size_t(n) * size_t(n));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                symbol.modules_[size_t(y) * size_t(n) + size_t(x)] = code.getModule(x, y) ? 1 : 0;
        return symbol;
    } catch (const qrcodegen::data_too_long&) {
        return Failure{FailKind::NotWritable,
                       Tr("文本太长，无法生成二维码（%1 字节）").arg(data.size())};
    }
}

QImage TextSymbol::image() const
{
    QImage picture(side(), side(), QImage::Format_Grayscale8);
    picture.fill(255);
    const int n = modules();
    for (int y = 0; y < n; ++y) {
        uchar* row = picture.scanLine(y + kQuietZone) + kQuietZone;
        for (int x = 0; x < n; ++x)
            row[x] = dark(x, y) ? 0 : 255;
    }
    return picture;
}

Status TextSymbol::save(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image().save(&file, "PNG") || !file.flush())
        return Failure{FailKind::WriteFailed, Tr("临时文件写入失败：") + path};
    return Success();
}

}  // namespace lumivex
