// tools/jpegtran: the front that lets the installed jpegtran transform a file
// in place without risk to the picture.
#include "front.h"
#include "front_main.h"

int main(int argc, char **argv) {
    return front_support::runFrontMain("jpegtran", argc, argv, jpegtran_front::runFront);
}
