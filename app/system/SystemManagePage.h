#pragma once
// The system-management tab: the client's own settings. Every showing reloads the data center's
// settings record into the form; OK writes it back, saves both Config.ini files, keeps the
// autostart entry in step and asks for the restarts a change needs.
#include "app/system/SettingsForm.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QScrollArea;
class QToolButton;
class Ui_CSystemManagePage;

class CSystemManagePage : public QWidget {
    Q_OBJECT
public:
    // The folder dialog as the pickers call it; tests answer it. Empty restores the real dialog.
    using FolderPicker = std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;
    static void SetFolderPicker(FolderPicker picker);

    explicit CSystemManagePage(QWidget* parent = nullptr);
    ~CSystemManagePage() override;

    Ui_CSystemManagePage* Form() const { return m_pUi; }
    bool LanguageChanged() const { return m_bLanguageChanged; }
    bool BackupChanged() const { return m_bBackupChanged; }
    bool ArspChanged() const { return m_bArspChanged; }
    bool P2pChanged() const { return m_bVVChanged; }

signals:
    // 4: restart the backup program.
    void sig_sendBackProgressInfo(int nType);
    // The main window closes the client; with restart it starts again, with ask it asks first.
    void sig_closeRequest(bool restart, bool ask);

public slots:
    void on_m_btnOK_clicked();
    void on_m_cmblanguage_currentIndexChanged(int index);
    void on_m_btnPicturePreview_clicked();
    void on_m_btnHandlePreview_clicked();
    void on_m_btnRomotePreview_clicked();
    void on_m_btnBackupRd_clicked();
    void on_m_btnRestart_clicked();
    void on_m_leHandleRdPath_textChanged(const QString& text);
    void slot_OnBtnChangeArsp();
    void slot_OnVVP2PServerAddrChanged();
    void slot_OnVVP2PKeyChanged();
    void slot_OnSetCheckTimeEnable(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void InitWidgets();
    void InitText();
    void ApplySkin();
    void SelectRecordLanguage();
    void LoadSettings();
    // Copies the form into the record and keeps the autostart entry; false when the entry could
    // not be written or removed.
    bool SaveSettings();
    sys::SETTINGS_FORM ReadForm() const;
    // The drive size for `path`: true and the spin box's maximum and the size label set, or false
    // and the label telling so.
    bool ShowDriveSize(const QString& path);
    void PickFolder(QLineEdit* field);
    void ToggleEditing(QLineEdit* field, QToolButton* button, bool* editing);
    bool Ask(const QString& text) const;

    Ui_CSystemManagePage* m_pUi = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    int m_nLanguageIndex = -1;
    bool m_bLanguageChanged = false;
    bool m_bBackupChanged = false;
    bool m_bArspChanged = false;
    bool m_bArspEditing = false;
    bool m_bVVChanged = false;
    bool m_bVVAddrEditing = false;
    bool m_bVVKeyEditing = false;
};
