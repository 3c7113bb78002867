// One run of kestrel-cli: the owner of the command line, or each owner of
// an --input file in turn, listed or downloaded with one engine.
#pragma once

#include "cli/cli_options.h"

namespace kestrel {

// Runs what `options` ask for and returns the exit status.
int RunCli(const CliOptions &options);

} // namespace kestrel
