// The program's binding of the feedback to the analyser's DLL.
#pragma once

namespace ovra::dicutil {

// Registers the factory that loads Ovra13mp.dll from the install folder when the feedback first
// opens the analyser.
// Registering loads nothing: the utility starts and runs without the analyser installed, and
// only the feedback then reports that the re-conversion dictionary is not set up.
void UtRegisterMorphLibrary();

}  // namespace ovra::dicutil
