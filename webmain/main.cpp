#include "FrontEndStart.h"
#include "KeywebMain.h"

int main(int argc, char* argv[])
{
    return runFrontEnd(argc, argv, "keyweb", runKeyweb);
}
