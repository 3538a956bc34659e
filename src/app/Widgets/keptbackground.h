#pragma once

// The styled background of a panel with rounded corners, drawn from a picture of it kept
// instead of by the style sheet at every paint. The sale screen's input and amount panels
// lie under fields that change at every scan (the emptied barcode field, the amount due),
// and each repaint of such a field had the style lay the panel's whole rounded outline
// out again, as much as the field itself cost.
//
// The picture is the style's own drawing of the panel, made once for its size, state and
// palette. Of it only the pixels the style draws the same on any ground are used (inside
// the rounded edge, not its half-covered pixels): a repaint that lies wholly within them
// is copied from the picture, any other (a corner, a state of the panel not seen before)
// is the style's as it was.

#include <QImage>
#include <QObject>
#include <QRegion>

class QStyleOption;
class QWidget;

class KeptBackground : public QObject
{
    Q_OBJECT

public:
    // Draws the styled background of `panel` (a plain widget of the form, filled by no
    // palette brush of its own) from now on; the panel owns it.
    static KeptBackground *keep(QWidget *panel);

    // How often a repaint was copied from the picture and how often left to the style;
    // for the suite.
    int copied() const { return m_copied; }
    int drawnByStyle() const { return m_byStyle; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeptBackground(QWidget *panel);
    void paint(const QRegion &region);
    void takePicture(const QStyleOption &option);

    QWidget *m_panel;
    // The style's picture of the panel, and where it stands the same on any ground.
    QImage m_picture;
    QRegion m_steady;
    // What the picture was taken for (none yet: a null picture).
    int m_state = 0;
    qint64 m_palette = 0;
    int m_copied = 0;
    int m_byStyle = 0;
};
