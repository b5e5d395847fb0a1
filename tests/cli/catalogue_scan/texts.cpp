// Read by the catalogue check's test, never compiled: what the check must tell from a text
// for the user. The lines marked "listed" are listed, the others are not.
#include "core/tr.h"

#include <QObject>

namespace {

void Texts()
{
    QString a = lumivex::Tr("一段" /* joined */ "文本");
    a = lumivex::Tr(
        "跨行"
        "的文本");
    const char* b = QT_TRANSLATE_NOOP("lumivex", "经过变量的文本");
    a = QStringLiteral("忘了翻译的文本");  // listed
    a = QString::fromUtf8(R"re(原始"字符串)re");  // listed
    a = QObject::tr("text");  // listed
    QObject().setObjectName(QStringLiteral("对象名"));
    a = QStringLiteral("编辑框19") + QStringLiteral("%次数%");
    a = QStringLiteral("一个数值");  // untranslated: a value
    const int n = 1'000;
    (void)b, (void)n;
}

}  // namespace
