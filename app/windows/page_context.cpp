#include "page_context.h"

#include "core/output.h"
#include "core/paths.h"
#include "core/picture_info.h"

namespace lumivex::windows {

QString LossySaveWarning(const QString& path)
{
    return NameOf(path) +
           QStringLiteral(" 是有损压缩格式(jpg/jpeg)的文件名：图片一旦被按这种格式重新压缩，其中嵌入的内容就会丢失。\n"
                          "建议保存为 PNG。仍然使用这个文件名保存吗？");
}

QString NonJpegSaveWarning(const QString& path)
{
    return QStringLiteral("%1 不是 JPEG 的文件名：这张图片嵌入的内容在它的 JPEG 数据里，文件会原样复制过去，"
                          "但其他程序一旦按这个扩展名把它转换或重新压缩，其中嵌入的内容就会丢失。\n"
                          "建议保存为 .jpg。仍然使用这个文件名保存吗？")
        .arg(NameOf(path));
}

QString PageContext::choosePictureSavePath(const SaveRequest& request, bool jpeg) const
{
    if (!operations.chooseSavePath)
        return QString();
    const QString chosen = operations.chooseSavePath(window, request);
    if (chosen.isEmpty())
        return QString();
    // A picture's pixels are lost under a JPEG name, a JPEG's coefficients under any other.
    const bool asks = jpeg ? !IsLossyPictureName(chosen) : IsLossyPictureName(chosen);
    if (asks && !(operations.confirm &&
                  operations.confirm(window, jpeg ? QStringLiteral("不是 JPEG 格式") : QStringLiteral("有损格式"),
                                     jpeg ? NonJpegSaveWarning(chosen) : LossySaveWarning(chosen))))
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
    const bool jpeg = IsJpegFile(output);
    request.defaultSuffix = jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
    request.filter = jpeg ? QStringLiteral("JPEG (*.jpg *.jpeg);;所有文件 (*)") : QStringLiteral("PNG (*.png);;所有文件 (*)");
    const QString chosen = choosePictureSavePath(request, jpeg);
    if (chosen.isEmpty())
        return;
    if (!CopyFileReplacing(output, chosen).ok())
        fail(QStringLiteral("写出文件失败：") + chosen);
}

}  // namespace lumivex::windows
