#pragma once

// The frame of the small pop-ups that stand in for windows not built yet (the member
// picker and card, the member top-up, the product picker): a dimmed cover over the
// opener with a white box centred on it, whose title bar in the edition colour holds the
// title and the close button "pb_close". The pop-up fills the layout below the bar.

#include <QSize>
#include <QString>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

struct PopupFrame
{
    QWidget *box = nullptr;
    QVBoxLayout *layout = nullptr; // the box's layout; the title bar is its first row
    QPushButton *close = nullptr;

    // `cover` is the pop-up itself, already named: it covers its parent in `dim`. The
    // box and its title get the object names given; `boxStyle` adds the pop-up's own
    // style rules, with "%1" standing for the edition colour.
    static PopupFrame build(QWidget *cover, const QString &boxName, const QString &titleName,
                            const QString &title, const QSize &size, const QString &boxStyle,
                            const QString &dim = QStringLiteral("rgba(0,0,0,0.6)"),
                            int bottomMargin = 16);
    // A stand-in whose function is not open yet: the frame with `title` ("pendingBox",
    // "pendingTitle") and, unless `withNote` is false, the note "功能暂未开放"
    // ("pendingNote") below the bar; `boxStyle` as for build().
    static PopupFrame pending(QWidget *cover, const QString &title,
                              const QSize &size = QSize(460, 260), bool withNote = true,
                              const QString &boxStyle = QString());
    // Closes a pop-up: the opener's "scanBarcode" gets the focus back and the pop-up is
    // deleted later.
    static void closeOver(QWidget *popup);
};

// A window of a part of the program still to come: the pending frame over its opener,
// closed by its close button or Escape. The stand-ins derive from it with their own
// signals, so that the sale screen connects them as it will connect the real windows.
class PendingPopup : public QWidget
{
    Q_OBJECT

public:
    PendingPopup(const QString &name, const QString &title, QWidget *parent,
                 const QSize &size = QSize(460, 260), bool withNote = true,
                 const QString &boxStyle = QString());

public slots:
    virtual void on_btnback_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

    PopupFrame frame;
};
