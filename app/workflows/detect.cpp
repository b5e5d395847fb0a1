#include "detect.h"

#include "file_search.h"
#include "jpeg_text.h"

#include "core/picture_info.h"
#include "qrtext/text_read.h"

#include <memory>
#include <optional>

namespace lumivex {

namespace {

// What a JPEG's coefficients hide; none for a picture that is no JPEG, one that hides
// nothing there, and one the engine cannot read that way (the searches of its pixels then
// say what they find).
std::optional<Detection> SearchJpeg(const QString& picture)
{
    if (!IsJpegFile(picture))
        return std::nullopt;
    const Expected<FilePackage> package = SearchJpegPackage(picture);
    if (!package.ok() || !package->found())
        return std::nullopt;
    Detection found;
    if (IsJpegTextPackage(*package)) {
        found.kind = Detection::Kind::Text;
        found.text = JpegTextOf(*package);
    } else {
        found.kind = Detection::Kind::File;
        found.file = *package;
    }
    return found;
}

}  // namespace

Expected<Detection> SearchHidden(const QString& picture, Notifier& notifier)
{
    if (std::optional<Detection> jpeg = SearchJpeg(picture))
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
    if (const std::optional<Detection> jpeg = SearchJpeg(picture); jpeg && jpeg->kind == Detection::Kind::Text)
        return jpeg->text;
    return ReadHiddenText(picture);
}

Detection DetectHidden(const QString& picture, Notifier& notifier)
{
    Expected<Detection> found = SearchHidden(picture, notifier);
    return found.ok() ? std::move(found.value()) : Detection{};
}

}  // namespace lumivex
