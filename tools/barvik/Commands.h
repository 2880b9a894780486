#pragma once
// The subcommands of the barvik tool. Each returns the process exit status:
// 0 success, 1 nothing found, 2 usage error or unreadable input.

namespace Barvik::Cli {

int runDecode(int argc, char** argv);
int runEncode(int argc, char** argv);

} // namespace Barvik::Cli
