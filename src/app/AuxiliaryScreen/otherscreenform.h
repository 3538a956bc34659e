#pragma once

// The customer display on the second screen: a welcome panel with the shop's logo and
// name, after 10 s of it the advert (the pictures of a folder or a video), and over both
// the bill view (SaleInfo) that the sale screen puts in while it has something to show.
// It never takes the keyboard: the cashier's scans stay with the sale screen.

#include <QPointer>
#include <QWidget>

class QLabel;
class ClockTimer;
class adpic;
class admov;

class OtherScreenForm : public QWidget
{
    Q_OBJECT

public:
    // Fills the available area of the second screen.
    explicit OtherScreenForm(QWidget *parent = nullptr);
    ~OtherScreenForm() override;

    // The shop logo's file beside the program; the default picture stands in when missing.
    static QString logoPath();

    // Read and written by the sale screen.
    bool isPlayingAD = false;     // an advert is on
    bool isSaleInfoShown = false; // the bill view covers the display
    ClockTimer *adTimer = nullptr; // the welcome's 10 s; its time-out starts the advert

    // Removes the current advert and makes one from the current advertising source.
    void startAD();
    // Removes the current advert.
    void stopAD();

public slots:
    void slot_playAD();

private:
    QWidget *panel = nullptr;
    QLabel *LOGO = nullptr;
    QLabel *shopName = nullptr;
    QPointer<adpic> picAD;
    QPointer<admov> movAD;
};
