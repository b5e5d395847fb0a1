#pragma once
// What other programs hid: the analysis of any picture. Beside this program's own
// detection (SearchHidden, whose text or file is reported as this program's own, kind
// Lumivex), the engine's analysis (engine/analysis_verbs.h) gives
// - for a lossless picture, the estimated share of samples whose lowest bit was replaced
//   (per channel and for the picture) with a verdict, and what the plain low-bit layouts of
//   simple tools show: a text or a file with a known signature;
// - for a JPEG, the checks of its coefficients: a verdict, no rate.
// Both run through this thread's engine session beside the detection's runs, so the picture
// is decoded once (a JPEG's coefficients read once) for the detection, every estimator and
// every layout.
//
// Known limits: matching (+-1) embedding, embedding above the lowest bit and payloads below
// some 5 % of the samples leave the estimators' figures as a clean picture's; a picture that
// was a JPEG before is often "unsure"; JPEG tools that keep the coefficient histogram
// (steghide, OutGuess) or move values towards zero (F5) pass the JPEG checks. This
// program's watermarks are not told: a watermark lives in the picture's spectrum and shows
// only in the spectrum views, and without the mark itself nothing tells it reliably from
// a picture's own spectrum.

#include "detect.h"

#include "core/notifier.h"
#include "core/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lumivex {

enum class AnalysisVerdict { Clean, Suspect, Unsure };

struct ChannelEstimate {
    QString channel;             // "red", "green", "blue", or "grey" for a grey picture
    std::optional<double> rate;  // share of the channel's samples carrying hidden bits, 0..1
};

struct AnalysisFind {
    enum class Kind { Text, File, Lumivex };
    Kind kind = Kind::Text;
    // The layout it was read from ("lsb:R:msb+len32be", see engine/analysis_layouts.h); this
    // program's own content: "lumivex:text", "lumivex:file", or "lumivex:jpeg" for what its
    // JPEG verbs hid in a JPEG's coefficients.
    QString layout;
    QString type;       // "text", or the file type ("png", "zip", ...); "file" for this program's

    QString extension;  // of a saved copy: ".txt", ".png", ...
    QString name;       // this program's file: its name (a locked one's neutral name)
    qint64 length = 0;  // bytes of the content
    // The length is known (a length field, an end mark, the file format's own end); else
    // a few bytes of noise may follow the content.
    bool exact = true;
    // Texts: their start (at most 1024 bytes of UTF-8, no line breaks made blank). Files:
    // the type and size ("png, 1234 bytes"); this program's file: its name and size.
    QString preview;
};

struct Analysis {
    bool jpeg = false;  // judged on its coefficients: no rate, no channels, no layouts
    AnalysisVerdict verdict = AnalysisVerdict::Unsure;
    std::optional<double> rate;  // share of all samples carrying hidden bits, 0..1
    // Why the verdict is unsure: "disagree", "too-small", "flat", "saturated", "was-jpeg",
    // "histogram"; "" for clean and suspect.
    QString unsure;
    std::vector<ChannelEstimate> channels;  // blue, green, red; one "grey"; none for a JPEG
    double ws = 0, spa = 0, couples = 0;    // the estimators' means (NaN when none)
    double chiSquareP = 0, evenedShare = 0;  // JPEG checks (analysis_jpeg.h)
    // This program's file package starts the picture's low bits (its own detection then has
    // a file to find; when it found none, the package is damaged or cut).
    bool ownPackageAtStart = false;
    // What the detection found (Kind::Nothing for nothing), and everything found: this
    // program's own content first, then the layouts' finds in their order.
    Detection own;
    std::vector<AnalysisFind> found;

    // The finds other programs left (kinds Text and File).
    bool foundOthers() const;
};

// The stable names of the report and the command line's JSON: "clean", "suspect", "unsure";
// "text", "file", "lumivex".
const char* VerdictName(AnalysisVerdict verdict);
const char* FindKindName(AnalysisFind::Kind kind);

// The analysis of picture and this program's own detection: SearchHidden for a lossless
// picture; for a JPEG, whose pixels keep nothing this program hides there, what its JPEG
// mode hid in the coefficients (SearchJpegHidden: a text or a file). Fails (Unreadable, with the engine's reason) when the engine cannot read
// the picture; a missing scratch file of the detection is reported through notifier, as
// SearchHidden does.
Expected<Analysis> Analyze(const QString& picture, Notifier& notifier);
Expected<Analysis> Analyze(const QString& picture);
// The same where the detection has been made already (own is its result): the engine's
// analysis alone.
Expected<Analysis> AnalyzeWith(const QString& picture, const Detection& own);

// The engine's report (engine/analysis_verbs.h) as an analysis without the detection;
// Unreadable for a report that is not one of version 1.
Expected<Analysis> ParseAnalysisReport(const QByteArray& report);

// Readable sentences on the verdict and the figures behind it, in the user's language.
QStringList AnalysisReasons(const Analysis& analysis);

// A find's whole content: a layout's read again by the engine (through the session, from the
// picture's kept samples), this program's own from its detection (a text as UTF-8, a locked
// file as its container).
Expected<QByteArray> FindContent(const QString& picture, const Analysis& analysis, const AnalysisFind& find);
// The name a saved copy of a find gets beside or away from its picture: the picture's
// name without its extension, "_", the layout with ":" made "-", and the find's extension
// ("photo_lsb-R-msb+len32be.png"); this program's own file keeps its own name.
QString FindFileName(const QString& picture, const AnalysisFind& find);
// Writes the find's content to path, which the user chose in a save dialog (a file there
// is replaced; a failure, "写出文件失败：" and the path, leaves it as it was).
Status SaveFind(const QString& picture, const Analysis& analysis, const AnalysisFind& find, const QString& path);
// Writes it into folder under FindFileName (SafeFoundName of it), never replacing a file
// (Refused, "文件已存在，未替换："). Returns the path written.
Expected<QString> SaveFindInto(const QString& picture, const Analysis& analysis, const AnalysisFind& find,
                               const QString& folder);

}  // namespace lumivex
