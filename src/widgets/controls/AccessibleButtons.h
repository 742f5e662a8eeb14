#pragma once
// Assistive technology presses a tool button as a hand does. Qt's own interface of a checkable
// button offers only a "Toggle" action that flips the button's state without a click, so a mode
// button pressed by a screen reader went down while its handler, bound to the click, never ran.
// The interface installed here clicks the button for its press and toggle actions, and opens the
// menu of a button that has one.
namespace ie {

// Installs the interface for every QToolButton made from now on (once per program).
void InstallToolButtonAccessibility();

}  // namespace ie
