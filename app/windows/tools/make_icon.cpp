// Draws the application icon into PNG files: make_icon <folder> writes lumivex-<n>.png
// for the usual icon sizes and lumivex.png (256 x 256).

#include "windows/skins.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_icon <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    for (int side : {16, 32, 48, 64, 128, 256, 512}) {
        const QString path = QDir(folder).filePath(QStringLiteral("lumivex-%1.png").arg(side));
        if (!lumivex::windows::skins::AppIconImage(side).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return lumivex::windows::skins::AppIconImage(256).save(QDir(folder).filePath(QStringLiteral("lumivex.png"))) ? 0 : 1;
}
