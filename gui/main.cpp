#include "FrontEndStart.h"
#include "KeypanelMain.h"

int main(int argc, char* argv[])
{
    return runFrontEnd(argc, argv, "keypanel", runKeypanel);
}
