#pragma once
// The files a decode run reads: arguments in order, folders expanded recursively.

#include <iosfwd>
#include <string>
#include <vector>

namespace Barvik::Cli {

/// Expands folders among `arguments` into the images inside them (recognised by their first
/// bytes, in name order, recursively); files and "-" are kept as given. Folders that cannot be
/// read are named on `errors`; returns false when that happened.
bool expandInputs(const std::vector<std::string>& arguments, std::vector<std::string>& files, std::ostream& errors);

} // namespace Barvik::Cli
