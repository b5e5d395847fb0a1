// lumivex: the desktop application. Its one argument is --version, answered without a
// window (and without a display).

#include "application.h"

#include "core/version.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", qPrintable(lumivex::VersionLine(QStringLiteral("lumivex"))));
        return 0;
    }
    QApplication app(argc, argv);
    lumivex::windows::Application lumivex;
    lumivex.windowSet().show();
    return app.exec();
}
