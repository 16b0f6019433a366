#include "AppLook.h"
#include "wMain.h"

int main(int argc, char** argv) {
  ApplyAppLook();
  wMain app(argc, argv);
  return app.Run();
}
