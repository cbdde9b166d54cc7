// The process entry: the runtime starts the program as Windows would.
#include "app/app.h"
#include "platform/runtime.h"

int main() { return platform::run_program(WinMain); }
