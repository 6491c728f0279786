#include "ProgramArguments.h"

// Linux hands the bytes over as they were given, UTF-8 in a UTF-8 locale.
ProgramArguments::ProgramArguments(int argc, char** argv)
    : texts_(argv, argv + argc)
{
    for (std::string& text : texts_)
        pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
}
