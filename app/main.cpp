/*
 * Hands the whole run to runKestrix, whose result becomes the exit status.
 */
#include "shell/startup.h"

int main() { return kestrix::runKestrix(); }
