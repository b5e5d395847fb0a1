#include "about_page.h"

#include "page_parts.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace lumivex::windows {

using skins::palette::Ink;
using skins::palette::Muted;

AboutPage::AboutPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("拖动窗口用底图8"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, 22, kMargin, 0);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignTop);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* logo = new QLabel(this);
    QPixmap logoPicture = QPixmap::fromImage(skins::AppIconImage(qRound(52 * devicePixelRatioF())));
    logoPicture.setDevicePixelRatio(devicePixelRatioF());
    logo->setPixmap(logoPicture);
    logo->setFixedSize(52, 52);
    header->addWidget(logo);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(MakeLabel(QStringLiteral("Lumivex 岚纹"), this, 20, true));
    names->addWidget(MakeLabel(QStringLiteral("Beta · 把文件、文本和水印藏进图片"), this, 12, false, Muted()));
    header->addLayout(names);
    header->addStretch();
    column->addLayout(header);

    auto text = [this](const QString& name, const QString& content, const QColor& color = Ink()) {
        // The texts keep their CR LF line breaks; a label breaks at LF.
        QString shown = content;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QLabel* label = MakeLabel(shown, this, 12, false, color);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setCursor(Qt::IBeamCursor);
        return label;
    };
    column->addWidget(text(QStringLiteral("编辑框19"),
                           QStringLiteral("你可以通过这个工具在图片中嵌入文本、文件、隐藏水印这种嵌入是基于图像本身的而不是基于文件的"
                                          "所以即使截图或者转换格式(无损图像格式间的转换例如PNG、BMP、PSD、TIFF)嵌入信息依然存在"
                                          "\r\n嵌入信息会使图片内容改变，但人眼无法察觉")));

    auto row = [&](skins::Content kind, QLabel* label) {
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        QLabel* icon = MakeIcon(kind, 30, this);
        line->addWidget(icon, 0, Qt::AlignTop);
        line->addWidget(label, 1);
        column->addLayout(line);
    };
    row(skins::Content::File,
        text(QStringLiteral("编辑框21"),
             QStringLiteral("嵌入文件大小取决于图片分辨率和写入深度，写入深度越大对图像的可见影响越大，深度8的嵌入将使图像原来的内容完全丢失。")));
    row(skins::Content::Text,
        text(QStringLiteral("编辑框22"),
             QStringLiteral("嵌入文本的大小也取决于图片分辨率，但有上限，256x256以上的图片就达到了最大容量。嵌入文本具有一定容错性："
                            "在图片上添加新内容、小幅度剪裁或者把图片贴到其他图片上信息依然可以识别")));
    row(skins::Content::Watermark,
        text(QStringLiteral("编辑框23"),
             QStringLiteral("嵌入的隐藏水印是嵌入在图像DTF频域上，对图片的再编辑将使水印改变甚至消失，所以可以用来做图像的验证")));
    row(skins::Content::Picture,
        text(QStringLiteral("编辑框25"),
             QStringLiteral("写入JPEG照片时勾选“保持 JPEG”，内容写入它的DCT系数：写出的仍是同一张JPEG照片，大小几乎不变。"
                            "照片被原样复制时嵌入的内容保留，任何重新压缩、缩放、裁剪或编辑都会使它丢失")));
    row(skins::Content::Warning,
        text(QStringLiteral("编辑框24"), QStringLiteral("嵌入信息后的图片被转换成jpeg这种有损压缩格式将使嵌入内容丢失"),
             QColor(176, 104, 24)));
}

void AboutPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), skins::palette::Panel());
    // A soft tint behind the header.
    QLinearGradient tint(0, 0, 0, 96);
    tint.setColorAt(0, skins::palette::AccentSoft());
    tint.setColorAt(1, skins::palette::Panel());
    painter.fillRect(QRect(0, 0, width(), 96), tint);
}

}  // namespace lumivex::windows
