#pragma once

#include <QImage>

// The login window's background pictures, as pixels kept in the program's own file: the
// build decodes them once (tools/pictures), so the window's first picture neither waits
// for a JPEG decoder nor fills fresh memory with a decoded copy. The images share the
// program's read-only pages and are never written.
namespace LoginPictures {

// Single-store edition (resource/images/loginbg.jpg).
QImage background();
// Chain edition (resource/images/chain/loginAccount.jpg).
QImage chainBackground();

} // namespace LoginPictures
