#pragma once

// The member card: the member bound to the bill, read fresh from the server, over the
// window that opened it. From it the cashier closes it, chooses another member or opens
// the member editor; a saved edit closes editor and card and goes to the opener.

#include "api/clientrecord.h"

#include <QJsonObject>
#include <QWidget>

class QLabel;
class QPushButton;

class ClientInfo : public QWidget
{
    Q_OBJECT
public:
    ClientInfo(const QString &clientId, QWidget *parent = nullptr);

    // Loads the member and fills the card.
    void InitUI(const QString &clientId);
    // The member as the card loaded it.
    const ClientRecord::Member &member() const { return m_member; }
    // Whether the query answered with the member.
    bool loaded() const { return m_loaded; }

signals:
    // The card was closed by its cross or a key.
    void confirmClientInfo();
    // The cashier asked to choose another member.
    void signal_rechose();
    // The member was edited: the editor's saved fields (ClientName, ClientCode, Rate...).
    void signal_updateClientInfo(QJsonObject member);

public slots:
    void on_pushButton_clicked();
    void on_btn_edit_clicked();
    void on_btn_rechose_clicked();
    void slot_deal(QJsonObject member);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void applyEditionColours();

    ClientRecord::Member m_member;
    bool m_loaded = false; // the query answered
    QWidget *m_mainForm = nullptr;
    QWidget *m_content = nullptr;
    QPushButton *m_close = nullptr;
};
