#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The frame shared by the till's message dialogs: a title band in the edition colour
// with a close cross, the message, and a row of buttons. Frameless, so the band is the
// handle for moving them. They delete themselves once closed: a non-modal one needs no
// owner, and exec() on one made with new is safe.
//
// Every way out emits exactly one of ok_sig(), cancel_sig() or close_sig(); callers
// connect them by name ("ok_sig()"). A scanner's Return answers none of them (ScanGuard).
class TamberlyDialog : public QDialog
{
    Q_OBJECT
public:
    QString message() const;

    // The edition's primary colour (Theme).
    static QColor editionColour();

signals:
    void ok_sig();
    void cancel_sig();
    void close_sig();

protected:
    enum class Answer
    {
        Ok,
        Cancel
    };

    TamberlyDialog(const QString &objectName, const QString &text, QWidget *parent);

    QPushButton *addButton(const QString &objectName, const QString &caption, bool primary);

    void answerOk();
    void answerCancel();
    void answerClose();
    // What Return and Enter answer: ok unless a question says otherwise.
    void setDefaultAnswer(Answer answer) { m_defaultAnswer = answer; }

    // Closing by the window system or reject() counts as the close cross.
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int fittingWidth() const;
    void fitHeight();

    QWidget *m_titleBand = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_msgLabel = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QVBoxLayout *m_root = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_answered = false;
    Answer m_defaultAnswer = Answer::Ok;
};

// A message with one OK button.
class TamberlyAlert : public TamberlyDialog
{
    Q_OBJECT
public:
    explicit TamberlyAlert(const QString &text = QString(), QWidget *parent = nullptr);
};
