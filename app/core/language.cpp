#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

// The catalogue lives in this static library's resources; the initialiser must be pulled in.
static void InitTranslationResources()
{
    Q_INIT_RESOURCE(lumivex_translations);
}

namespace lumivex {

namespace {

Language g_language = Language::Chinese;

// The installed catalogues, owned by the application object so they end with it.
struct Installed {
    QPointer<QTranslator> application;  // the English catalogue
    QPointer<QTranslator> qt;           // Qt's own texts in Chinese
};

Installed& Catalogues()
{
    static Installed installed;
    return installed;
}

void Remove(QPointer<QTranslator>& translator)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// Loads and installs one catalogue; false (and nothing installed) when it cannot be read.
bool Install(QPointer<QTranslator>& slot, const QString& file, const QString& folder = QString())
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(file, folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    slot = translator;
    return true;
}

}  // namespace

Language LocaleLanguage()
{
    // As for any program on the system: the first of these that is set decides.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value.startsWith(QLatin1String("zh")) ? Language::Chinese : Language::English;
    }
    return QLocale::system().language() == QLocale::Chinese ? Language::Chinese : Language::English;
}

bool UseLanguage(Language language)
{
    InitTranslationResources();
    Installed& installed = Catalogues();
    Remove(installed.application);
    Remove(installed.qt);
    g_language = language;
    if (language == Language::English)
        return Install(installed.application, QStringLiteral(":/lumivex/translations/lumivex_en.qm"));
    // Qt speaks English by itself; in Chinese its dialogs need its own catalogue.
    return Install(installed.qt, QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

Language CurrentLanguage()
{
    return g_language;
}

}  // namespace lumivex
