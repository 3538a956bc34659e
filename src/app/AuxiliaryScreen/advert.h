#pragma once

// The advert of the customer display for the stored advertising source.

#include <QString>

class QWidget;

namespace Advert {

// The folder of the preset pictures, HomeDir/AD/pic.
QString presetFolder();

// Puts the preset pictures installed beside the program (or those of `from`) into
// HomeDir/AD/pic. Each preset is copied until one copy has succeeded, which the folder
// records: a copy that failed (a full disk) is tried again at the next start, while a
// picture the shop removed after it was copied stays removed.
void installPresets(const QString &from = QString());

// A new advert over the whole of `display`, made from DisplayAdvert::current() (the
// pictures of its folder or its video file): an adpic or an admov.
// The caller owns it (it is a child of `display`) and shows it.
QWidget *make(QWidget *display);

} // namespace Advert
