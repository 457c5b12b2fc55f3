#pragma once
// The form of a user card: the head (picture, name, type, rights, phone) and the device table.
class QGridLayout;
class QLabel;
class QTableWidget;
class QVBoxLayout;
class QWidget;

class Ui_CUserInfoWidget {
public:
    void setupUi(QWidget* card);

    QVBoxLayout* verticalLayout = nullptr;
    QWidget* m_baseInfoWidget = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* m_lbPicture = nullptr;
    QLabel* m_lbUserName1 = nullptr;
    QLabel* m_lbUserName = nullptr;
    QLabel* m_lbNameType1 = nullptr;
    QLabel* m_lbNameType = nullptr;
    QLabel* m_lbPower1 = nullptr;
    QLabel* m_lbPower = nullptr;
    QLabel* m_lbPhone1 = nullptr;
    QLabel* m_lbPhone = nullptr;
    QTableWidget* m_tableDevice = nullptr;
};
