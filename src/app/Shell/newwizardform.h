#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class AfterSaleServiceForm;
class HelpCenterForm;
class InitAccountForm;
class ManageWebForm;
class MobileReportForm;
class QKeyEvent;
class QLabel;
class QPushButton;
class QuickLearningForm;

// The beginner's help ("新手帮助"): a shaded overlay on the sale window with six
// navigation buttons, each showing one guidance page below them. It deletes itself when
// closed (its close button or Escape) and hands the focus back to the sale screen.
class NewWizardForm : public QWidget
{
    Q_OBJECT
public:
    explicit NewWizardForm(QWidget *parent = nullptr);

    // The edition's style file of the wizard's title and navigation.
    static QString styleSheetPath();

signals:
    // The wizard has left the screen: the window beneath (the shortcut list at the first
    // login, else the sale screen) takes the keys back.
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void on_pb_nav_01_clicked();
    void on_pb_nav_02_clicked();
    void on_pb_nav_03_clicked();
    void on_pb_nav_04_clicked();
    void on_pb_nav_05_clicked();
    void on_pb_nav_06_clicked();
    void deleteLaterForm();
    void setNavIndex(int index);
    void on_pbclose_clicked();

private:
    void buildForm();
    void fitToParent();
    void selectPage(int index);
    // The look of the navigation button named `buttonName` in the current edition.
    QString navLook(const QString &buttonName, bool chosen) const;

    QWidget *mainForm = nullptr;
    QWidget *content_area = nullptr;
    QWidget *TitleWidget1 = nullptr;
    QLabel *TitleLabel = nullptr;
    QPushButton *pbclose = nullptr;
    QWidget *TitleWidget2 = nullptr;
    QWidget *horizontalLayoutWidget = nullptr;
    QPushButton *pb_nav_01 = nullptr;
    QPushButton *pb_nav_02 = nullptr;
    QPushButton *pb_nav_03 = nullptr;
    QPushButton *pb_nav_04 = nullptr;
    QPushButton *pb_nav_05 = nullptr;
    QPushButton *pb_nav_06 = nullptr;
    QWidget *wid_main = nullptr;

    QPointer<InitAccountForm> m_initAccountForm;
    QPointer<QuickLearningForm> m_quickLearningForm;
    QPointer<HelpCenterForm> m_helpCenterForm;
    QPointer<AfterSaleServiceForm> m_afterSaleServiceForm;
    QPointer<ManageWebForm> m_manageWebForm;
    QPointer<MobileReportForm> m_mobileReportForm;

    // The chain edition's not-chosen looks, for any navigation button: first and others.
    QString m_chainLeftLook;
    QString m_chainRightLook;
};
