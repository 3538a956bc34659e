#pragma once

#include <QList>
#include <QSignalMapper>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The touch keypad of the sale and return screens: a dimmed layer over the whole owner
// window with a panel holding an entry, twelve typing keys, confirm and cancel, and the
// shop's "open the keypad by default" switch. The owner decides what the entered text
// means; the keypad only hands it over with inputMessage().
class NumberKeyboard : public QWidget
{
    Q_OBJECT

public:
    // Built as a hidden child of `parent`, covering it.
    explicit NumberKeyboard(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Covers `owner` again after it changed its size.
    void resizeToParent(QWidget *owner);

    // The edition's sheet for the title, entry and buttons. A sheet that cannot be read
    // means a broken installation: the cashier is told and the program ends (through
    // endProgram) before any bill exists; the text is then empty.
    static QString loadEditionStyleSheet(const QString &path);
    static QString editionStyleSheetPath();
    // How the program ends on a broken installation; QCoreApplication::quit unless a
    // test stands in its own.
    static std::function<void()> endProgram;

signals:
    // The entry at the moment of confirming, possibly empty.
    void inputMessage(const QString &text);

public slots:
    void buttonPressed(QWidget *key);
    void buttonReleased(QWidget *key);
    // Cancel: the owner's scan field gets the focus back and the entry is dropped.
    void on_pushButton_clicked();
    // Saves the switch on the server.
    void on_openBoard_clicked();
    void on_Number_confirm_clicked();
    // The switch's first look, from the shop's configuration.
    void setDefaultButton();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void placePanel(int width, int height, int panelHeight);
    void showSwitch(bool on);

    QWidget *mainForm = nullptr;
    QWidget *mainWidget = nullptr;
    QLabel *numberKeyBoardTitle = nullptr;
    QPushButton *closeButton = nullptr; // object name "close"
    QLineEdit *NumberLineEdit = nullptr;
    QPushButton *openBoard = nullptr;
    QPushButton *btn_cancel = nullptr;
    QPushButton *Number_confirm = nullptr;
    QList<QPushButton *> keyButtons;
    QSignalMapper pressedMapper;
    QSignalMapper releasedMapper;
    bool isDefaultOpen = true;
};
