#pragma once
// The user-management tab of the built-in administrator: one card per user, an edit panel for
// adding a user or modifying the selected one, and the checkable device tree from which the
// edited user's devices are chosen. OK saves the user's files and the user list; Delete removes
// the user with the user's folder and log tables.
#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QWidget>

#include <functional>

class CMyToolBox;
class CUserInfoWidget;
class QScrollArea;
class QStandardItem;
class QVBoxLayout;
class Ui_CPersonnelManagePage;
class XMLDeviceInfo;

class CPersonnelManagePage : public QWidget {
    Q_OBJECT
public:
    // The picture file dialog; tests answer it. Empty restores the real dialog.
    using PicturePicker = std::function<QString(QWidget* parent)>;
    static void SetPicturePicker(PicturePicker picker);

    explicit CPersonnelManagePage(QWidget* parent = nullptr);
    ~CPersonnelManagePage() override;

    // What the tests look at.
    Ui_CPersonnelManagePage* Form() const { return m_pUi; }
    CUserInfoWidget* EditCard() const { return m_pEditWidget; }
    CUserInfoWidget* CurrentCard() const { return m_pCurWidget; }
    QList<CUserInfoWidget*> Cards() const;
    int OperType() const { return m_nOperType; }

signals:
    void sig_SingleDevice(long lDevID, bool bDel);
    // The users changed: the log search's user list is refilled.
    void sig_usersChanged();

public slots:
    void SetUIWidget(int nType);
    void slot_OnBtnAdd();
    void slot_OnBtdDel();
    void slot_OnBtnEdit();
    void slot_OnBtnOK();
    void slot_OnBtnCancel();
    void slot_OnBtnUpdate();
    void slot_OnClickTree(const QModelIndex& index);
    void slot_activeWidger(CUserInfoWidget* pWidget);
    void slot_OnBtnEdit2();

private:
    void InitText();
    void InitStyle();
    void LoadUserWidgets();
    void AddUserWidget(CUserInfoWidget* card);
    void ShowUserDevices(XMLDeviceInfo& store);
    void UpdateCheckState(QStandardItem* item);
    void ShowPicture(const QString& path);
    void BackToBrowse();
    // Writes the edit panel's password, phone, picture and rights into the working card's record;
    // false (and the prompt shown) when the password is refused.
    bool TakeEditFields(bool keepPasswordWhenEmpty);
    bool SaveAdded();
    bool SaveModified();
    void Tip(const char* key) const;

    Ui_CPersonnelManagePage* m_pUi = nullptr;
    CMyToolBox* m_pToolBox = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pListWidget = nullptr;
    QVBoxLayout* m_pListLayout = nullptr;
    CUserInfoWidget* m_pEditWidget = nullptr;
    CUserInfoWidget* m_pCurWidget = nullptr;
    QMap<qlonglong, int> m_checkStates;
    int m_nOperType = 0;
    QString m_strPicPath;
};
