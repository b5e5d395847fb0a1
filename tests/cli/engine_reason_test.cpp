// The engine's failure lines in the user's language: every problem the engine can report
// comes out in Chinese with its figures and path, and through the command line's English
// catalogue in the engine's own words; a line nobody knows is left as it stands.

#include "core/engine_reason.h"
#include "core/language.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using lumivex::EngineReasonText;
using lumivex::Language;
using lumivex::UseLanguage;

// A path with the separator of the engine's line and a placeholder in it.
#define P "/图片/a: b %1.png"

struct Reason {
    const char* line;  // as the engine writes it
    const char* zh;
};

const Reason kReasons[] = {
    {"Murkweller: picture not found: " P, "图片不存在：" P},
    {"Murkweller: picture path is a folder: " P, "图片路径是文件夹：" P},
    {"Murkweller: not a regular file (a pipe or a device): " P, "不是普通文件（管道或设备）：" P},
    {"Murkweller: cannot open picture: " P, "无法打开图片：" P},
    {"Murkweller: picture file is empty: " P, "图片文件是空的：" P},
    {"Murkweller: GIF pictures cannot be read: " P, "不能读取 GIF 图片：" P},
    {"Murkweller: picture file is truncated: " P, "图片文件不完整：" P},
    {"Murkweller: cannot read picture: " P, "读取图片出错：" P},
    {"Murkweller: not a readable picture, or a damaged one: " P, "不是可读取的图片，或者图片已损坏：" P},
    {"Murkweller: picture file is damaged (corrupt JPEG data): " P, "图片文件已损坏（JPEG 数据有误）：" P},
    {"Murkweller: not a JPEG picture: " P, "不是 JPEG 图片：" P},
    {"Murkweller: not a readable JPEG (Unsupported color conversion request): " P,
     "不是可读取的 JPEG 图片（Unsupported color conversion request）：" P},
    {"Murkweller: only JPEG pictures of 8-bit samples can hide content (12-bit refused): " P,
     "只有 8 位采样的 JPEG 图片能隐藏内容（不接受 12 位）：" P},
    {"Murkweller: lossless and hierarchical JPEG pictures cannot hide content: " P,
     "无损和分层的 JPEG 图片不能隐藏内容：" P},
    {"Murkweller: picture too small to hide anything in its JPEG coefficients: " P,
     "图片太小，JPEG 系数里什么也藏不下：" P},
    {"Murkweller: cannot read payload file: " P, "无法读取要隐藏的文件：" P},
    {"Murkweller: payload is larger than the 84123 bytes the JPEG can hide: " P,
     "要隐藏的内容超过了这张 JPEG 图片能隐藏的 84123 字节：" P},
    {"Murkweller: nothing readable in the layout lsb:R:msb+len32be: " P, "图片的 lsb:R:msb+len32be 布局里没有可读的内容：" P},
    {"Murkweller: picture decodes to an unexpected sample type: " P, "图片解码后的采样类型不对：" P},
    {"Murkweller: picture size 32767x32768 is outside 1x1 to 65535 per side and 134217728 pixels: " P,
     "图片尺寸 32767x32768 超出范围（每边 1 到 65535 像素，总共不超过 134217728 像素）：" P},
    {"Murkweller: picture size is outside 1x1 to 65535 per side and 134217728 pixels: " P,
     "图片尺寸超出范围（每边 1 到 65535 像素，总共不超过 134217728 像素）：" P},
    {"Murkweller: no picture format for the output's extension: " P, "输出文件的扩展名没有对应的图片格式：" P},
    {"Murkweller: cannot write picture: " P, "无法写入图片：" P},
    {"Murkweller: cannot create output file: " P, "无法创建输出文件：" P},
    {"Murkweller: cannot write output file: " P, "无法写入输出文件：" P},
    {"Murkweller: channel selector -1 is outside 0 (blue) to 2 (red): " P, "通道选择 -1 不在 0（蓝）到 2（红）之间：" P},
    {"Murkweller: resize size 0 rows x -5 columns is not positive: " P, "缩放尺寸 0 行 x -5 列不是正数：" P},
    {"Murkweller: watermark of 128x128 is larger than the spectrum quadrant of 50x40: " P,
     "水印 128x128 大于频谱象限 50x40：" P},
    {"Murkweller: info picture shrinks to nothing at the carrier's size 1x3: " P,
     "信息图片缩到载体尺寸 1x3 后什么也不剩：" P},
    {"Murkweller: info picture of 400x300 does not fit the carrier of 20x10: " P,
     "信息图片 400x300 放不进 20x10 的载体：" P},
    {"Murkweller: no display to show the windows on: " P, "没有可以显示窗口的显示器：" P},
    {"Murkweller: cannot open a window on the display: " P, "无法在显示器上打开窗口：" P},
    {"Murkweller: cannot open a window on the display :99.0: " P, "无法在显示器 :99.0 上打开窗口：" P},
    {"Murkweller: cannot start the windows: " P, "无法启动窗口：" P},
    {"Murkweller: cannot load the window module: " P, "无法加载窗口模块：" P},
    {"Murkweller: cannot load the picture codecs (libpng.so: cannot open): " P,
     "无法加载图片编解码库（libpng.so: cannot open）：" P},
    {"Murkweller: unknown verb: paint", "引擎没有这个命令：paint"},
    {"Murkweller: de_dtf_3 takes 2 arguments, not 1", "引擎命令 de_dtf_3 要 2 个参数，给的是 1 个"},
    {"Murkweller: picture library error: Insufficient memory (in OutOfMemoryError)",
     "图片库出错：Insufficient memory（位于 OutOfMemoryError）"},
    {"Murkweller: out of memory", "内存不足"},
    {"Murkweller: unexpected failure", "意外失败"},
    {"Murkweller: malformed request: no verb", "引擎请求格式有误：no verb"},
    {"Murkweller: read_dtf shows windows and runs only as its own process", "read_dtf 会显示窗口，只能在单独的进程中运行"},
    {"open error!", "无法打开文件！"},
};

TEST(EngineReason, EveryProblemInChineseWithItsFiguresAndPath)
{
    for (const Reason& r : kReasons)
        EXPECT_EQ(EngineReasonText(QString::fromUtf8(r.line)), QString::fromUtf8(r.zh)) << r.line;
}

TEST(EngineReason, EnglishCatalogueGivesTheEngineItsOwnWordsBack)
{
    ASSERT_TRUE(UseLanguage(Language::English));
    for (const Reason& r : kReasons) {
        QString own = QString::fromUtf8(r.line);
        own.remove(QRegularExpression(QStringLiteral("^Murkweller: ")));
        EXPECT_EQ(EngineReasonText(QString::fromUtf8(r.line)), own) << r.line;
    }
    UseLanguage(Language::Chinese);
}

TEST(EngineReason, UnknownLinesPassUnchanged)
{
    for (const char* line : {"Murkweller: something new: /a.png", "Murkweller: picture file is truncated", "",
                             "picture file is truncated: /a.png", "Murkweller: out of memory\nand more",
                             "Murkweller: picture size 1x2 is outside everything: /a.png"})
        EXPECT_EQ(EngineReasonText(QString::fromUtf8(line)), QString::fromUtf8(line)) << line;
}

// Every problem text written in the engine's sources has its row above: a problem the
// engine gains without a text of its own would reach the user in English.
TEST(EngineReason, TheTableCoversEveryProblemInTheEngineSources)
{
    const QDir engine(QStringLiteral(ENGINE_SOURCE_DIR));
    const QStringList sources = engine.entryList({QStringLiteral("*.cpp")}, QDir::Files);
    ASSERT_FALSE(sources.isEmpty());
    // Where a problem text starts; the statement runs to the next ';'.
    const QRegularExpression start(QStringLiteral(R"re(\bFail\(|\*problem = |EngineError\(|"Murkweller: )re"));
    const QRegularExpression literal(QStringLiteral(R"re("([^"\\]*)")re"));
    int found = 0;
    for (const QString& name : sources) {
        QFile file(engine.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString code = QString::fromUtf8(file.readAll());
        for (auto m = start.globalMatch(code); m.hasNext();) {
            const qsizetype from = m.next().capturedStart();
            const qsizetype end = code.indexOf(QLatin1Char(';'), from);
            const QString statement = code.mid(from, end < 0 ? -1 : end - from);
            // The statement's first words of the problem, past the engine's name.
            QString words;
            for (auto l = literal.globalMatch(statement); l.hasNext() && words.trimmed().size() < 2;)
                words = l.next().captured(1).remove(QStringLiteral("Murkweller: "));
            if (words.trimmed().size() < 2)
                continue;  // a problem passed along in a variable, or the line's own frame
            ++found;
            bool covered = false;
            for (const Reason& r : kReasons)
                covered = covered || QString::fromUtf8(r.line).contains(words);
            EXPECT_TRUE(covered) << name.toStdString() << ": \"" << words.toStdString() << '"';
        }
    }
    EXPECT_GT(found, 20);
}

}  // namespace
