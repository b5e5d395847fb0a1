#include "jpeg_file.h"

#include "picture_io.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// jpeglib.h needs the standard I/O declarations first.
#include <jerror.h>
#include <jpeglib.h>

namespace murk {

static_assert(sizeof(JCOEF) == sizeof(std::int16_t), "coefficients are 16-bit");

namespace {

// libjpeg reports through callbacks that must not return on an error. The library is C:
// errors leave it by longjmp back to the one function that called it, whose locals are
// all trivially destructible, and become EngineError there.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  int code = 0;
  bool warning = false;  // the run ended on a corrupt-data warning
  char text[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void LeaveOnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->code = cinfo->err->msg_code;
  (*cinfo->err->format_message)(cinfo, err->text);
  std::longjmp(err->jump, 1);
}

// Warnings that say nothing about the coefficients; every other warning means the scan
// data is corrupt or cut short, which the decoder would paper over.
bool HarmlessWarning(int code) {
  return code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR || code == JWRN_BOGUS_ICC;
}

void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && !HarmlessWarning(cinfo->err->msg_code)) {
    reinterpret_cast<ErrorManager*>(cinfo->err)->warning = true;
    LeaveOnError(cinfo);
  }
}

void InitErrors(ErrorManager* err) {
  jpeg_std_error(&err->pub);
  err->pub.error_exit = LeaveOnError;
  err->pub.emit_message = OnMessage;
}

// The engine's line for a read that libjpeg ended.
[[noreturn]] void FailRead(const ErrorManager& err, const std::string& path) {
  const int code = err.code;
  switch (code) {
    case JERR_INPUT_EMPTY: Fail("picture file is empty", path);
    case JERR_NO_SOI: Fail("not a JPEG picture", path);
    case JWRN_JPEG_EOF:
    case JERR_INPUT_EOF: Fail("picture file is truncated", path);
    case JERR_BAD_PRECISION: Fail("only JPEG pictures of 8-bit samples can hide content (12-bit refused)", path);
    case JERR_SOF_UNSUPPORTED:
    case JERR_NOTIMPL: Fail("lossless and hierarchical JPEG pictures cannot hide content", path);
    case JERR_OUT_OF_MEMORY: throw std::bad_alloc();
    default: break;
  }
  if (err.warning) Fail("picture file is damaged (corrupt JPEG data)", path);
  Fail(std::string("not a readable JPEG (") + err.text + ")", path);
}

// The natural (row-major) index of each coefficient in the zigzag order a scan codes.
constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                             41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                             30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The magnitude category of a coefficient or DC difference: its bit length.
int Category(int v) {
  int bits = 0;
  for (unsigned a = static_cast<unsigned>(v < 0 ? -v : v); a != 0; a >>= 1) ++bits;
  return bits;
}

// The symbols a Huffman table defines.
struct Symbols {
  bool has[256] = {};
  explicit Symbols(const JHUFF_TBL* table) {
    int count = 0;
    for (int length = 1; length <= 16; ++length) count += table->bits[length];
    for (int i = 0; i < count && i < 256; ++i) has[table->huffval[i]] = true;
  }
};

// Adds the symbols `missing` to a Huffman table, changing as few code lengths as it can:
// a symbol goes in at 16 bits where the code has room for one more (a code must leave the
// all-ones word of every length unused), else the longest code shorter than 16 bits (the
// last of its length, the least frequent) is split into two one bit longer, one for it and
// one for the new symbol. False when no code can be split (every code 16 bits long).
bool AddSymbols(JHUFF_TBL* table, const std::vector<int>& missing) {
  if (missing.empty()) return true;
  struct Code {
    int length, symbol;
  };
  std::vector<Code> codes;
  long used = 0;  // in units of 2^-16
  for (int length = 1, i = 0; length <= 16; ++length) {
    for (int k = 0; k < table->bits[length]; ++k, ++i) {
      codes.push_back({length, table->huffval[i]});
      used += 1L << (16 - length);
    }
  }
  for (int symbol : missing) {
    if ((1L << 16) - used >= 2) {
      codes.push_back({16, symbol});
      used += 1;
      continue;
    }
    int split = -1;
    for (int i = 0; i < static_cast<int>(codes.size()); ++i) {
      if (codes[i].length < 16 && (split < 0 || codes[i].length >= codes[split].length)) split = i;
    }
    if (split < 0) return false;
    ++codes[split].length;
    codes.push_back({codes[split].length, symbol});
  }
  if (codes.size() > 256) return false;
  std::stable_sort(codes.begin(), codes.end(), [](const Code& a, const Code& b) { return a.length < b.length; });
  std::memset(table->bits, 0, sizeof table->bits);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    ++table->bits[codes[i].length];
    table->huffval[i] = static_cast<UINT8>(codes[i].symbol);
  }
  return true;
}

void CopyTable(const JHUFF_TBL& from, JHUFF_TBL** to, jpeg_compress_struct* out) {
  if (*to == nullptr) *to = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(out));
  std::memcpy((*to)->bits, from.bits, sizeof from.bits);
  std::memcpy((*to)->huffval, from.huffval, sizeof from.huffval);
  (*to)->sent_table = FALSE;
}

// The Huffman tables a sequential file is written with: the source's own, each extended by
// the symbols the coefficients now need and it lacks (AddSymbols).
struct CodingTables {
  JHUFF_TBL dc[NUM_HUFF_TBLS], ac[NUM_HUFF_TBLS];
  bool has_dc[NUM_HUFF_TBLS] = {}, has_ac[NUM_HUFF_TBLS] = {};
};

}  // namespace

struct JpegCoefficients::State {
  jpeg_decompress_struct source{};
  ErrorManager error;
  bool created = false;
  jvirt_barray_ptr* arrays = nullptr;

  ~State() {
    if (created) jpeg_destroy_decompress(&source);
  }

  // Steps of the read, each false (with error.code set) when libjpeg gave up.
  bool ReadHeader(std::FILE* file) {
    InitErrors(&error);
    source.err = &error.pub;
    if (setjmp(error.jump)) return false;
    jpeg_create_decompress(&source);
    created = true;
    jpeg_stdio_src(&source, file);
    jpeg_save_markers(&source, JPEG_COM, 0xffff);
    for (int n = 0; n < 16; ++n) jpeg_save_markers(&source, JPEG_APP0 + n, 0xffff);
    if (jpeg_read_header(&source, TRUE) != JPEG_HEADER_OK) {
      error.code = JERR_NO_IMAGE;
      return false;
    }
    return true;
  }

  bool ReadScans() {
    if (setjmp(error.jump)) return false;
    arrays = jpeg_read_coefficients(&source);
    return arrays != nullptr;
  }

  bool ListBlocks(std::vector<std::int16_t*>* blocks) {
    if (setjmp(error.jump)) return false;
    std::size_t count = 0;
    for (int c = 0; c < source.num_components; ++c) {
      count += std::size_t(source.comp_info[c].height_in_blocks) * source.comp_info[c].width_in_blocks;
    }
    blocks->reserve(count);
    for (int c = 0; c < source.num_components; ++c) {
      const jpeg_component_info& comp = source.comp_info[c];
      for (JDIMENSION r = 0; r < comp.height_in_blocks; ++r) {
        // The whole array lives in memory (libjpeg-turbo has no backing store), so a
        // row's address stays the same after the call.
        JBLOCKROW row = (*source.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&source), arrays[c], r,
                                                          1, TRUE)[0];
        for (JDIMENSION b = 0; b < comp.width_in_blocks; ++b) {
          blocks->push_back(reinterpret_cast<std::int16_t*>(row[b]));
        }
      }
    }
    return true;
  }

  // The tables a sequential Huffman file is written with (CodingTables): every AC symbol
  // of the changed blocks (the others were coded with the source's tables), the end of
  // block of the writer's padding blocks, and every DC difference category up to the
  // largest one two DC values of a component (or one and the predictor's start, 0) can
  // make, padding blocks making differences the source did not have, must be in them.
  // False for a progressive or arithmetic-coded file, a table the source lacks, or one
  // that cannot take its missing symbols: the file then gets tables optimised for it.
  bool SourceTables(const std::vector<std::int16_t*>& blocks, const std::vector<std::size_t>* changed,
                    CodingTables* tables) const {
    if (source.progressive_mode || source.arith_code) return false;
    bool dc_needed[NUM_HUFF_TBLS][256] = {}, ac_needed[NUM_HUFF_TBLS][256] = {};
    std::vector<std::size_t> first(source.num_components + 1, 0);  // each component's first block
    for (int c = 0; c < source.num_components; ++c) {
      const jpeg_component_info& comp = source.comp_info[c];
      first[c + 1] = first[c] + std::size_t(comp.height_in_blocks) * comp.width_in_blocks;
      if (comp.dc_tbl_no < 0 || comp.dc_tbl_no >= NUM_HUFF_TBLS || comp.ac_tbl_no < 0 ||
          comp.ac_tbl_no >= NUM_HUFF_TBLS || source.dc_huff_tbl_ptrs[comp.dc_tbl_no] == nullptr ||
          source.ac_huff_tbl_ptrs[comp.ac_tbl_no] == nullptr) {
        return false;
      }
      ac_needed[comp.ac_tbl_no][0x00] = true;
      // A table with every category of 8-bit samples (0..11) needs none added.
      const Symbols dc(source.dc_huff_tbl_ptrs[comp.dc_tbl_no]);
      if (std::all_of(dc.has, dc.has + 12, [](bool has) { return has; })) continue;
      int low = 0, high = 0;
      for (std::size_t i = first[c]; i < first[c + 1]; ++i) {
        low = std::min<int>(low, blocks[i][0]);
        high = std::max<int>(high, blocks[i][0]);
      }
      for (int category = 0; category <= Category(high - low); ++category) dc_needed[comp.dc_tbl_no][category] = true;
    }
    auto note_block = [&](std::size_t i) {
      const int c = static_cast<int>(std::upper_bound(first.begin(), first.end(), i) - first.begin()) - 1;
      bool* needed = ac_needed[source.comp_info[c].ac_tbl_no];
      int run = 0;
      for (int z = 1; z < 64; ++z) {
        const int v = blocks[i][kZigzag[z]];
        if (v == 0) {
          ++run;
          continue;
        }
        if (run > 15) needed[0xf0] = true;
        needed[((run & 15) << 4) | Category(v)] = true;
        run = 0;
      }
    };
    if (changed != nullptr) {
      for (std::size_t i : *changed) note_block(i);
    } else {
      for (std::size_t i = 0; i < blocks.size(); ++i) note_block(i);
    }
    for (int t = 0; t < NUM_HUFF_TBLS; ++t) {
      for (int ac = 0; ac < 2; ++ac) {
        const JHUFF_TBL* own = ac ? source.ac_huff_tbl_ptrs[t] : source.dc_huff_tbl_ptrs[t];
        if (own == nullptr) continue;
        JHUFF_TBL& table = ac ? tables->ac[t] : tables->dc[t];
        table = *own;
        (ac ? tables->has_ac : tables->has_dc)[t] = true;
        const Symbols present(own);
        std::vector<int> missing;
        for (int symbol = 0; symbol < 256; ++symbol) {
          if ((ac ? ac_needed : dc_needed)[t][symbol] && !present.has[symbol]) missing.push_back(symbol);
        }
        if (!AddSymbols(&table, missing)) return false;
      }
    }
    return true;
  }

  // Writes the file with tables (null: tables optimised for the coefficients).
  bool WriteTo(std::FILE* file, const CodingTables* tables) const {
    jpeg_compress_struct out{};
    ErrorManager err;
    InitErrors(&err);
    out.err = &err.pub;
    if (setjmp(err.jump)) {
      jpeg_destroy_compress(&out);
      return false;
    }
    jpeg_create_compress(&out);
    jpeg_stdio_dest(&out, file);
    auto* src = const_cast<jpeg_decompress_struct*>(&source);
    jpeg_copy_critical_parameters(src, &out);
    out.arith_code = source.arith_code;
    out.optimize_coding = source.arith_code || tables != nullptr ? FALSE : TRUE;
    if (tables != nullptr) {
      for (int i = 0; i < NUM_HUFF_TBLS; ++i) {
        if (tables->has_dc[i]) CopyTable(tables->dc[i], &out.dc_huff_tbl_ptrs[i], &out);
        if (tables->has_ac[i]) CopyTable(tables->ac[i], &out.ac_huff_tbl_ptrs[i], &out);
      }
      for (int c = 0; c < out.num_components; ++c) {
        out.comp_info[c].dc_tbl_no = source.comp_info[c].dc_tbl_no;
        out.comp_info[c].ac_tbl_no = source.comp_info[c].ac_tbl_no;
      }
    }
    out.restart_interval = source.restart_interval;
    // The source's own JFIF and Adobe markers go out as they were (with a JFIF thumbnail,
    // say), among its other markers; the library adds an Adobe marker only where a colour
    // space needs one and the source had none, and a JFIF marker never (a camera file
    // starts with its Exif).
    out.write_JFIF_header = FALSE;
    if (source.saw_Adobe_marker) out.write_Adobe_marker = FALSE;
    if (source.progressive_mode) jpeg_simple_progression(&out);
    jpeg_write_coefficients(&out, arrays);
    for (const jpeg_marker_struct* m = source.marker_list; m != nullptr; m = m->next) {
      jpeg_write_marker(&out, m->marker, m->data, m->data_length);
    }
    jpeg_finish_compress(&out);
    jpeg_destroy_compress(&out);
    return true;
  }
};

JpegCoefficients::JpegCoefficients(std::unique_ptr<State> state) : state_(std::move(state)) {}

JpegCoefficients::~JpegCoefficients() = default;

std::unique_ptr<JpegCoefficients> JpegCoefficients::Read(const std::string& path) {
  std::string problem;
  std::FILE* file = OpenRegularFile(path, &problem);
  if (file == nullptr) Fail(problem, path);
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{file};
  auto state = std::make_unique<State>();
  if (!state->ReadHeader(file)) FailRead(state->error, path);
  const jpeg_decompress_struct& header = state->source;
  if (header.data_precision != 8) {
    state->error.code = JERR_BAD_PRECISION;
    FailRead(state->error, path);
  }
  CheckPictureSize(header.image_height, header.image_width, path);
  if (!state->ReadScans()) FailRead(state->error, path);
  std::unique_ptr<JpegCoefficients> result(new JpegCoefficients(std::move(state)));
  if (!result->state_->ListBlocks(&result->blocks_)) FailRead(result->state_->error, path);
  // Everything up to the end-of-image marker has been read; the file is not touched again.
  return result;
}

int JpegCoefficients::components() const { return state_->source.num_components; }
int JpegCoefficients::blocks_wide(int c) const { return static_cast<int>(state_->source.comp_info[c].width_in_blocks); }
int JpegCoefficients::blocks_high(int c) const { return static_cast<int>(state_->source.comp_info[c].height_in_blocks); }

void JpegCoefficients::Write(const std::string& path, const std::vector<std::size_t>* changed_blocks) const {
  auto tables = std::make_unique<CodingTables>();
  const bool own = state_->SourceTables(blocks_, changed_blocks, tables.get());
  const CodingTables* coding = own ? tables.get() : nullptr;
  WritePictureFile(path, [this, coding](std::FILE* file) { return state_->WriteTo(file, coding); });
}

}  // namespace murk
