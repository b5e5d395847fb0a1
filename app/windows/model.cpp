#include "model.h"

#include "workflows/capacity.h"

#include <algorithm>

namespace lumivex::windows {

void AppModel::setCurrentPicture(const QString& path)
{
    currentPicture_ = path;
    emit currentPictureChanged(path);
}

void AppModel::setWriteDepth(int depth)
{
    depth = std::clamp(depth, 1, 8);
    if (depth == writeDepth_)
        return;
    writeDepth_ = depth;
    emit writeDepthChanged(depth);
}

bool AppModel::jpegWritable() const
{
    return JpegFileCapacityFor(jpegCapacity_) >= 2;
}

}  // namespace lumivex::windows
