#pragma once
// The cancellable progress window of the mass change and the group linking is the program's one
// progress window of long runs.
#include "core/ui/run_progress.h"
