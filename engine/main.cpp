// Murkweller: one verb per run over the murk library. Every failure ends the run with one
// line on stderr and exit status 1; a run that prints only the usage ends with 0.
// "Murkweller --session" serves verb requests from standard input instead (session.h).
#include "session.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utils/logger.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  // The engine reports its own failures; the library's log lines would only repeat them.
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
  const std::vector<std::string> args(argv, argv + argc);
  if (args.size() == 2 && args[1] == "--session") {
    // Every output of the session is in place and every answer sent: the process ends
    // without running the loaded libraries' clean-up, which only costs its caller time.
    const int status = murk::ServeSession(args[0]);
    std::fflush(nullptr);
    std::_Exit(status);
  }
  const murk::Outcome outcome = murk::RunCaught(args, std::cout);
  if (!outcome.message.empty()) {
    std::cout.flush();
    std::cerr << outcome.message << '\n';
  }
  return outcome.status;
}
