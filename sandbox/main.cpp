// The engine's sandbox program.
#include "sandbox/Sandbox.h"

int main(int argc, char** argv) {
    return Sandbox::RunSandbox(argc, argv);
}
