// A payload for the engine's writers, given as bytes in a test: the engine reads payloads
// only from files, so the bytes go into a temporary file, which is gone from its folder
// once the stream has it open.
#pragma once

#include "bin.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace test_shared {

inline murk::PayloadStream PayloadOf(const std::vector<std::uint8_t>& bytes) {
  static int made = 0;
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("murk-payload-" + std::to_string(getpid()) + "-" + std::to_string(++made));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  murk::PayloadStream stream = murk::PayloadStream::Open(path.string());
  std::filesystem::remove(path);
  return stream;
}

}  // namespace test_shared
