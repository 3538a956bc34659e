#pragma once

#include "Prompter.h"

#include <QByteArray>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

// Answers every prompt from a script and records it; never blocks. Installs itself for
// its lifetime and puts back the prompter it found.
class ScriptedPrompter : public Prompter
{
public:
    struct Record
    {
        Prompter::Kind kind;
        int severity; // banners only; 0 otherwise
        QString text;
    };
    struct TipRecord
    {
        QString text;
        QString widgetName; // object name of the input it was shown beside
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;
    ScriptedPrompter(const ScriptedPrompter &) = delete;
    ScriptedPrompter &operator=(const ScriptedPrompter &) = delete;

    // Next answer of alert() or confirm(). Unscripted: alert 1, confirm the default.
    void answer(int value) { m_answers.enqueue(value); }
    // Next file, folder or text; an empty text reads as cancelled.
    void answerText(const QString &value) { m_texts.enqueue(value); }
    // Next non-modal dialog: once the caller has connected it, emit `signal` ("ok_sig",
    // "cancel_sig" or "close_sig") and close it. Unscripted dialogs are left alone.
    void answerNonModal(const char *signal) { m_nonModal.enqueue(QByteArray(signal)); }
    void setDefaultConfirm(int value) { m_defaultConfirm = value; }
    // Next alert or question: shown as the till shows it (our own modal dialog), and
    // `keys` runs once it is up, to answer it as the cashier would, by keys or clicks. A
    // dialog that `keys` leaves open is closed then, so that no test blocks on it.
    void answerOnScreen(std::function<void(QDialog *)> keys) { m_onScreen.enqueue(keys); }
    // The questions asked with their safe answer as the default (confirmSafe).
    const QStringList &safeQuestions() const { return m_safe; }
    // Banners are recorded and also shown, as the till shows them, for a test that looks
    // at them.
    void showBanners(bool on) { m_showBanners = on; }
    // The texts of the banners showing over `window`, top to bottom.
    static QStringList shownBanners(const QWidget &window);

    const QList<Record> &records() const { return m_records; }
    const QList<TipRecord> &tips() const { return m_tips; }
    // Whether any prompt or tip showed exactly `text`.
    bool saw(const QString &text) const;
    QStringList texts(Kind kind) const;
    // The first prompt of `kind` whose text holds `part`; empty when none did.
    QString textWith(Kind kind, const QString &part) const;
    // The latest prompt; a record with an empty text when there was none.
    Record last() const;
    void clear();

    int alert(const QString &text, QWidget *parent) override;
    int confirm(const QString &text, const QString &okText, const QString &cancelText,
                QWidget *parent) override;
    int confirmSafe(const QString &text, const QString &okText, const QString &cancelText,
                    QWidget *parent) override;
    void banner(int severity, const QString &text, QWidget *parent) override;
    void nonModal(Kind kind, const QString &text, QObject *dialog) override;
    void loading(const QString &text) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter,
                         QWidget *parent) override;
    QString existingDirectory(const QString &caption, const QString &dir, QWidget *parent) override;
    QString text(const QString &caption, const QString &label, const QString &value, bool *ok,
                 QWidget *parent) override;
    void tip(const QString &text, QWidget *widget) override;

private:
    QString nextText();
    int shownAndAnswered(const std::function<int()> &show);

    Prompter *m_previous = nullptr;
    QQueue<int> m_answers;
    QQueue<QString> m_texts;
    QQueue<QByteArray> m_nonModal;
    QQueue<std::function<void(QDialog *)>> m_onScreen;
    QStringList m_safe;
    int m_defaultConfirm = 1;
    bool m_showBanners = false;
    QList<Record> m_records;
    QList<TipRecord> m_tips;
};
