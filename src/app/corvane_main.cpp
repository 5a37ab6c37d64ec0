// corvane: the desktop app. `corvane [--automation]`
#include "lib/shell/run.h"

int main(int argc, char** argv) { corvane::run(argc, argv); }
