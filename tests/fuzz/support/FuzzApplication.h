#pragma once
// Targets whose readers build widgets, icons or dialogs need Qt's application object.

namespace fuzz {

// Creates the process's QApplication on the offscreen platform on the first call.
void EnsureApplication();

}  // namespace fuzz
