#include "engine_reason.h"

#include "tr.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace lumivex {

namespace {

struct Problem {
    const char* pattern;  // the line after "Murkweller: ", whole; each group is one %n in order
    const char* text;
};

// Paths and free text are (.*), figures (\d+). The English catalogue gives each text back in
// the engine's own words.
const Problem kProblems[] = {
    {R"(picture not found: (.*))", QT_TRANSLATE_NOOP("lumivex", "图片不存在：%1")},
    {R"(picture path is a folder: (.*))", QT_TRANSLATE_NOOP("lumivex", "图片路径是文件夹：%1")},
    {R"(not a regular file \(a pipe or a device\): (.*))",
     QT_TRANSLATE_NOOP("lumivex", "不是普通文件（管道或设备）：%1")},
    {R"(cannot open picture: (.*))", QT_TRANSLATE_NOOP("lumivex", "无法打开图片：%1")},
    {R"(picture file is empty: (.*))", QT_TRANSLATE_NOOP("lumivex", "图片文件是空的：%1")},
    {R"(GIF pictures cannot be read: (.*))", QT_TRANSLATE_NOOP("lumivex", "不能读取 GIF 图片：%1")},
    {R"(picture file is truncated: (.*))", QT_TRANSLATE_NOOP("lumivex", "图片文件不完整：%1")},
    {R"(cannot read picture: (.*))", QT_TRANSLATE_NOOP("lumivex", "读取图片出错：%1")},
    {R"(not a readable picture, or a damaged one: (.*))",
     QT_TRANSLATE_NOOP("lumivex", "不是可读取的图片，或者图片已损坏：%1")},
    {R"(picture file is damaged \(corrupt JPEG data\): (.*))",
     QT_TRANSLATE_NOOP("lumivex", "图片文件已损坏（JPEG 数据有误）：%1")},
    {R"(not a JPEG picture: (.*))", QT_TRANSLATE_NOOP("lumivex", "不是 JPEG 图片：%1")},
    {R"(not a readable JPEG \((.*)\): (.*))", QT_TRANSLATE_NOOP("lumivex", "不是可读取的 JPEG 图片（%1）：%2")},
    {R"(only JPEG pictures of 8-bit samples can hide content \(12-bit refused\): (.*))",
     QT_TRANSLATE_NOOP("lumivex", "只有 8 位采样的 JPEG 图片能隐藏内容（不接受 12 位）：%1")},
    {R"(lossless and hierarchical JPEG pictures cannot hide content: (.*))",
     QT_TRANSLATE_NOOP("lumivex", "无损和分层的 JPEG 图片不能隐藏内容：%1")},
    {R"(picture too small to hide anything in its JPEG coefficients: (.*))",
     QT_TRANSLATE_NOOP("lumivex", "图片太小，JPEG 系数里什么也藏不下：%1")},
    {R"(cannot read payload file: (.*))", QT_TRANSLATE_NOOP("lumivex", "无法读取要隐藏的文件：%1")},
    {R"(payload is larger than the (\d+) bytes the JPEG can hide: (.*))",
     QT_TRANSLATE_NOOP("lumivex", "要隐藏的内容超过了这张 JPEG 图片能隐藏的 %1 字节：%2")},
    {R"(nothing readable in the layout (\S+): (.*))",
     QT_TRANSLATE_NOOP("lumivex", "图片的 %1 布局里没有可读的内容：%2")},
    {R"(picture decodes to an unexpected sample type: (.*))",
     QT_TRANSLATE_NOOP("lumivex", "图片解码后的采样类型不对：%1")},
    {R"(picture size (\d+)x(\d+) is outside 1x1 to (\d+) per side and (\d+) pixels: (.*))",
     QT_TRANSLATE_NOOP("lumivex", "图片尺寸 %1x%2 超出范围（每边 1 到 %3 像素，总共不超过 %4 像素）：%5")},
    // A format whose size only the picture library's decoder reads.
    {R"(picture size is outside 1x1 to (\d+) per side and (\d+) pixels: (.*))",
     QT_TRANSLATE_NOOP("lumivex", "图片尺寸超出范围（每边 1 到 %1 像素，总共不超过 %2 像素）：%3")},
    {R"(no picture format for the output's extension: (.*))",
     QT_TRANSLATE_NOOP("lumivex", "输出文件的扩展名没有对应的图片格式：%1")},
    {R"(cannot write picture: (.*))", QT_TRANSLATE_NOOP("lumivex", "无法写入图片：%1")},
    {R"(cannot create output file: (.*))", QT_TRANSLATE_NOOP("lumivex", "无法创建输出文件：%1")},
    {R"(cannot write output file: (.*))", QT_TRANSLATE_NOOP("lumivex", "无法写入输出文件：%1")},
    {R"(channel selector (-?\d+) is outside 0 \(blue\) to 2 \(red\): (.*))",
     QT_TRANSLATE_NOOP("lumivex", "通道选择 %1 不在 0（蓝）到 2（红）之间：%2")},
    {R"(resize size (-?\d+) rows x (-?\d+) columns is not positive: (.*))",
     QT_TRANSLATE_NOOP("lumivex", "缩放尺寸 %1 行 x %2 列不是正数：%3")},
    {R"(watermark of (\d+)x(\d+) is larger than the spectrum quadrant of (\d+)x(\d+): (.*))",
     QT_TRANSLATE_NOOP("lumivex", "水印 %1x%2 大于频谱象限 %3x%4：%5")},
    {R"(info picture shrinks to nothing at the carrier's size (\d+)x(\d+): (.*))",
     QT_TRANSLATE_NOOP("lumivex", "信息图片缩到载体尺寸 %1x%2 后什么也不剩：%3")},
    {R"(info picture of (\d+)x(\d+) does not fit the carrier of (\d+)x(\d+): (.*))",
     QT_TRANSLATE_NOOP("lumivex", "信息图片 %1x%2 放不进 %3x%4 的载体：%5")},
    {R"(no display to show the windows on: (.*))", QT_TRANSLATE_NOOP("lumivex", "没有可以显示窗口的显示器：%1")},
    {R"(cannot open a window on the display: (.*))", QT_TRANSLATE_NOOP("lumivex", "无法在显示器上打开窗口：%1")},
    // The display's name (":0", "host:1.0") has no blank and ends before the path's ": ".
    {R"(cannot open a window on the display (\S+?): (.*))",
     QT_TRANSLATE_NOOP("lumivex", "无法在显示器 %1 上打开窗口：%2")},
    {R"(cannot start the windows: (.*))", QT_TRANSLATE_NOOP("lumivex", "无法启动窗口：%1")},
    {R"(cannot load the window module: (.*))", QT_TRANSLATE_NOOP("lumivex", "无法加载窗口模块：%1")},
    {R"(cannot load the picture codecs \((.*)\): (.*))",
     QT_TRANSLATE_NOOP("lumivex", "无法加载图片编解码库（%1）：%2")},
    {R"(unknown verb: (.*))", QT_TRANSLATE_NOOP("lumivex", "引擎没有这个命令：%1")},
    {R"((\S+) takes (\d+) arguments, not (\d+))", QT_TRANSLATE_NOOP("lumivex", "引擎命令 %1 要 %2 个参数，给的是 %3 个")},
    {R"(picture library error: (.*) \(in (.*)\))", QT_TRANSLATE_NOOP("lumivex", "图片库出错：%1（位于 %2）")},
    {R"(out of memory)", QT_TRANSLATE_NOOP("lumivex", "内存不足")},
    {R"(unexpected failure)", QT_TRANSLATE_NOOP("lumivex", "意外失败")},
    {R"(malformed request: (.*))", QT_TRANSLATE_NOOP("lumivex", "引擎请求格式有误：%1")},
    {R"((\S+) shows windows and runs only as its own process)",
     QT_TRANSLATE_NOOP("lumivex", "%1 会显示窗口，只能在单独的进程中运行")},
};

struct Known {
    QRegularExpression pattern;
    const char* text;
};

const std::vector<Known>& KnownProblems()
{
    static const std::vector<Known> compiled = [] {
        std::vector<Known> all;
        for (const Problem& p : kProblems)
            all.push_back({QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(p.pattern))), p.text});
        return all;
    }();
    return compiled;
}

// Fills every %n in one pass, so that a path holding "%1" stays as it is.
QString Filled(const QString& text, const QStringList& a)
{
    switch (a.size()) {
    case 0: return text;
    case 1: return text.arg(a[0]);
    case 2: return text.arg(a[0], a[1]);
    case 3: return text.arg(a[0], a[1], a[2]);
    case 4: return text.arg(a[0], a[1], a[2], a[3]);
    default: return text.arg(a[0], a[1], a[2], a[3], a[4]);
    }
}

}  // namespace

QString EngineReasonText(const QString& line)
{
    // A payload the engine cannot open or size.
    if (line == QLatin1String("open error!"))
        return Tr("无法打开文件！");
    const QLatin1String prefix("Murkweller: ");
    if (!line.startsWith(prefix))
        return line;
    const QString problem = line.mid(prefix.size());
    for (const Known& known : KnownProblems()) {
        const QRegularExpressionMatch match = known.pattern.match(problem);
        if (match.hasMatch())
            return Filled(Tr(known.text), match.capturedTexts().mid(1));
    }
    return line;
}

}  // namespace lumivex
