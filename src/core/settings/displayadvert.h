#pragma once

// What the customer display shows when no bill is on it: the pictures of a folder or a
// video file. The shop's choice is kept per merchant in the local system database (an
// "adpath" row: value 1 pictures, anything else a video; content the path); the till
// works with DisplayAdvert::current(), set when the sale screen starts and by the
// customer display's settings page.

#include "settings/currentscope.h"

#include <QString>

struct DisplayAdvert
{
    // As the stored row's value gives it.
    enum Kind
    {
        Pictures = 1,
        Video = 2
    };

    Kind kind = Pictures;
    QString pictureFolder;
    QString videoFile;

    static DisplayAdvert &current();
    using Scope = CurrentScope<DisplayAdvert>;

    // The kind a stored row's value stands for: "1" pictures, any other text a video.
    static Kind storedKind(const QString &value);

    bool showsPictures() const { return kind == Pictures; }
    // The folder or the file of the kind shown.
    QString source() const { return showsPictures() ? pictureFolder : videoFile; }

    // Shows the pictures of `folder` (or the video `file`) and forgets the other choice.
    void choosePictures(const QString &folder);
    void chooseVideo(const QString &file);
};
