#pragma once

#include "clock.h"

#include <QPointer>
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
    // ones still showing there; only the one shown just before it, within PairMs, stays,
    // above the new one, so that a failure and its reason are read together.
    static BannerWidget *popup(int severity, const QString &text, QWidget *anchor);

    static QColor severityColour(int severity);

    int severity() const { return m_severity; }
    QString text() const { return m_text; }

    // The strip it lies under, when it came right after that one.
    BannerWidget *above() const { return m_above; }
    qint64 shownForMs() const { return Clock::ticks() - m_shownAt; }

    static constexpr int LifetimeMs = 2500;
    static constexpr int PairMs = 1000;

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
    QPointer<BannerWidget> m_above;
    qint64 m_shownAt = 0;
    quint64 m_order = 0; // later banners have higher numbers
};
