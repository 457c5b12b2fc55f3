#pragma once
// The form of a user card: the head (picture, name, type, rights, phone) and the device table.
// A card lives mostly closed in a long list, so its table is made only when it first opens.
class QGridLayout;
class QLabel;
class QTableWidget;
class QVBoxLayout;
class QWidget;

class Ui_CUserInfoWidget {
public:
    // The head's own looks as rules of the card's one style sheet: a sheet of its own on each
    // label would make every card parse and apply several sheets.
    static const char* headStyle();

    void setupUi(QWidget* card);
    // Makes `m_tableDevice` as a child of the card.
    void setupTable(QWidget* card);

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
