#pragma once

// The ESC/POS bytes a receipt printer is sent: commands, text and raster pictures.

#include <QByteArray>
#include <QString>

class QImage;

namespace EscPos {

// What the print thread asks a printer for, one at a time.
enum Action
{
    Text = 1,
    Image = 2,
    Cut = 3,
    Drawer = 4
};

QByteArray initialize();   // 1B 40
QByteArray openingBytes(); // 0D 1B 40: a USB printer, once after opening it
QByteArray cut();          // 1D 56 41 00
QByteArray drawerPulse();  // 1B 70 00 3C FF: pin 2, 60 on, 255 off

// Text in the printer's encoding (GBK), style bytes included.
QByteArray text(const QString &text);

// A picture in bands of 24 dots: line spacing 0 and centring, then height / 24 + 1 bands
// (a height that is a multiple of 24 ends with a blank band), each 1B 2A 21 nL nH, 3
// bytes a column (top dot in the high bit) and 0A. A dot is black when the red of its
// grey level is 200 or less.
QByteArray raster(const QImage &image);
// The same for a picture file; a file that is missing or unreadable gives one empty band.
// A picture wider than `maxDots` (when given) is scaled down to that width first: the
// printer would cut it off or feed it out line by line.
QByteArray rasterFile(const QString &path, int maxDots = 0);
// The dots of a printed line: 384 on 58 mm paper, 576 on 80 mm.
int paperDots(int paper);

// What follows the initialise command for one action on a USB or parallel printer, and
// all a print queue gets: the text, the picture of the file the argument names, the cut
// or the drawer pulse (any other action).
QByteArray actionBytes(int action, const QString &argument, int maxDots = 0);

} // namespace EscPos
