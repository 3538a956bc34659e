#pragma once

// Every message box and modal question of the program goes through one prompter, so
// that tests answer them from a script instead of blocking on a dialog.

#include <QString>
#include <QStringList>

class QWidget;
class QObject;

class Prompter
{
public:
    enum Kind {
        Alert,        // modal message with one button
        Confirm,      // modal question
        Banner,       // transient message, never waits
        Alert4Class,  // non-modal alert the caller shows
        Confirm4Class,// non-modal question the caller shows
        Loading,      // busy overlay
        Message,      // a plain QMessageBox-style box
        OpenFile,     // file chooser
        Directory,    // folder chooser
        Text          // text input
    };

    virtual ~Prompter() = default;

    // Modal message; 1 when acknowledged.
    virtual int alert(const QString &text, QWidget *parent) = 0;
    // Modal question; 1 when the first (confirm) answer is taken, 0 otherwise.
    virtual int confirm(const QString &text, const QString &okText, const QString &cancelText,
                        QWidget *parent) = 0;
    // A question whose first answer moves money, ends a shift or acts for another
    // employee: the second answer, the safe one, is its default, so that a Return nobody
    // meant for it stops there. 1 when the first answer is taken, 0 otherwise.
    virtual int confirmSafe(const QString &text, const QString &okText, const QString &cancelText,
                            QWidget *parent)
    {
        return confirm(text, okText, cancelText, parent);
    }
    // Transient message; severity 1 success, 2 refusal or input problem, 3 failed request.
    virtual void banner(int severity, const QString &text, QWidget *parent) = 0;
    // A non-modal TamberlyAlert/TamberlyConfirm was made; `dialog` emits ok_sig(),
    // cancel_sig() and close_sig(). The default does nothing (the caller shows it).
    virtual void nonModal(Kind kind, const QString &text, QObject *dialog) = 0;
    // A busy overlay was made for `text`.
    virtual void loading(const QString &text) = 0;
    // File and folder choosers and a text question; an empty text means cancelled.
    virtual QString openFileName(const QString &caption, const QString &dir,
                                 const QString &filter, QWidget *parent) = 0;
    virtual QString existingDirectory(const QString &caption, const QString &dir,
                                      QWidget *parent) = 0;
    virtual QString text(const QString &caption, const QString &label, const QString &value,
                         bool *ok, QWidget *parent) = 0;
    // An input tip beside `widget` (a wrong entry); never waits.
    virtual void tip(const QString &text, QWidget *widget) = 0;

    // The prompter in force; the dialog prompter unless a test installed another.
    static Prompter *instance();
    // Installs `p` (not owned); nullptr restores the dialog prompter.
    static void install(Prompter *p);
};

// The prompter of the running program: our own dialogs.
class DialogPrompter : public Prompter
{
public:
    int alert(const QString &text, QWidget *parent) override;
    int confirm(const QString &text, const QString &okText, const QString &cancelText,
                QWidget *parent) override;
    int confirmSafe(const QString &text, const QString &okText, const QString &cancelText,
                    QWidget *parent) override;
    void banner(int severity, const QString &text, QWidget *parent) override;
    void nonModal(Kind, const QString &, QObject *) override {}
    void loading(const QString &) override {}
    QString openFileName(const QString &caption, const QString &dir, const QString &filter,
                         QWidget *parent) override;
    QString existingDirectory(const QString &caption, const QString &dir,
                              QWidget *parent) override;
    QString text(const QString &caption, const QString &label, const QString &value, bool *ok,
                 QWidget *parent) override;
    void tip(const QString &text, QWidget *widget) override;
};
