// The desktop program.

#include "config/embedded_assets.h"
#include "platform/linux/desktop_main.h"

int main(int argc, char** argv) {
  return dw::desktop::desktop_main(argc, argv, dw::embedded_assets());
}
