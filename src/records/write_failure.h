#pragma once
#include "records/office.h"

namespace quillory {

// "Unable to write file - disk may be full or write-protected" in white on red on row 23,
// until a key or a click; then the notice is blanked.
void showWriteFailure(Office& game);

}  // namespace quillory
