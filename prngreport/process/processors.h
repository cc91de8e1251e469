#pragma once

// The processors this process may run on (its affinity set), at least 1:
// what "as many jobs as processors" means everywhere in the report.
unsigned processors_available();
