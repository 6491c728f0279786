#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// A file name in the temporary folder, of this process alone, with no file
// there at the start and none left at the end.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& stem)
        : path((std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(getpid()) + ".syx")).string())
    {
        std::remove(path.c_str());
    }
    ~ScratchFile() { std::remove(path.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    std::string contents() const
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    const std::string path;
};
