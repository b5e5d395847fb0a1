#include "page_context.h"

#include "core/output.h"
#include "core/paths.h"

namespace lumivex::windows {

QString LossySaveWarning(const QString& path)
{
    return NameOf(path) +
           QStringLiteral(" 是有损压缩格式(jpg/jpeg)的文件名：图片一旦被按这种格式重新压缩，其中嵌入的内容就会丢失。\n"
                          "建议保存为 PNG。仍然使用这个文件名保存吗？");
}

QString PageContext::choosePictureSavePath(const SaveRequest& request) const
{
    if (!operations.chooseSavePath)
        return QString();
    const QString chosen = operations.chooseSavePath(window, request);
    if (chosen.isEmpty())
        return QString();
    if (IsLossyPictureName(chosen) &&
        !(operations.confirm && operations.confirm(window, QStringLiteral("有损格式"), LossySaveWarning(chosen))))
        return QString();
    return chosen;
}

void PageContext::openWithDesktop(const QString& path) const
{
    if (path.isEmpty() || !operations.openFile)
        return;
    if (!operations.openFile(path))
        fail(OpenFailedText(path));
}

void PageContext::saveWrittenPictureAs(const QString& output) const
{
    if (output.isEmpty())
        return;
    SaveRequest request;
    request.proposedPath = DirOf(model.currentPicture());
    request.defaultSuffix = QStringLiteral("png");
    request.filter = QStringLiteral("PNG (*.png);;所有文件 (*)");
    const QString chosen = choosePictureSavePath(request);
    if (chosen.isEmpty())
        return;
    if (!CopyFileReplacing(output, chosen).ok())
        fail(QStringLiteral("写出文件失败：") + chosen);
}

}  // namespace lumivex::windows
