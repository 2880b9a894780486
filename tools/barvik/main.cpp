// barvik: decode barcodes from image files, or encode a text into a symbol.

#include "Commands.h"

#include <cstring>
#include <iostream>

namespace {

void printUsage(std::ostream& out)
{
    out << "usage: barvik decode [options] FILE...\n"
           "       barvik encode --format FORMAT [options] TEXT\n"
           "       barvik --version\n"
           "Run 'barvik decode --help' or 'barvik encode --help' for the options.\n";
}

} // namespace

int main(int argc, char** argv)
{
    // A missing command prints usage to standard error and returns 2, the same status as an
    // unknown command; --help and --version return 0.
    if (argc < 2) {
        printUsage(std::cerr);
        return 2;
    }
    // The subcommand gets argv shifted by one, so "barvik decode a.png" passes {"decode", "a.png"}
    // with a count of 2, and the command name sits in its argv[0].
    if (std::strcmp(argv[1], "decode") == 0)
        return Barvik::Cli::runDecode(argc - 1, argv + 1);
    if (std::strcmp(argv[1], "encode") == 0)
        return Barvik::Cli::runEncode(argc - 1, argv + 1);
    if (std::strcmp(argv[1], "--version") == 0) {
        std::cout << "barvik " << BARVIK_VERSION << "\n";
        return 0;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printUsage(std::cout);
        return 0;
    }
    std::cerr << "barvik: unknown command '" << argv[1] << "'\n";
    printUsage(std::cerr);
    return 2;
}
