#include "AppProperty.h"
#include "AuxiliaryScreen/advert.h"
#include "Logger.h"
#include "Shell/AppResources.h"
#include "Shell/LoginForm.h"
#include "Shell/appwindows.h"
#include "Shell/startup.h"
#include "Shell/systemtray.h"
#include "Widgets/keyboard.h"
#include "os/CrashHandler.h"
#include "os/Restart.h"
#include "os/SingleInstance.h"

#include <QApplication>
#include <QTextStream>
#include <QTranslator>
#include <QtDebug>

#include <new>

int main(int argc, char *argv[])
{
    Startup::shareOneHeap();
    try {
        if (Startup::platformMayBeX11(argc, argv))
            Startup::turnOffGlIntegration();
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("cashier"));
        initAppResources();
        FontSubstitutions fonts;
        fonts.prepare();
        // The process keeps the UTF-8 locale; GBK is used explicitly where bytes leave in it.
        QTranslator qtChinese;
        qtChinese.load(QStringLiteral(":/trans/resource/trans/qt_zh_CN.qm"));
        QApplication::installTranslator(&qtChinese);
        QTextStream(stdout) << QStringLiteral("开始启动！") << Qt::endl;

        AppProperty::loadSettings();
        // A restarting predecessor may still hold the lock for a moment; a second copy
        // started by hand ends quietly.
        SingleInstance instance(AppProperty::SharedMemoryKey);
        if (!instance.acquire(AppProperty::InstanceWaitMs))
            return 0;
        Restart::setBeforeStart([&instance] { instance.release(); });

        qInstallMessageHandler(Logger::outputMessage);
        Logger::setEcho(qEnvironmentVariableIsSet("CASHIER_LOG_ECHO"));
        Startup::installCrashHandler();
        // Read while the fonts are still being listed; no text is laid out before `install`.
        const LoginForm::Start loginStart = LoginForm::readStart();
        fonts.install();

        if (!Startup::recordCrashAndAsk(CrashHandler::parseArguments(QApplication::arguments())))
            return 0;

        auto *login = new LoginForm(0, loginStart);
        Windows::setLogin(login);
        auto *keyboard = new KeyBoard(login);
        KeyBoard::setShared(keyboard);
        login->adoptKeyboard(keyboard);
        login->show();
        // Neither is part of the login window's first picture: the customer display's
        // pictures are first wanted after a login, and the tray icon may wait for the
        // desktop's answer.
        login->afterFirstPicture([] {
            SystemTray::install();
            Advert::installPresets();
        });

        return app.exec();
    } catch (const std::bad_alloc &) {
        qCritical() << "系统异常：bad_alloc";
    }
    return 0;
}
