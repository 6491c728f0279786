#pragma once

#include <string>
#include <string_view>

// The page's own files, compiled into the program from web/page/.
struct PageFile {
    const char* path; // as the browser asks for it, "/" for the page
    const char* contentType; // a text type, without its charset
    std::string_view content;
};

// The file served at path, or nullptr.
const PageFile* findPageFile(const std::string& path);
