#include "detect.h"

#include "file_search.h"

#include "qrtext/text_read.h"

#include <memory>

namespace lumivex {

Expected<Detection> SearchHidden(const QString& picture, Notifier& notifier)
{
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

Detection DetectHidden(const QString& picture, Notifier& notifier)
{
    Expected<Detection> found = SearchHidden(picture, notifier);
    return found.ok() ? std::move(found.value()) : Detection{};
}

}  // namespace lumivex
