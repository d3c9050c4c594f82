// Brawnlane: a runner with a barbell on its shoulders.
#include "src/GameBoot.h"

int main(int argc, char** argv) {
    return Brawnlane::RunGame(argc, argv);
}
