// Shows the program's prompt box with one text, set up as the program sets it up (language,
// style sheet, skin from the run tree it is copied into), so an end-to-end row can compare a
// prompt of the program with it on the same display.
//   e2e_tips_reference TEXT_KEY
#include "app/core/DataCenter.h"
#include "app/core/DataCenterConstants.h"
#include "app/core/InitLanguage.h"
#include "app/mainwnd/startup/StartupSteps.h"
#include "app/widgets/TipsDlg.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QApplication app(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    QDir::setCurrent(folder);
    CDataCenter::GetInstance()->SetProgramFolder(folder);
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->Init(folder);
    language->SelectLanguage(mainwnd::GlobalSettingsPath(folder));
    app.setStyleSheet(mainwnd::ReadStyleSheet(folder));
    TipsDlg prompt;
    return prompt.ShowTips(language->Translate(QString::fromUtf8(argv[1])),
                           language->Translate(QLatin1String(dc::kPromptTitleKey)), true, 0);
}
