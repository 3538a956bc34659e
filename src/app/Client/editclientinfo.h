#pragma once

// The member editor, opened by the member card's "编辑" over the card: name, phone,
// birthday (solar or lunar), level and discount, and the card number and points of a
// member who has done no business yet. Saving posts the member and hands the saved
// fields on; the card's connections delete the editor (and after a save the card too).

#include "Client/clientrules.h"
#include "Client/clientstyle.h"
#include "api/clientrecord.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class ChooseClientRank;
class QLabel;
class QLineEdit;
class QPushButton;

class editclientinfo : public QWidget
{
    Q_OBJECT
public:
    // `parent` is the member card; `member` the card's member record.
    editclientinfo(QWidget *parent, const ClientRecord::Member &member);

    // Whether the member has done business, as the server says; true when it cannot say.
    bool judgeClientIdIsUse(const QString &clientId);

signals:
    // After a saved edit, once: the body that was saved.
    void signal_updateFinished(QJsonObject saved);
    // Left without saving.
    void signal_back();

public slots:
    void slot_calendar();
    void slot_level();
    void slot_save();
    void slot_updatalevel(QString *rankId, QString *rankName, QString *rate);
    void slot_back();
    void setDisabledIdText();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void init();
    void showBirthType();
    QString findRankId(const QString &rankName);
    void focusField(ClientRules::EditField field, bool selectAll);

    ClientRecord::Member m_member;
    QString m_clientId;
    QString m_code;
    QString m_rankId;
    QString m_rankName;
    Money m_balance;
    double m_points = 0;
    Rate m_rate = Rate::full();
    int m_birthType = 0;
    int m_wechat = 0;
    bool m_inUse = true;
    QPointer<ChooseClientRank> m_rankPicker;

    ClientStyle::FormPage m_page;
    QLineEdit *m_id = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_tel = nullptr;
    QLineEdit *m_month = nullptr;
    QLineEdit *m_day = nullptr;
    QLineEdit *m_disRate = nullptr;
    QLineEdit *m_balanceEdit = nullptr;
    QLineEdit *m_pointEdit = nullptr;
    QLabel *m_level = nullptr;
    QLabel *m_balanceTitle = nullptr;
    QLabel *m_wechatLabel = nullptr;
    QPushButton *m_birthTypeButton = nullptr;
    QWidget *m_balanceRow = nullptr;
};
