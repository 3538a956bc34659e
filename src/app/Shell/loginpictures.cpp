#include "loginpictures.h"

#include <cstdint>

// The files made by the build's picture-pixels step, aligned for 32-bit pixels.
asm(".pushsection .rodata.cashier_login_pictures, \"a\", @progbits\n"
    ".balign 16\n"
    ".globl cashier_login_background\n"
    ".hidden cashier_login_background\n"
    "cashier_login_background:\n"
    ".incbin \"" CASHIER_LOGIN_BACKGROUND_PIXELS "\"\n"
    ".balign 16\n"
    ".globl cashier_login_chain_background\n"
    ".hidden cashier_login_chain_background\n"
    "cashier_login_chain_background:\n"
    ".incbin \"" CASHIER_LOGIN_CHAIN_BACKGROUND_PIXELS "\"\n"
    ".popsection\n");

extern "C" const uint32_t cashier_login_background[];
extern "C" const uint32_t cashier_login_chain_background[];

namespace {

QImage wrap(const uint32_t *pixels)
{
    // Built on the read-only data: nothing is copied until a caller writes, which none does.
    return QImage(reinterpret_cast<const uchar *>(pixels + 2), int(pixels[0]), int(pixels[1]),
                  int(pixels[0]) * 4, QImage::Format_RGB32);
}

} // namespace

namespace LoginPictures {

QImage background()
{
    return wrap(cashier_login_background);
}

QImage chainBackground()
{
    return wrap(cashier_login_chain_background);
}

} // namespace LoginPictures
