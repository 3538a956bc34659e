#pragma once

// The program's compiled-in resources (pictures, style sheets, templates, Qt's Chinese
// strings) live in a static library: whoever uses them calls this once.
void initAppResources();
// Maps the font names the style sheets use to the installed CJK font.
void installFontSubstitutions();
