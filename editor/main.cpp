// The program: the framework's entry point with the program's own singletons, the MIDI client
// "TavrixSet" and the application object.

#include "editor/CTXsApp.h"
#include "framework/AppMain.h"
#include "simulator/CMidiClient.h"

#include <new>

namespace {

void MakeMidiClient()
{
    new (std::nothrow) CMidiClient("TavrixSet");
}

void DeleteMidiClient()
{
    delete gMidiClient;
}

LApplication* MakeApplication()
{
    return new (std::nothrow) CTXsApp();
}

}  // namespace

int main(int argc, char** argv)
{
    LAppLayerHooks hooks;
    hooks.mMakeMidiClient = &MakeMidiClient;
    hooks.mDeleteMidiClient = &DeleteMidiClient;
    hooks.mMakeApplication = &MakeApplication;
    return AppMain(argc, argv, hooks);
}
