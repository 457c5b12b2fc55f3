#include "app/mainwnd/startup/RunProgram.h"

#include "app/bus/ProgramModules.h"
#include "app/bus/RouterMaker.h"
#include "app/core/AppContext.h"
#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/ddns/DdnsClient.h"
#include "app/core/InitLanguage.h"
#include "app/core/startup/HandOver.h"
#include "app/core/startup/MyApplication.h"
#include "app/core/startup/StartupConstants.h"
#include "app/core/startup/StartupFolder.h"
#include "app/core/util/IniReader.h"
#include "app/core/util/PasswordKeySetting.h"
#include "app/mainwnd/login/LoginDialog.h"
#include "app/mainwnd/startup/LargeBlocks.h"
#include "app/mainwnd/startup/StartupSteps.h"
#include "app/mainwnd/window/MainWidget.h"
#include "app/widgets/TipsDlg.h"
#include "platform/CrashDump.h"
#include "platform/DebugOutput.h"
#include "platform/QtDebugOutput.h"

#include <QDir>
#include <QProcess>

#include <memory>
#include <string>

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

void ShowSecondStartPrompt()
{
    TipsDlg prompt;
    prompt.ShowTips(Tr("Tip.One app is running!"), Tr(dc::kPromptTitleKey), true, 0);
}

}  // namespace

int RunProgram(int argc, char** argv)
{
    // Qt's debug messages are debug lines too: quiet unless asked for.
    platform::RouteQtDebugToDebugOutput();

    // 0. Before the first large block: frame pools of devices that come and go return to the system.
    mainwnd::MapLargeBlocksApart();

    // 1. The program folder, made absolute and the working folder: the adapters and the relative
    // resource paths are found from it.
    const QString argument0 = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString();
    const QString programFolder = QDir(core::ProgramFolderFromArgument(argument0)).absolutePath();
    QDir::setCurrent(programFolder);
    platform::DebugOutput((programFolder.toStdString() + "\n").c_str());
    CDataCenter::GetInstance()->SetProgramFolder(programFolder);

    // 2-3. Languages, and the one the settings name.
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->Init(programFolder);
    const QString settingsPath = mainwnd::GlobalSettingsPath(programFolder);
    language->SelectLanguage(settingsPath);
    // Stored passwords read with the key the settings name, else the built-in one.
    ApplyPasswordKeySetting(settingsPath);

    // 4-5. The application object tries the hand-over; a second start ends after the prompt.
    auto app = std::make_unique<CMyApplication>(argc, argv);
    if (core::MustStopAsSecondStart(app->InstanceAnswered(), QCoreApplication::arguments())) {
        platform::DebugOutput(("argc:" + std::to_string(argc) + "\n").c_str());
        ShowSecondStartPrompt();
        return 0;
    }

    // 6-8. Title, dynamic-DNS settings, crash filter.
    QCoreApplication::setApplicationName(CIniReader(settingsPath).Value(QStringLiteral("Basic/Title")));
    CDdnsClient::GetInstance()->LoadConfig(programFolder);
    platform::InstallCrashFilter(core::kCrashDumpFile);

    // 9-12. Texts are UTF-8 throughout under Qt 6; the style sheets come from the application folder.
    const QString applicationFolder = QCoreApplication::applicationDirPath();
    app->setStyleSheet(mainwnd::ReadStyleSheet(applicationFolder));

    // The bus is built with the program's modules when the main window first asks for it.
    CAppContext::GetInstance()->SetRouterMaker(MakeRouterMaker(CreateProgramBusModule));

    // 13. Login.
    auto login = std::make_unique<LoginDialog>();
    login->setStyleSheet(mainwnd::LoginStyleSheet(applicationFolder));
    if (login->exec() != 1)
        return 0;

    // 14. The main window and the event loop.
    auto mainWidget = std::make_unique<CMainWidget>();
    QObject::connect(app.get(), &CMyApplication::resetApp, mainWidget.get(), &QWidget::showNormal);
    mainWidget->show();
    mainWidget->RestorePreview();
    const int code = app->exec();

    // 15. A restart starts this program file anew before the main window goes.
    if (code == core::kRestartExitCode)
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {QLatin1String(core::kAutoArgument)});

    // 16. Teardown in order; the language manager and the DNS client stay.
    mainWidget.reset();
    login.reset();
    app.reset();
    return code;
}
