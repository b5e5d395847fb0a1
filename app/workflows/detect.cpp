#include "detect.h"

#include "file_search.h"

#include "qrtext/text_read.h"

namespace lumivex {

Expected<Detection> SearchHidden(const QString& picture, Notifier& notifier)
{
    // The file search's first engine run goes on beside the text search; its dump is
    // read only when no text is found, so what is found and reported stays in order.
    std::unique_ptr<StartedEngine> fileSearch = StartFileSearch(picture);
    const Expected<QString> text = ReadHiddenText(picture);
    if (text.ok() && !text->isEmpty()) {
        if (fileSearch)
            fileSearch->cancel();
        Detection found;
        found.kind = Detection::Kind::Text;
        found.text = *text;
        return found;
    }
    const Expected<FilePackage> file = SearchFilePackage(picture, notifier, std::move(fileSearch));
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
