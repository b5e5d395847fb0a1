#pragma once
// The picture load's own work: the file's header read at once for the picture's size,
// the pixels read and decoded for the picture box once, off the UI thread, while the
// loading effect and the engine runs go on. A newer load makes an older decode's result
// void (generation counter).

#include "intake.h"
#include "widgets.h"

#include <QFutureWatcher>
#include <QImage>
#include <QImageIOHandler>
#include <QObject>
#include <QSize>

namespace lumivex::windows {

struct PictureHeader {
    qint64 bytes = 0;  // the file's size; 0 when it is empty or cannot be opened
    QSize size;        // as shown (quarter turns applied); invalid when it cannot be decoded
    QSize fileSize;    // as stored in the file
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone;
};

class PictureLoad : public QObject {
    Q_OBJECT
public:
    explicit PictureLoad(PictureBox* box, QObject* parent = nullptr);
    ~PictureLoad() override;

    // Opens path and reads its size from the header.
    PictureHeader readHeader(const QString& path);
    // Clears the picture box and starts decoding path for it at fit (at the box's size in
    // device pixels when stretched); the box gets the picture when the decode ends.
    void startDecode(const QString& path, const PictureHeader& header, const PictureFit& fit, qreal dpr);
    // Waits (painting, user input held) until the decode has ended.
    void waitForDecode();
    // A decode has started whose picture has not reached the box yet.
    bool decoding() const { return pending_; }

signals:
    // The decode of the latest load has ended and the box shows its outcome.
    void decodeEnded();

private:
    void decoded();

    PictureBox* box_;
    QFutureWatcher<QImage> watcher_;
    int generation_ = 0;
    int watchedGeneration_ = -1;
    bool pending_ = false;
    bool stretched_ = false;
    qreal dpr_ = 1;
};

}  // namespace lumivex::windows
