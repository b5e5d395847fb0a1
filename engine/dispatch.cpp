#include "dispatch.h"

#include "analysis_verbs.h"
#include "bin.h"
#include "dtf.h"
#include "jpeg_hide.h"
#include "mig.h"
#include "picture_io.h"
#include "resize.h"

#include <cstdint>
#include <cstdlib>

namespace murk {

const char* const kBannerAndUsage =
    " Murkwell - ver0.8 -  \n"
    " Simple Steganography tool \n"
    " Lumivex picture engine \n"
    "\n"
    "\n"
    "-----奇偶位处理-----\n"
    "en_mig  in_flie info_img out_flie  rgb  图片编码写入\n"
    "de_mig  in_flie  out_flie rgb\t图片解码写出\n"
    "read_mig in_flie rgb 显示隐藏图片内容\n"
    "\n"
    "en_bin in_image_flie  info_bin 文件编码写入\n"
    "de_bin in_image_flie\tinfo_bin 文件编码写出\n"
    "\n"
    "en_bin_A in_image_flie  info_bin 自适应深度文件编码写入\n"
    "de_bin_A in_image_flie\tinfo_bin 自适应深度文件编码写出\n"
    "\n"
    "-----DTF频域处理-----\n"
    "read_dtf in_flie rgb 显色图片指定通道dtf频域\n"
    "read_dtf_3 in_flie 显色图片3通道dtf频域\n"
    "\n"
    "en_dtf in_f info_f out_f rgb 图片指定通道dtf频域信息写入\n"
    "de_dtf in_f out_f rgb 图片指定通道dtf频域信息写出\n"
    "\n"
    "en_dtf_3 in_f info_f out_f  图片3通道dtf频域信息写入\n"
    "de_dtf_3  in_f out_f 图片3通道dtf频域信息写出\n"
    "\n"
    "-----其他处理-----\n"
    "resize in_f out_f w h\n"
    "\n";

int ReadNumber(const std::string& word) {
  const long long value = std::strtoll(word.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

namespace {

using Args = std::vector<std::string>;

struct Verb {
  const char* name;
  std::size_t words;  // command-line words after the program path, the verb included
  void (*run)(const Args& a, std::ostream& out);
};

const Verb kVerbs[] = {
    {"en_mig", 5, [](const Args& a, std::ostream&) { EnMig(a[2], a[3], a[4], ReadNumber(a[5])); }},
    {"de_mig", 4, [](const Args& a, std::ostream&) { DeMig(a[2], a[3], ReadNumber(a[4])); }},
    {"read_mig", 3, [](const Args& a, std::ostream&) { ReadMig(a[2], ReadNumber(a[3])); }},
    {"en_bin", 4, [](const Args& a, std::ostream&) { EnBin(a[2], a[3], a[4]); }},
    {"de_bin", 3, [](const Args& a, std::ostream&) { DeBin(a[2], a[3]); }},
    {"en_bin_A", 4, [](const Args& a, std::ostream& out) { EnBinA(a[2], a[3], a[4], out); }},
    {"de_bin_A", 3, [](const Args& a, std::ostream& out) { DeBinA(a[2], a[3], out); }},
    {"read_dtf", 3, [](const Args& a, std::ostream&) { ReadDtf(a[2], ReadNumber(a[3])); }},
    {"read_dtf_3", 2, [](const Args& a, std::ostream&) { ReadDtf3(a[2]); }},
    {"en_dtf", 5, [](const Args& a, std::ostream&) { EnDtf(a[2], a[3], a[4], ReadNumber(a[5])); }},
    {"de_dtf", 4, [](const Args& a, std::ostream&) { DeDtf(a[2], a[3], ReadNumber(a[4])); }},
    {"en_dtf_3", 4, [](const Args& a, std::ostream&) { EnDtf3(a[2], a[3], a[4]); }},
    {"de_dtf_3", 3, [](const Args& a, std::ostream&) { DeDtf3(a[2], a[3]); }},
    {"resize", 5,
     [](const Args& a, std::ostream&) { ResizeVerb(a[2], a[3], ReadNumber(a[4]), ReadNumber(a[5])); }},
    // Hiding in a JPEG's coefficients (jpeg_hide.h); not in the usage text, which is fixed.
    {"en_jpg", 4, [](const Args& a, std::ostream& out) { EnJpg(a[2], a[3], a[4], out); }},
    {"de_jpg", 3, [](const Args& a, std::ostream& out) { DeJpg(a[2], a[3], out); }},
    {"cap_jpg", 3, [](const Args& a, std::ostream& out) { CapJpg(a[2], a[3], out); }},
    // What other programs hid (analysis_verbs.h); not in the usage text either.
    {"analyse", 3, [](const Args& a, std::ostream& out) { Analyse(a[2], a[3], out); }},
    {"analyse_find", 4, [](const Args& a, std::ostream& out) { AnalyseFind(a[2], a[3], a[4], out); }},
};

}  // namespace

int Run(const Args& args, std::ostream& out) {
  out << kBannerAndUsage;
  const std::size_t n = args.size();
  for (std::size_t i = 0; i < n; ++i) out << i << '/' << n << ':' << args[i] << '\n';
  out << "\n-----------------\n";
  if (n >= 2) {
    for (const Verb& verb : kVerbs) {
      if (args[1] != verb.name) continue;
      if (n - 1 != verb.words) {
        out.flush();
        throw EngineError("Murkweller: " + args[1] + " takes " + std::to_string(verb.words - 1) +
                          " arguments, not " + std::to_string(n - 2));
      }
      out << verb.name << '\n';
      // A kept JPEG never shares memory with a picture verb; the analysis keeps it for a JPEG.
      if (!IsJpegVerb(verb.name) && !IsAnalysisVerb(verb.name)) DropKeptJpeg();
      verb.run(args, out);
      out.flush();
      return 0;
    }
    // A command line that runs nothing has failed: a script or caller must not take it
    // for a run that did its work.
    out.flush();
    throw EngineError("Murkweller: unknown verb: " + args[1]);
  }
  out.flush();
  return 0;
}

}  // namespace murk
