#pragma once
// What screen readers and desktop automation are told about our controls where the toolkit's own
// answers mislead: a combo box is announced by its label (on Linux the toolkit announces its
// current value instead), and the rows of a list that is not on screen (a combo's closed drop
// list, a list in a hidden panel) do not say they are showing.

namespace frame {

// Puts our accessible interfaces ahead of the toolkit's. Needs the application object (the
// toolkit installs its own when that is built); calling it again does nothing.
void InstallaAccessibilita();

}  // namespace frame
