// The velk-host script language: entry points for the command-line host.
#pragma once

#include <iosfwd>
#include <string>

namespace velk_host::cli {

// Runs a script, one statement per line, showing values, errors and the
// module's console output on out in order.  With interactive, a prompt is
// written before each line.  sourceName names the input for the caller
// ("-" for standard input); transcripts do not show it.  The module must be
// loaded and the current VVM initialized (see startHost).  Returns 0 when
// every statement ran without error, 1 otherwise; the script always goes on
// after an error.
int runScript(std::istream& in, std::ostream& out, std::string const& sourceName, bool interactive);

// Loads the module and initializes the module in the current VVM (VVM 1 at
// start).  Throws what the runtime throws.
void startHost(std::string const& modulePath);

// The language summary that --help shows after the usage lines.
char const* languageHelp();

}  // namespace velk_host::cli
