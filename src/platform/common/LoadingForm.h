#pragma once

#include <QWidget>

class ClockTimer;

// A busy overlay: a box with a turning spinner and a text. With a parent it covers the
// whole parent (and follows its size), dimming it and taking its clicks; without one it
// is a small frameless box centred over the active window. The caller shows and deletes
// it; the spinner only turns while it is visible.
class LoadingForm : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingForm(const QString &text = QString(), QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect boxRect() const;

    QString m_text;
    ClockTimer *m_timer = nullptr;
    int m_step = 0;
};
