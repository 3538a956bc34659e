/*
 * Switches the advert between pictures and video; each choose call sets the kind and its path
 * together and empties the other path, leaving no stale one.
 */
#include "settings/displayadvert.h"

DisplayAdvert &DisplayAdvert::current()
{
    static DisplayAdvert advert;
    return advert;
}

DisplayAdvert::Kind DisplayAdvert::storedKind(const QString &value)
{
    return value == QLatin1String("1") ? Pictures : Video;
}

void DisplayAdvert::choosePictures(const QString &folder)
{
    kind = Pictures;
    pictureFolder = folder;
    videoFile.clear();
}

void DisplayAdvert::chooseVideo(const QString &file)
{
    kind = Video;
    videoFile = file;
    pictureFolder.clear();
}
