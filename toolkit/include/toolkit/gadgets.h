// Every gadget class of the toolkit, for code that builds windows.
#pragma once

#include "toolkit/button.h"
#include "toolkit/cycle.h"
#include "toolkit/gauge.h"
#include "toolkit/group.h"
#include "toolkit/popasl.h"
#include "toolkit/popobject.h"
#include "toolkit/slider.h"
#include "toolkit/string_field.h"
#include "toolkit/text.h"
