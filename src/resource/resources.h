#pragma once

// The program's compiled-in resources (pictures, style sheets, templates, Qt's Chinese
// strings) live in a static library of their own: whoever uses them calls this once.
void initAppResources();
