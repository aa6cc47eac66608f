// VEXODRV: the launcher in a window.
#include "launcher/vexodrv.h"
#include "platform/main_sdl.h"

int main(int argc, char** argv) { return platform::run_with_sdl(argc, argv, "VEXO", vexodrv_main); }
