#include "AtomicFile.h"

#include <cstring>
#include <filesystem>

std::string createFolderFor(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code created;
    std::filesystem::create_directories(folder, created);
    if (created)
        return "cannot create the folder " + folder.string() + ": " + std::strerror(created.value());
    return {};
}
