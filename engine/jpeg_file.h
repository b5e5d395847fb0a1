// A JPEG file's quantized DCT coefficients, read and written through libjpeg-turbo's
// coefficient interface: nothing is decoded to pixels and nothing is quantised again, so a
// written file holds exactly the coefficients given, with the source's quantisation tables,
// sampling factors, block grid and markers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace murk {

class JpegCoefficients {
 public:
  // Reads the coefficients of the JPEG file at path. Throws EngineError (the engine's one
  // line, naming path) for a file that is missing, not a regular file, empty, not a JPEG,
  // cut short or damaged (any corrupt-data warning of the decoder), above the engine's
  // picture size limit (checked from the frame header before any scan is decoded), of a
  // sample precision other than 8 bits, or lossless or hierarchical.
  static std::unique_ptr<JpegCoefficients> Read(const std::string& path);

  ~JpegCoefficients();
  JpegCoefficients(const JpegCoefficients&) = delete;
  JpegCoefficients& operator=(const JpegCoefficients&) = delete;

  // The real blocks (the padding blocks that complete partial MCUs left out) of every
  // component, component by component, each component's rows top to bottom and left to
  // right: 64 coefficients each in natural (row-major) order, index 0 the DC coefficient.
  // The pointers stay valid for the object's life.
  const std::vector<std::int16_t*>& blocks() const { return blocks_; }

  int components() const;
  // Component c's real blocks: blocks_high(c) rows of blocks_wide(c), in blocks() after
  // those of the components before it.
  int blocks_wide(int c) const;
  int blocks_high(int c) const;

  // Writes a JPEG file of the current coefficients at path, under TempPathFor(path) and
  // then renamed (on failure nothing is left and EngineError is thrown). Kept from the
  // source: quantisation tables, components with their sampling factors, block grid,
  // colour space, JFIF density, restart interval, entropy coder (arithmetic stays
  // arithmetic; a sequential Huffman file keeps its own tables, each given the few codes
  // the changed coefficients need and it lacks, one pass over the coefficients; a
  // progressive one gets tables optimised for them) and the APPn and COM markers in their
  // order (Exif with its orientation, ICC profile, comments). A progressive
  // source gives a progressive file (the library's standard scan script), any other a
  // sequential one. changed_blocks, when given, lists (as indices into blocks()) every
  // block changed since the file was read: only those can need a Huffman code the file's
  // own tables lack, so only those are checked.
  void Write(const std::string& path, const std::vector<std::size_t>* changed_blocks = nullptr) const;

 private:
  struct State;
  explicit JpegCoefficients(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
  std::vector<std::int16_t*> blocks_;
};

}  // namespace murk
