// The sample's common palette and stage files.
#include "data/common_palette.h"
#include "data/project_paths.h"
#include "sample.h"

namespace sample {

// The common palette holds the new definitions for now; the stage files follow.
bool WriteStages() {
  cCommonPalette palette;
  return palette.SaveFile(PathTable[kPathCommonPalette]) != 0;
}

}  // namespace sample
