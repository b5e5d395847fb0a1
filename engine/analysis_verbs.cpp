#include "analysis_verbs.h"

#include "analysis_jpeg.h"
#include "analysis_layouts.h"
#include "analysis_lsb.h"
#include "jpeg_hide.h"
#include "picture_io.h"

#include "common/jpeg_start.h"

#include <cmath>
#include <cstdio>
#include <future>
#include <sstream>

namespace murk {

namespace {

using namespace analysis;

// A figure of the report: "-" for none or not a number.
std::string Figure(double x) {
  if (!std::isfinite(x)) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}
std::string Figure(const std::optional<double>& x) { return x ? Figure(*x) : "-"; }

std::string Word(const char* name) { return *name == '\0' ? "-" : name; }

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

// A file the JPEG decoder takes: FF D8 FF. Refuses, as every verb does, what is no
// regular file.
bool IsJpegFile(const std::string& path) {
  std::string problem;
  std::FILE* f = OpenRegularFile(path, &problem);
  if (f == nullptr) Fail(problem, path);
  unsigned char head[common::kJpegStartBytes] = {};
  const std::size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return common::StartsAsJpeg(head, got);
}

SampleView View(const cv::Mat& m) {
  return {m.data, m.rows, m.cols, m.channels(), m.step[0]};
}

void ReportLossless(const std::string& picture, std::ostream& report, std::ostream& out) {
  // The JPEG kept by a session never shares memory with a decoded picture.
  DropKeptJpeg();
  const cv::Mat m = ReadPictureShared(picture);
  const SampleView view = View(m);
  // The layouts beside the estimators: both only read the samples.
  std::future<std::vector<Find>> readable = std::async(std::launch::async, [&view] { return FindReadable(view); });
  const LsbResult lsb = AnalyseLsb(view);
  const std::vector<Find> finds = readable.get();
  static const char* const kChannels[] = {"blue", "green", "red"};
  report << "source lossless\n"
         << "verdict " << VerdictName(lsb.verdict) << "\nreason " << Word(UnsureName(lsb.reason)) << "\nrate "
         << Figure(lsb.rate) << "\nestimates " << Figure(lsb.estimates.ws) << ' ' << Figure(lsb.estimates.spa) << ' '
         << Figure(lsb.estimates.couples) << "\ntrace " << Figure(lsb.jpeg_trace) << '\n';
  for (const ChannelResult& c : lsb.channels) {
    report << "channel " << (lsb.grey ? "grey" : kChannels[c.channel]) << ' ' << Figure(c.rate) << ' '
           << Figure(c.estimates.ws) << ' ' << Figure(c.estimates.spa) << ' ' << Figure(c.estimates.couples) << ' '
           << VerdictName(c.verdict) << ' ' << Word(UnsureName(c.reason)) << ' ' << Figure(c.shape.flat) << ' '
           << Figure(c.shape.saturated) << '\n';
  }
  const OwnPackage own = OwnPackageAtStart(view);
  report << "own " << (own == OwnPackage::kDepth1 ? "depth1" : own == OwnPackage::kAdaptive ? "adaptive" : "none")
         << '\n';
  for (const Find& f : finds) {
    report << "find " << f.name << ' ' << (f.kind == FindKind::kText ? "text" : "file") << ' ' << f.type << ' '
           << f.extension << ' ' << f.offset << ' ' << f.length << ' ' << (f.length_exact ? 1 : 0) << ' '
           << Hex(f.preview) << '\n';
  }
  out << "verdict:" << VerdictName(lsb.verdict) << "\nrate:" << Figure(lsb.rate) << "\nfinds:" << finds.size() << '\n';
}

void ReportJpeg(const std::string& picture, std::ostream& report, std::ostream& out) {
  const std::shared_ptr<JpegCoefficients> jpeg = ReadSharedJpeg(picture);
  // The blocks of each component as rows of blocks, in the order blocks() lists them.
  std::vector<JpegComponent> components(static_cast<std::size_t>(jpeg->components()));
  std::size_t first = 0;
  for (int c = 0; c < jpeg->components(); ++c) {
    JpegComponent& component = components[static_cast<std::size_t>(c)];
    component.blocks_wide = jpeg->blocks_wide(c);
    component.blocks_high = jpeg->blocks_high(c);
    for (int r = 0; r < component.blocks_high; ++r, first += static_cast<std::size_t>(component.blocks_wide)) {
      component.rows.push_back(jpeg->blocks()[first]);
    }
  }
  const JpegResult r = AnalyseJpeg(components);
  report << "source jpeg\nverdict " << VerdictName(r.verdict) << "\nreason " << Word(UnsureName(r.reason))
         << "\nrate -\njpeg " << Figure(r.chi_square_p) << ' ' << Figure(r.evened_share) << ' ' << Figure(r.asymmetry1)
         << ' ' << Figure(r.asymmetry2) << ' ' << r.coefficients << '\n';
  out << "verdict:" << VerdictName(r.verdict) << "\nchi-square p:" << Figure(r.chi_square_p) << '\n';
}

}  // namespace

void Analyse(const std::string& picture, const std::string& report, std::ostream& out) {
  std::ostringstream text;
  text << "lumivex-analysis 1\n";
  if (IsJpegFile(picture)) {
    ReportJpeg(picture, text, out);
  } else {
    ReportLossless(picture, text, out);
  }
  const std::string bytes = text.str();
  OutputFile file(report);
  file.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  file.Commit();
}

void AnalyseFind(const std::string& picture, const std::string& name, const std::string& output, std::ostream& out) {
  DropKeptJpeg();
  const cv::Mat m = ReadPictureShared(picture);
  const SampleView view = View(m);
  for (const Find& f : FindReadable(view)) {
    if (f.name != name) continue;
    const std::vector<std::uint8_t> content = ExtractFind(view, f);
    OutputFile file(output);
    file.Write(content.data(), content.size());
    file.Commit();
    out << "found:" << content.size() << '\n';
    return;
  }
  Fail("nothing readable in the layout " + name, picture);
}

bool IsAnalysisVerb(const std::string& verb) { return verb == "analyse" || verb == "analyse_find"; }

}  // namespace murk
