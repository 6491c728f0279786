#include "FrontEndStart.h"
#include "KeysendMain.h"

int main(int argc, char* argv[])
{
    return runFrontEnd(argc, argv, "keysend", runKeysend);
}
