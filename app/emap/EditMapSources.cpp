/*
 * Collects a picture's path, name and description and copies the picture into the user's maps
 * folder when OK is pressed. The path field is disabled, so its text comes from the browse step
 * alone. Nothing is added to the map document here: the caller reads the results after the dialog
 * was accepted and creates the source itself.
 */
#include "app/emap/EditMapSources.h"

#include "app/core/DataCenter.h"
#include "app/core/InitLanguage.h"
#include "app/emap/EmapConstants.h"
#include "app/emap/MapDocument.h"
#include "app/widgets/TipsDlg.h"
#include "ui_EditMapSources.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

CEditMapSources::FilePicker& Picker()
{
    static CEditMapSources::FilePicker picker;
    return picker;
}

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

}  // namespace

void CEditMapSources::SetFilePicker(FilePicker picker)
{
    Picker() = std::move(picker);
}

CEditMapSources::CEditMapSources(QWidget* parent) : QDialog(parent), m_ui(new Ui_CEditMapSources)
{
    m_ui->setupUi(this);
    m_ui->filepath->setEnabled(false);
    m_ui->label->setText(Tr("Emap.Picture Path:"));
    m_ui->browse->setText(Tr("Emap.Browse"));
    m_ui->label_2->setText(Tr("Emap.Picture Name:"));
    m_ui->label_3->setText(Tr("Emap.Picture Discribe:"));
    m_ui->ok->setText(Tr("Emap.OK"));
    m_ui->cancel->setText(Tr("Emap.Cancel"));
}

CEditMapSources::~CEditMapSources()
{
    delete m_ui;
}

// Cancelling the file dialog yields an empty string, which also clears an earlier choice; OK then
// asks for a path.
void CEditMapSources::on_browse_clicked()
{
    const QString caption = Tr("Emap.Browse");
    const QString filter = QStringLiteral("Images (*.png *.xpm *.jpg *.bmp)");
    const QString chosen = Picker() ? Picker()(this, caption, QDir::currentPath(), filter)
                                    : QFileDialog::getOpenFileName(this, caption, QDir::currentPath(), filter);
    m_ui->filepath->setText(chosen);
}

void CEditMapSources::prompt(const char* key)
{
    TipsDlg tips;
    tips.ShowTips(Tr(key), Tr("System.Prompt"), true, 0);
}

// A missing path or name shows a prompt and leaves the dialog open; an empty description is
// accepted. The copy is made only after both checks.
void CEditMapSources::on_ok_clicked()
{
    m_path = m_ui->filepath->text();
    m_name = m_ui->mapName->text();
    m_desc = m_ui->description->toPlainText();
    if (m_path.isEmpty()) {
        prompt("Tip.The path of picture is empty!");
        return;
    }
    if (m_name.isEmpty()) {
        prompt("Tip.The name of picture is empty!");
        return;
    }
    const QString folder = CDataCenter::GetInstance()->GetUserFolder() + QLatin1Char('/') + QLatin1String(emap::kMapsFolder);
    // A different picture of the same name gets a numbered name rather than showing the old one;
    // a failed copy leaves the name empty, so the editor finds no loadable picture.
    const QString copied = emap::CopyPictureIntoMaps(m_path, folder);
    // From here on m_path holds no folder: if the copy returns nothing, pictures/plan.png is cut
    // to plan.png.
    m_path = copied.isEmpty() ? QFileInfo(m_path).fileName() : copied;
    accept();
}

void CEditMapSources::on_cancel_clicked()
{
    reject();
}
