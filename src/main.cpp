#include "host/run.h"

int main(int argc, char** argv) { host::run(argc, argv); }
