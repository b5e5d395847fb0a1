#pragma once
// The batch list's analysis column, filled by a detection that analyses too: what other
// programs hid (workflows/analysis.h) beside what this program hid (the detection column).

#include "batch_run.h"

#include "workflows/analysis.h"

#include <QString>

namespace lumivex::batch {

// The column's header: "分析".
QString AnalysisHeader();

// The column for an analysis: the verdict ("[可疑]", "[干净]", "[不确定]"), for a suspect
// picture the estimated share of samples when there is one ("41%"), then the first content another program left
// readable: a text's start ("文本：Meet me at the…", at most 24 characters) or a file's
// type ("png 文件"). "[可疑] 41% 文本：Meet me", "[不确定]", "[干净] png 文件".
QString AnalysisText(const Analysis& analysis);

// The detection with the analysis: shown is the detection column's text (DetectRow's),
// analysis the analysis column's. A picture the engine cannot read shows "[无]" and an
// empty analysis, and fails with the engine's reason.
RowResult DetectAndAnalyseRow(const QString& picture);

}  // namespace lumivex::batch
