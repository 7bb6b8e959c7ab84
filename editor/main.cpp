// The program: the framework's entry point with the program's own singletons. The application
// object and the MIDI client join the hooks as they arrive; until then the framework's plain
// application object runs, without windows.

#include "framework/AppMain.h"

int main(int argc, char** argv)
{
    return AppMain(argc, argv, LAppLayerHooks());
}
