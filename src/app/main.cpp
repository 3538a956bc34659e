#include "AppResources.h"
#include "AppProperty.h"
#include "Logger.h"
#include "ActionURL.h"
#include "os/SingleInstance.h"

#include <QApplication>
#include <QLabel>
#include <QNetworkCookieJar>
#include <QTranslator>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cashier"));
    initAppResources();
    AppProperty::loadSettings();

    QTranslator qtChinese;
    if (qtChinese.load(QStringLiteral(":/trans/resource/trans/qt_zh_CN.qm")))
        QApplication::installTranslator(&qtChinese);

    SingleInstance instance(AppProperty::SharedMemoryKey);
    if (!instance.acquire())
        return 0;

    qInstallMessageHandler(Logger::outputMessage);
    Logger::setEcho(qEnvironmentVariableIsSet("CASHIER_LOG_ECHO"));
    installFontSubstitutions();
    AppProperty::CookieJar = new QNetworkCookieJar();

    // The login window comes with the application shell; until then the till shows
    // where it stands.
    QWidget start;
    start.setWindowTitle(AppProperty::AppTitle);
    auto *layout = new QVBoxLayout(&start);
    auto *label = new QLabel(QStringLiteral("栎舟收银台\n服务器: %1").arg(ActionURL::URL_API_HOST), &start);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    start.resize(480, 240);
    start.show();
    return app.exec();
}
