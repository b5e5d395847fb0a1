// The engine verbs of the analysis of pictures from other programs (analysis_lsb.h,
// analysis_layouts.h, analysis_jpeg.h), and the report they write for the application.
//
// Verbs (not in the fixed usage text; every failure is one line "Murkweller: <problem>:
// <path>" on stderr with status 1, and an output is staged under TempPathFor and renamed
// only when complete, so a failed run leaves none):
//   analyse PICTURE REPORT              writes the analysis of PICTURE to REPORT (below).
//   analyse_find PICTURE NAME OUTPUT    writes the whole content of the find called NAME
//                                       (a "find" line's name) to OUTPUT; fails with
//                                       "nothing readable in the layout NAME" when PICTURE
//                                       has no such find.
// Both are served by the session from what the verbs before them read: a lossless picture
// is the kept decoded picture (ReadPictureShared) that the detection's verbs decoded, a
// JPEG the kept coefficients of the JPEG verbs (ReadSharedJpeg). So the detection followed
// by the analysis decodes a picture once.
//
// A JPEG (a file starting with FF D8 FF) is analysed through its quantised DCT coefficients
// only: its pixels are the decoder's rounding of those coefficients, so nothing a tool
// wrote into the low bits of pixels survives a JPEG's compression, and the estimators'
// model of a cover does not hold for decoded JPEG pixels. It gets no layouts and no rate.
// Every other picture is decoded to its samples (a picture the engine cannot read fails
// as every verb does).
//
// The report, version 1: UTF-8 text, one record per line, a key and its fields separated
// by single blanks; "-" stands for a figure there is none of (none, not a number). Readers
// skip lines whose key they do not know and refuse a version they do not know.
//   lumivex-analysis 1
//   source lossless|jpeg
//   verdict clean|suspect|unsure
//   reason -|disagree|too-small|flat|saturated|was-jpeg|histogram    (why unsure)
//   rate <0..1>|-                      the share of all samples carrying hidden bits
// lossless pictures:
//   estimates <ws> <spa> <couples>     each estimator's mean over the rated channels
//   trace <x>                          JpegTrace: above 3.6, a former JPEG
//   channel <blue|green|red|grey> <rate> <ws> <spa> <couples> <verdict> <reason> <flat> <saturated>
//                                      one line per channel analysed, blue to red; one line
//                                      "grey" for a grey picture (its channels equal)
//   own none|depth1|adaptive           this program's own file package at the start of its
//                                      depth-1 or adaptive-depth stream (OwnPackageAtStart):
//                                      its own detection has a file to find
//   find <name> <text|file> <type> <extension> <offset> <length> <exact 0|1> <preview>
//                                      one line per readable content (FindReadable order):
//                                      its layout name ("lsb:R:msb+len32be"), the file type
//                                      ("text", "png", ...), the extension of a saved copy
//                                      (".txt", ".png"), where it lies in its layout's stream
//                                      and its length in bytes, whether that length is known
//                                      exactly, and its first bytes in lower-case hex (a
//                                      text's first kPreviewTextBytes, a file's first
//                                      kPreviewFileBytes)
// JPEG pictures:
//   jpeg <chi-square p> <evened share> <asymmetry 1> <asymmetry 2> <coefficients>
#pragma once

#include <ostream>
#include <string>

namespace murk {

void Analyse(const std::string& picture, const std::string& report, std::ostream& out);
void AnalyseFind(const std::string& picture, const std::string& name, const std::string& output, std::ostream& out);

// Whether verb is one of the two above (they keep the session's JPEG for a JPEG picture).
bool IsAnalysisVerb(const std::string& verb);

}  // namespace murk
