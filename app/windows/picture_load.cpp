/*
 * Reads a picture's header at once and its pixels on a pool thread, then puts the result in the
 * picture box from the watcher's signal. The header from readHeader goes into startDecode, which
 * fixes the target size before the worker begins. Each start raises generation_, and decoded()
 * drops a result whose number is no longer current.
 */
#include "picture_load.h"

#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace lumivex::windows {

namespace {

// The file's picture read and decoded for the picture box: stretched pictures at the
// box's size in device pixels, the others at their own size.
QImage DecodeForBox(const QString& path, QSize scaledTo)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (scaledTo.isValid())
        reader.setScaledSize(scaledTo);
    // Runs on a worker thread, hence a QImage and not a QPixmap. A failed read gives a null image,
    // which decoded() turns into an empty box.
    return reader.read();
}

bool SwapsSides(QImageIOHandler::Transformations transformation)
{
    // Qt's 270-degree value contains the 90-degree flag, so both quarter turns match, while 180
    // degrees does not.
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

}  // namespace

PictureLoad::PictureLoad(PictureBox* box, QObject* parent) : QObject(parent), box_(box)
{
    connect(&watcher_, &QFutureWatcher<QImage>::finished, this, &PictureLoad::decoded);
}

PictureLoad::~PictureLoad()
{
    ++generation_;
    watcher_.waitForFinished();
}

PictureHeader PictureLoad::readHeader(const QString& path)
{
    PictureHeader header;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        header.bytes = file.size();
    if (header.bytes <= 0)
        return header;
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    if (reader.canRead()) {
        header.fileSize = reader.size();
        header.transformation = reader.transformation();
    }
    if (!header.fileSize.isValid())
        header.fileSize = QSize();
    header.size = header.fileSize;
    if (SwapsSides(header.transformation))
        header.size.transpose();
    return header;
}

void PictureLoad::startDecode(const QString& path, const PictureHeader& header, const PictureFit& fit, qreal dpr)
{
    ++generation_;
    box_->clear();
    if (!header.size.isValid() || header.size.isEmpty()) {
        watchedGeneration_ = -1;
        pending_ = false;
        return;
    }
    stretched_ = fit.stretched;
    dpr_ = dpr;
    QSize scaledTo;
    if (fit.stretched) {
        // A 375-wide box at ratio 1.5 asks for 563 pixels; boundedTo keeps small pictures from
        // being enlarged here.
        scaledTo = (QSizeF(fit.box) * dpr).toSize().boundedTo(header.size);
        // The reader scales before it turns the picture, so the size must be in the file's
        // orientation.
        if (SwapsSides(header.transformation))
            scaledTo.transpose();
        if (scaledTo == header.fileSize)
            scaledTo = QSize();
    }
    watchedGeneration_ = generation_;
    pending_ = true;
    watcher_.setFuture(QtConcurrent::run(DecodeForBox, path, scaledTo));
}

void PictureLoad::decoded()
{
    if (!watcher_.future().isValid() || watchedGeneration_ != generation_)
        return;
    const QImage image = watcher_.result();
    if (image.isNull()) {
        box_->clear();
    } else {
        QPixmap pixmap = QPixmap::fromImage(image);
        if (stretched_)
            pixmap.setDevicePixelRatio(dpr_);
        box_->setPicture(pixmap, stretched_);
    }
    // Cleared before the signal, so listeners already see decoding() as false.
    pending_ = false;
    emit decodeEnded();
}

void PictureLoad::waitForDecode()
{
    if (!pending_)
        return;
    QEventLoop loop;
    connect(this, &PictureLoad::decodeEnded, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace lumivex::windows
