#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QUrl;

// What the guidance pages of the beginner wizard have in common: a white 680 x 360 page
// in the wizard's font, a picture on the left with a few lines of text beside it, and
// buttons that lead to the web.
class GuidancePage : public QWidget
{
    Q_OBJECT
protected:
    // The page's frame; `name` is the page's object name, which its style rules and the
    // tests look for.
    GuidancePage(const QString &name, QWidget *parent);

    // The look of the pages' text.
    static QString textLook();

    // A plain area on `parent` that holds other pieces of the page.
    static QWidget *addArea(QWidget *parent, const QString &name, const QRect &geometry);
    // A label without text whose look names the picture.
    static QLabel *addPicture(QWidget *parent, const QString &name, const QRect &geometry,
                              const QString &look);
    static QLabel *addText(QWidget *parent, const QString &name, const QRect &geometry,
                           const QString &text, const QString &look = textLook());
    // Text that wraps, from the top left of its place.
    static QLabel *addParagraph(QWidget *parent, const QString &name, const QRect &geometry,
                                const QString &text);

    // The grey strip along the foot of the page ("widget") with the button into the web
    // back office ("pb_toweb"), which it returns.
    QPushButton *addBackOfficeBar();

    // Opens `address` in the browser and minimises the window the wizard sits on, so that
    // the browser comes to the front over the sale window; the wizard stays open on it.
    void openInBrowser(const QUrl &address);
    void openBackOffice();
};
