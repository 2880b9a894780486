/*
 * Turns decode arguments into a file list. Plain arguments and "-" pass through in order, and each
 * folder becomes the images found under it, sorted. A failed folder walk is reported and makes the
 * result false, keeping what was found.
 */
#include "InputFiles.h"

#include "ImageIO.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace Barvik::Cli {

bool expandInputs(const std::vector<std::string>& arguments, std::vector<std::string>& files, std::ostream& errors)
{
    namespace fs = std::filesystem;
    bool complete = true;
    for (const std::string& argument : arguments) {
        std::error_code error;
        // If the type check fails, the argument passes on as a file.
        if (argument == "-" || !fs::is_directory(argument, error)) {
            files.push_back(argument);
            continue;
        }
        std::vector<std::string> found;
        fs::recursive_directory_iterator it(argument, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            std::error_code typeError;
            if (it->is_regular_file(typeError) && ImageIO::looksLikeImage(it->path().string()))
                found.push_back(it->path().string());
        }
        if (error) {
            errors << "barvik decode: " << argument << ": " << error.message() << "\n";
            complete = false;
        }
        // Sorted per folder, so argument order is kept.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return complete;
}

} // namespace Barvik::Cli
