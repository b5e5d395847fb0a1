#include "analysis_actions.h"

#include "core/paths.h"

namespace lumivex::windows {

namespace {

// The first find another program left; nullptr when there is none.
const AnalysisFind* FirstOthers(const Analysis& analysis)
{
    for (const AnalysisFind& f : analysis.found) {
        if (f.kind != AnalysisFind::Kind::Lumivex)
            return &f;
    }
    return nullptr;
}

QString OneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

QString AnalysisSummary(const Analysis& analysis)
{
    const bool suspect = analysis.verdict == AnalysisVerdict::Suspect;
    if (suspect && analysis.jpeg)
        return QStringLiteral("分析：这张 JPEG 的系数像是被其他程序改写过，可能藏有内容");
    if (suspect && analysis.rate)
        return QStringLiteral("分析：其他程序可能在图片低位藏了内容，约占样本的 %1%")
            .arg(QString::number(*analysis.rate * 100, 'f', 0));
    if (suspect)
        return QStringLiteral("分析：其他程序可能在图片低位藏了内容");
    if (FirstOthers(analysis))
        return QStringLiteral("分析：图片低位里有能读出的内容，可能是其他程序藏的");
    return QString();
}

QString FindPreview(const AnalysisFind& find)
{
    if (find.kind == AnalysisFind::Kind::Text)
        return QStringLiteral("文本（%1）：%2").arg(find.layout, OneLine(find.preview));
    return QStringLiteral("%1 文件，%2（%3）").arg(find.type.toUpper(), FormatSize(find.length), find.layout);
}

AnalysisActions::AnalysisActions(PageContext& context, QObject* parent) : QObject(parent), context_(context)
{
    connect(context_.panel->spectrumPage(), &SpectrumPage::saveFindClicked, this, &AnalysisActions::saveShownFind);
}

void AnalysisActions::analyseCurrentPicture()
{
    clear();
    if (!context_.operations.analyse)
        return;
    BusyFeedback::Scope busy(*context_.busy);
    picture_ = context_.model.currentPicture();
    Expected<Analysis> analysis = context_.operations.analyse(picture_, Detection());
    if (!analysis)
        return;
    shown_ = std::move(analysis.value());
    const AnalysisFind* find = FirstOthers(*shown_);
    context_.panel->spectrumPage()->showAnalysis(AnalysisSummary(*shown_), find ? FindPreview(*find) : QString());
}

void AnalysisActions::clear()
{
    shown_.reset();
    picture_.clear();
    context_.panel->spectrumPage()->showAnalysis(QString(), QString());
}

void AnalysisActions::saveShownFind()
{
    const AnalysisFind* find = shown_ ? FirstOthers(*shown_) : nullptr;
    if (!find || !context_.operations.chooseSavePath || !context_.operations.saveFind)
        return;
    SaveRequest request;
    request.title = QStringLiteral("保存内容");
    request.proposedPath = DirOf(picture_) + FindFileName(picture_, *find);
    request.defaultSuffix = find->extension.mid(1);
    const QString chosen = context_.operations.chooseSavePath(context_.window, request);
    if (chosen.isEmpty())
        return;
    BusyFeedback::Scope busy(*context_.busy);
    const Status saved = context_.operations.saveFind(picture_, *shown_, *find, chosen);
    if (!saved)
        context_.fail(saved.message());
}

}  // namespace lumivex::windows
