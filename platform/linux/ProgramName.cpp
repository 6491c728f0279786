#include "ProgramName.h"

#include <cerrno>

const char* programShortName()
{
    return program_invocation_short_name;
}
