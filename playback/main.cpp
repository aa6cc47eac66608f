// _MOLVERN: the playback program in a window.
#include "platform/main_sdl.h"
#include "playback/molvern.h"

int main(int argc, char** argv) { return platform::run_with_sdl(argc, argv, "VEXO playback", molvern_main); }
