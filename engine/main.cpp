// Murkweller: one verb per run over the murk library. Every failure ends the run with one
// line on stderr and exit status 1; a run that prints only the usage ends with 0.
#include "dispatch.h"
#include "picture_io.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utils/logger.hpp>

#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace {

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int Report(const std::string& line) {
  std::cout.flush();
  std::cerr << line << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The engine reports its own failures; the library's log lines would only repeat them.
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
  const std::vector<std::string> args(argv, argv + argc);
  try {
    return murk::Run(args, std::cout);
  } catch (const murk::EngineError& e) {
    return Report(e.what());
  } catch (const cv::Exception& e) {
    return Report("Murkweller: picture library error: " + OneLine(e.err) + " (in " + e.func + ")");
  } catch (const std::bad_alloc&) {
    return Report("Murkweller: out of memory");
  } catch (const std::exception& e) {
    return Report("Murkweller: " + OneLine(e.what()));
  } catch (...) {
    return Report("Murkweller: unexpected failure");
  }
}
