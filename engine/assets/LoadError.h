// A loading error: the file, the JSON path inside it and the reason. Loaders gather them in a
// list so that one pass reports every problem of a file.
#pragma once

#include <string>
#include <vector>

namespace Engine {

struct LoadError {
    std::string File;  ///< asset path or file name
    std::string Path;  ///< JSON path inside the file, e.g. children[1].components[0].Speed
    std::string Reason;
    std::string ToString() const {
        std::string s = File;
        if (!Path.empty()) s += ": " + Path;
        return s + ": " + Reason;
    }
};

using LoadErrors = std::vector<LoadError>;

}  // namespace Engine
