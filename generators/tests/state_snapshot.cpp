#include "generators/tests/state_snapshot.h"

// Static initialisation runs before main, so before any generator is called.
const state_snapshot load_state = take_snapshot();
