// tools/cjpeg: the front that gives the installed cjpeg "-scale M/N".
#include "front.h"
#include "front_main.h"

int main(int argc, char **argv) { return front_support::runFrontMain("cjpeg", argc, argv, cjpeg_front::runFront); }
