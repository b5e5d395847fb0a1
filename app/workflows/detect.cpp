#include "detect.h"

#include "file_search.h"
#include "jpeg_text.h"

#include "core/picture_info.h"
#include "qrtext/text_read.h"

#include <memory>
#include <optional>

namespace lumivex {

std::optional<Detection> SearchJpegHidden(const QString& picture)
{
    if (!IsJpegFile(picture))
        return std::nullopt;
    const Expected<FilePackage> package = SearchJpegPackage(picture);
    if (!package.ok())
        return std::nullopt;
    Detection found;
    if (!package->found())
        return found;
    if (IsJpegTextPackage(*package)) {
        found.kind = Detection::Kind::Text;
        found.text = JpegTextOf(*package);
    } else {
        found.kind = Detection::Kind::File;
        found.file = *package;
    }
    return found;
}

Expected<Detection> SearchHidden(const QString& picture, Notifier& notifier)
{
    // A JPEG whose coefficients the engine reads keeps nothing in its pixels' low bits (its
    // compression does not keep them, not even at quality 100), so what its coefficients
    // hide is all there is; any other picture is searched for a text, then a file.
    if (std::optional<Detection> jpeg = SearchJpegHidden(picture))
        return std::move(*jpeg);
    // The text first, then the file: one after another through the engine's session, which
    // decodes the picture once for all three runs. The first file reader is handed to the
    // engine as soon as the text's plane is written, so that the engine dumps the picture
    // while the plane is searched; a text found leaves that dump unread.
    std::unique_ptr<QueuedEngineRun> fileReader;
    const Expected<QString> text = ReadHiddenText(picture, [&] { fileReader = StartFileSearch(picture); });
    if (text.ok() && !text->isEmpty()) {
        Detection found;
        found.kind = Detection::Kind::Text;
        found.text = *text;
        return found;
    }
    const Expected<FilePackage> file = SearchFilePackage(picture, notifier, std::move(fileReader));
    if (!file)
        return text.ok() ? file.failure() : text.failure();
    Detection found;
    if (file->found()) {
        found.kind = Detection::Kind::File;
        found.file = *file;
    }
    return found;
}

Expected<QString> SearchHiddenText(const QString& picture)
{
    if (const std::optional<Detection> jpeg = SearchJpegHidden(picture))
        return jpeg->kind == Detection::Kind::Text ? jpeg->text : QString();
    return ReadHiddenText(picture);
}

Detection DetectHidden(const QString& picture, Notifier& notifier)
{
    Expected<Detection> found = SearchHidden(picture, notifier);
    return found.ok() ? std::move(found.value()) : Detection{};
}

}  // namespace lumivex
