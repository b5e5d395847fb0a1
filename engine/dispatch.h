// The engine's command line: fixed console text, argument echo and dispatch to one verb.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace murk {

// The text printed before anything else on every run: the banner and the usage block.
extern const char* const kBannerAndUsage;

// Reads a decimal integer as strtol does with base 10 (leading blanks and one sign
// accepted, reading stops at the first non-digit, no digits give 0), clamped to the
// 32-bit signed range.
int ReadNumber(const std::string& word);

// Runs one command line: args[0] is the program path, args[1] the verb, the rest its
// arguments. Prints the fixed text, the echo and the separator to out, then runs the verb
// when args[1] names one and the word count fits. Returns the exit status (0). A verb that
// fails throws EngineError or the dependency's exception; so does a command line that
// names no verb (exact, case-sensitive) or a verb with the wrong number of words, after
// the fixed text and the echo, with nothing touched. No words after the program path only
// print the fixed text and the echo (status 0).
int Run(const std::vector<std::string>& args, std::ostream& out);

}  // namespace murk
