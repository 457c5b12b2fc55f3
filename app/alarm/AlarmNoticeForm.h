#pragma once
// The form of the alarm information dialog: the view buttons, the search area, the table and
// the strip below it, built in code with their object names.
class CPictureButton;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QLabel;
class QRadioButton;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

class Ui_CAlarmNoticeWidget {
public:
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);

    QVBoxLayout* verticalLayout = nullptr;
    QWidget* topWiget = nullptr;
    QToolButton* m_btnDyDetect = nullptr;
    QToolButton* m_btnOutAlarm = nullptr;
    QToolButton* m_btnvideoLose = nullptr;
    QToolButton* m_btnOtherAlarm = nullptr;
    QToolButton* m_btnSysInfo = nullptr;
    QToolButton* m_btnSearch = nullptr;
    QWidget* widget_2 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QRadioButton* m_radioAlarm = nullptr;
    QRadioButton* m_radioOperate = nullptr;
    CPictureButton* m_btSearch = nullptr;
    QLabel* m_lbUser = nullptr;
    QComboBox* m_cmbUser = nullptr;
    QLabel* m_lbAlarmType = nullptr;
    QComboBox* m_cmbAlarmType = nullptr;
    QLabel* m_lbDevice = nullptr;
    QComboBox* m_cmbDevice = nullptr;
    QLabel* m_lbChannel = nullptr;
    QComboBox* m_cmbChannel = nullptr;
    QLabel* m_lbStartTime = nullptr;
    QDateTimeEdit* m_timeBeg = nullptr;
    QLabel* m_lbEndTime = nullptr;
    QDateTimeEdit* m_timeEnd = nullptr;
    QTableWidget* m_tableAlarm = nullptr;
    QWidget* widget_3 = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    // Below a search's rows: which matches they are, and the pages of newer and older ones.
    QLabel* m_lbPage = nullptr;
    CPictureButton* m_btnNewer = nullptr;
    CPictureButton* m_btnOlder = nullptr;
};
