// The sample's common palette and stage files.
#include "sample.h"

namespace sample {

bool WriteStages() { return true; }

}  // namespace sample
