// The process entry: the runtime starts the program as Windows would.
#include "app/app.h"
#include "platform/runtime.h"
#include "res/resources.h"

int main() {
    RegisterResources();
    return platform::run_program(WinMain);
}
