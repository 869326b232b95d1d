#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace sys {

// A failure at a file: what() reads "<file>: <problem>" so that the user sees which file
// is at fault. The table files', the copies' and the archives' errors are of this kind.
class FileError : public std::runtime_error {
public:
    FileError(const std::filesystem::path& file, const std::string& problem)
        : std::runtime_error(file.filename().string() + ": " + problem), file_(file),
          problem_(problem) {}

    const std::filesystem::path& file() const { return file_; }
    const std::string& problem() const { return problem_; }

private:
    std::filesystem::path file_;
    std::string problem_;
};

} // namespace sys
