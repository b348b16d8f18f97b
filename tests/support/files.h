// Whole-file reads and writes, and a private folder for a test.
#pragma once

#include "temp_dir.h"
