#pragma once

namespace cake {

// Called by every durable write once its new file is in place (after the rename, or a removal).
// In a browser the files live in memory until the page copies them into its own lasting store,
// which this asks it to do; on a desktop the rename was already the last step, and it does
// nothing.
void durableWriteDone();

}  // namespace cake
