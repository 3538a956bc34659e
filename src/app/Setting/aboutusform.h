#pragma once

// The about page of the settings window: the program's logo, title and version, our
// service line, and "更新版本", which asks the server for a newer version and offers it
// with the update dialog the login window uses too.

#include <QWidget>

class GetVersionLogic;
struct AppVersion;
class QPushButton;

class AboutUsForm : public QWidget
{
    Q_OBJECT

public:
    explicit AboutUsForm(QWidget *parent = nullptr);
    ~AboutUsForm() override;

public slots:
    void on_pbVersionUpdate_clicked();
    void checkVersionResult(const AppVersion &version);

private:
    void buildForm();

    GetVersionLogic *m_versionLogic = nullptr;
    QPushButton *pbVersionUpdate = nullptr;
};
