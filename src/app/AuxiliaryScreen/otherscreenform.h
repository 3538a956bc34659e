#pragma once

// The customer display on the second screen, kept minimal until the display's own
// windows are built: a frameless window that shows an advert while no bill is on, and
// under which the sale screen opens the bill view (SaleInfo). The advert is the slideshow
// of the configured folder or the configured video.

#include <QPointer>
#include <QWidget>

class QTimer;

class OtherScreenForm : public QWidget
{
    Q_OBJECT

public:
    explicit OtherScreenForm(QWidget *parent = nullptr);

    // Read and written by the sale screen.
    bool isPlayingAD = false;    // an advert is on
    bool isShowSaleInfo = false; // the bill view covers the display
    QTimer *adTimer = nullptr;   // single shot: its time-out starts the adverts

public slots:
    // Removes the current advert and starts the one of the configured source.
    void startAD();
    // Removes the current advert.
    void stopAD();

private:
    QPointer<QWidget> m_advert;
};
