// _KADU: the setup console in a window.
#include "console/main_menu.h"
#include "platform/main_sdl.h"

int main(int argc, char** argv) { return platform::run_with_sdl(argc, argv, "VEXO console", kadu_main); }
