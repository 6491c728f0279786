# Writes a C++ source that holds the page's files as byte arrays, so that
# the program loads nothing from elsewhere. Run at build time with
#   -DOUTPUT=file.cpp -DPAGE_FILES="path|content type|source file@..."
set(arrays "")
set(rows "")
set(number 0)
string(REPLACE "@" ";" PAGE_FILES "${PAGE_FILES}")
foreach(entry IN LISTS PAGE_FILES)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 path)
  list(GET fields 1 type)
  list(GET fields 2 source)
  file(READ "${source}" bytes HEX)
  string(LENGTH "${bytes}" hexLength)
  math(EXPR length "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(APPEND arrays "const unsigned char file${number}[] = {${bytes}};\n")
  string(APPEND rows "    {\"${path}\", \"${type}\", {reinterpret_cast<const char*>(file${number}), ${length}}},\n")
  math(EXPR number "${number} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Made by EmbedPageFiles.cmake from web/page/; not to be edited.
#include \"PageFiles.h\"

namespace {

${arrays}
const PageFile pageFiles[] = {
${rows}};

} // namespace

const PageFile* findPageFile(const std::string& path)
{
    for (const PageFile& file : pageFiles) {
        if (path == file.path)
            return &file;
    }
    return nullptr;
}
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
