#pragma once
// The GoogleTest entry point of the application's tests, for a GUI application
// (test_main.cpp) or a widget application (widget_test_main.cpp, for the suites that show
// windows): the offscreen platform unless told otherwise, so picture codecs, fonts and
// QStandardPaths work as in the program.
//
// Nothing a test does lands in the user's folders: before Qt starts, the home folder and
// the XDG folders (settings, data, cache, state, runtime) point into a temporary folder of
// this run, removed at its end. Programs the tests start inherit them.
//
// The tests speak Chinese, the language the texts are written in, whatever the machine's
// locale: a Chinese locale before Qt starts (programs the tests start inherit it too), and
// the application's language made Chinese. A test of another language switches to it
// (UseLanguage) and back.

#include "core/language.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace lumivex::testing {

template <class Application>
int RunAllTests(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/lumivex-test-home-XXXXXX"));
    if (!home.isValid())
        return 1;
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"HOME", ""},
                   {"XDG_CONFIG_HOME", "/.config"},
                   {"XDG_DATA_HOME", "/.local/share"},
                   {"XDG_CACHE_HOME", "/.cache"},
                   {"XDG_STATE_HOME", "/.local/state"},
                   {"XDG_RUNTIME_DIR", "/runtime"}};
    for (const auto& f : folders) {
        const QString path = home.path() + QString::fromLatin1(f.folder);
        QDir().mkpath(path);
        qputenv(f.variable, QFile::encodeName(path));
    }
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    qputenv("LC_ALL", "zh_CN.UTF-8");

    Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumivex-tests"));
    UseLanguage(Language::Chinese);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace lumivex::testing
