#include "picture_info.h"

#include <QImageReader>

namespace lumivex {

QSize PictureSize(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 0 && size.height() > 0)
        return size;
    return QSize(0, 0);
}

}  // namespace lumivex
