#pragma once

#include <QWidget>

// The transient message of Common::banner: a rounded strip at the top centre of a
// window with a mark in the colour of its severity (1 success green, 2 refusal orange,
// 3 failure red). Once shown it stays about 2.5 s, fades, and deletes itself, so it must
// be made with new. It never takes the focus or a click.
class BannerWidget : public QWidget
{
    Q_OBJECT
public:
    // `parent` is the window the strip lies over; without one the strip is a small
    // window at the top of the primary screen.
    BannerWidget(int severity, const QString &text, QWidget *parent = nullptr);

    // Shows a banner over the window of `anchor` (or the active window), replacing the
    // one still showing there.
    static BannerWidget *popup(int severity, const QString &text, QWidget *anchor);

    static QColor severityColour(int severity);

    int severity() const { return m_severity; }
    QString text() const { return m_text; }

    static constexpr int LifetimeMs = 2500;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layoutStrip();
    void fadeOut();

    int m_severity;
    QString m_text;
    QRect m_textRect;
    bool m_started = false;
};
