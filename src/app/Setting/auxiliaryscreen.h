#pragma once

// The customer-display page of the settings window ("副屏设置"): whether a second screen
// is connected, what the display advertises (the pictures of a folder or one video), the
// chosen path with a small preview, and the stored choice (the merchant's adpath row).

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollBar;
class ClockTimer;
class adpic;

class auxiliaryscreen : public QWidget
{
    Q_OBJECT

public:
    explicit auxiliaryscreen(QWidget *parent = nullptr);
    ~auxiliaryscreen() override;

signals:
    // The current choice is to be shown on the customer display at once.
    void signal_ADchange();

public slots:
    void slot_FileDialog();
    void slot_PIC();
    void slot_MOV();
    void slot_preview();
    void slot_checkScreen();
    void slot_ScroolWidget(int value);
    // Stores the preset pictures as the choice for the next start; nothing on the page
    // calls it.
    void slot_ADdefault();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void buildForm();
    void showCurrentAD();
    void initConnect();
    void markPictures();
    void markVideo();
    void showVideoStill();
    void store(int type, const QString &path);

    QPointer<adpic> previewAD;
    int chosenType = 0;
    ClockTimer *screenTimer = nullptr;
    QString picDir;
    QString movFile;
    QString picChosenStyle;
    QString picNotChosenStyle;
    QString movChosenStyle;
    QString movNotChosenStyle;

    QWidget *background = nullptr;
    QLabel *connectText = nullptr;
    QWidget *picRadio = nullptr;
    QPushButton *picchose = nullptr;
    QWidget *movRadio = nullptr;
    QPushButton *movchose = nullptr;
    QLabel *path = nullptr;
    QWidget *previewWidget = nullptr;
    QPushButton *B_preview = nullptr;
    QLabel *tip = nullptr;
    QScrollBar *verticalScrollBar = nullptr;
};
