#pragma once

// Translates a Qt key code into the virtual-key code the keyboard handler
// works with: Escape is 27 and letter keys are their upper-case Latin letter.
// Letters typed with the Russian layout active are mapped back to the Latin
// letter on the same physical key, so "В" is D and "Г" is U. Returns 0 for
// keys without a code here.
int VirtualKeyFromQtKey(int qtKey);
