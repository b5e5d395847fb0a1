#include "text_read.h"

#include "plane_decoder.h"
#include "plane_file.h"

#include "core/data_folder.h"
#include "core/engine.h"
#include "core/tr.h"
#include "core/picture_info.h"

#include "common/engine_words.h"

#include <QFile>

#include <opencv2/core.hpp>

#include <atomic>
#include <system_error>

namespace lumivex {

namespace {

// Set once a thread has been given the tables to build; they are built once per process.
std::atomic<bool> preparationStarted{false};

}  // namespace

TextSearchPreparation::TextSearchPreparation()
{
    if (qrread::SearchPrepared() || preparationStarted.exchange(true))
        return;
    try {
        thread_ = std::thread(qrread::PrepareSearch);
    } catch (const std::system_error&) {
        // No thread to spare: the first search builds them itself.
        preparationStarted = false;
    }
}

TextSearchPreparation::~TextSearchPreparation()
{
    wait();
}

void TextSearchPreparation::wait()
{
    if (thread_.joinable())
        thread_.join();
}

namespace {

// Has the engine write the parity plane of channel 0 of picture into the scratch folder:
// through the session's request into "tempmig.pgm", or where the engine does not know
// that request, through de_mig into "tempmig.png". A plane left by an earlier read is
// removed first, so that it is never decoded as this picture's. The run's outcome;
// *written names the plane's file.
EngineRun WritePlane(const DataFolder& folder, const QString& picture, QString* written)
{
    const QString request = QString::fromLatin1(common::kParityPlaneRequest.data(), common::kParityPlaneRequest.size());
    *written = folder.temp(QStringLiteral("tempmig.pgm"));
    QFile::remove(*written);
    const EngineRun run = RunEngine({request, picture, *written, QStringLiteral("0")});
    // An engine without the request names it as an unknown verb, or (an engine older than
    // that) runs nothing and writes nothing.
    const bool unknown =
        run.succeeded() ? !QFile::exists(*written) : run.errorText.contains(QStringLiteral("unknown verb: ") + request);
    if (!unknown)
        return run;
    *written = folder.temp(QStringLiteral("tempmig.png"));
    QFile::remove(*written);
    return RunEngine({QStringLiteral("de_mig"), picture, *written, QStringLiteral("0")});
}

}  // namespace

Expected<QString> ReadHiddenText(const QString& picture, const std::function<void()>& planeWritten)
{
    const Expected<const DataFolder*> scratch = ScratchFolder();
    if (!scratch)
        return scratch.failure();
    const DataFolder* folder = *scratch;
    TextSearchPreparation preparation;
    QString written;
    const EngineRun run = WritePlane(*folder, picture, &written);
    if (run.succeeded() && planeWritten)
        planeWritten();
    const cv::Mat plane = qrread::ReadPlanePicture(written);
    QFile::remove(written);
    // The parity plane is the picture's first decode: a failure here is an unreadable
    // picture.
    if (!run.succeeded() || plane.empty())
        return UnreadablePicture(picture, run);
    preparation.wait();
    QString text;
    for (const QByteArray& bytes : qrread::DecodePlane(plane).data)
        text += QString::fromUtf8(qrread::ValidUtf8Prefix(bytes));
    return text;
}

Status ShowHiddenPlane(const QString& picture)
{
    const EngineRun run = RunEngine({QStringLiteral("read_mig"), picture, QStringLiteral("0")});
    if (!run.succeeded()) {
        const QString reason = run.reason().isEmpty() ? Tr("引擎没有显示图片") : run.reason();
        return Failure{FailKind::EngineFailed, WithReason(Tr("无法查看隐藏的图片：") + picture, reason)};
    }
    return Success();
}

}  // namespace lumivex
