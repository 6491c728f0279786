#include "ProgramName.h"

#include <cerrno>

const char* programShortName()
{
    return program_invocation_short_name;
}

std::string programNameIn(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
