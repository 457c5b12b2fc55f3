/*
 * Creates the widgets of the alarm dialog and stacks them in one vertical layout: view buttons,
 * search area, table and page strip. setupUi builds from top to bottom, then has retranslateUi
 * fill in plain English texts, which CAlarmNoticeWidget replaces with translated ones. The widgets
 * are owned by their Qt parents, so the form object holds only pointers to them.
 */
#include "app/alarm/AlarmNoticeForm.h"

#include "app/widgets/buttons/PictureButton.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression. Style sheet selectors such as QWidget#widget_2 match these names, so a renamed
// widget loses its style.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A minimumWidth of 0 leaves the button's width to Qt. The buttons are checkable but not exclusive
// here; the dialog puts them into a button group for that.
QToolButton* ViewButton(QWidget* parent, const char* name, int minimumWidth)
{
    auto* button = Named(new QToolButton(parent), name);
    button->setCheckable(true);
    if (minimumWidth > 0)
        button->setMinimumWidth(minimumWidth);
    return button;
}

}  // namespace

void Ui_CAlarmNoticeWidget::setupUi(QWidget* form)
{
    // A name the caller has already set is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("CAlarmNoticeWidget"));
    form->resize(676, 422);
    verticalLayout = Named(new QVBoxLayout(form), "verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    topWiget = Named(new QWidget(form), "topWiget");
    topWiget->setMinimumHeight(23);
    auto* top = Named(new QHBoxLayout(topWiget), "horizontalLayout");
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    m_btnDyDetect = ViewButton(topWiget, "m_btnDyDetect", 0);
    m_btnDyDetect->setChecked(true);
    m_btnOutAlarm = ViewButton(topWiget, "m_btnOutAlarm", 100);
    m_btnvideoLose = ViewButton(topWiget, "m_btnvideoLose", 0);
    m_btnOtherAlarm = ViewButton(topWiget, "m_btnOtherAlarm", 0);
    m_btnSysInfo = ViewButton(topWiget, "m_btnSysInfo", 100);
    m_btnSearch = ViewButton(topWiget, "m_btnSearch", 0);
    for (QToolButton* button : {m_btnDyDetect, m_btnOutAlarm, m_btnvideoLose, m_btnOtherAlarm, m_btnSysInfo, m_btnSearch})
        top->addWidget(button);
    // The expanding spacer takes the spare width and keeps the buttons at the left.
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(topWiget);

    widget_2 = Named(new QWidget(form), "widget_2");
    gridLayout = Named(new QGridLayout(widget_2), "gridLayout");
    m_radioAlarm = Named(new QRadioButton(widget_2), "m_radioAlarm");
    m_radioOperate = Named(new QRadioButton(widget_2), "m_radioOperate");
    m_btSearch = Named(new CPictureButton(widget_2), "m_btSearch");
    gridLayout->addWidget(m_radioAlarm, 0, 0);
    gridLayout->addWidget(m_radioOperate, 0, 1, 1, 2);
    gridLayout->addWidget(m_btSearch, 0, 5);
    m_lbUser = Named(new QLabel(widget_2), "m_lbUser");
    m_cmbUser = Named(new QComboBox(widget_2), "m_cmbUser");
    m_lbAlarmType = Named(new QLabel(widget_2), "m_lbAlarmType");
    m_cmbAlarmType = Named(new QComboBox(widget_2), "m_cmbAlarmType");
    m_lbDevice = Named(new QLabel(widget_2), "m_lbDevice");
    m_cmbDevice = Named(new QComboBox(widget_2), "m_cmbDevice");
    m_lbChannel = Named(new QLabel(widget_2), "m_lbChannel");
    m_cmbChannel = Named(new QComboBox(widget_2), "m_cmbChannel");
    int column = 0;
    // The casts give the list one element type, which the loop can't deduce from mixed pointers.
    // Labels land in even columns and their combos in the next odd one: user in 0 and 1, channel
    // in 6 and 7.
    for (QWidget* w : {static_cast<QWidget*>(m_lbUser), static_cast<QWidget*>(m_cmbUser),
                       static_cast<QWidget*>(m_lbAlarmType), static_cast<QWidget*>(m_cmbAlarmType),
                       static_cast<QWidget*>(m_lbDevice), static_cast<QWidget*>(m_cmbDevice),
                       static_cast<QWidget*>(m_lbChannel), static_cast<QWidget*>(m_cmbChannel)})
        gridLayout->addWidget(w, 1, column++);
    m_lbStartTime = Named(new QLabel(widget_2), "m_lbStartTime");
    m_timeBeg = Named(new QDateTimeEdit(widget_2), "m_timeBeg");
    m_lbEndTime = Named(new QLabel(widget_2), "m_lbEndTime");
    m_timeEnd = Named(new QDateTimeEdit(widget_2), "m_timeEnd");
    gridLayout->addWidget(m_lbStartTime, 2, 0);
    // The edit spans columns 1 to 3 and the end time 5 to 7, so this row ends at the same column
    // as the row of combos above.
    gridLayout->addWidget(m_timeBeg, 2, 1, 1, 3);
    gridLayout->addWidget(m_lbEndTime, 2, 4);
    gridLayout->addWidget(m_timeEnd, 2, 5, 1, 3);
    verticalLayout->addWidget(widget_2);

    m_tableAlarm = Named(new QTableWidget(form), "m_tableAlarm");
    m_tableAlarm->setAlternatingRowColors(true);
    m_tableAlarm->horizontalHeader()->setStretchLastSection(true);
    m_tableAlarm->verticalHeader()->setDefaultSectionSize(21);
    verticalLayout->addWidget(m_tableAlarm);

    widget_3 = Named(new QWidget(form), "widget_3");
    widget_3->setMaximumHeight(30);
    gridLayout_2 = Named(new QGridLayout(widget_3), "gridLayout_2");
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    gridLayout_2->setVerticalSpacing(2);
    m_lbPage = Named(new QLabel(widget_3), "m_lbPage");
    gridLayout_2->addWidget(m_lbPage, 0, 0);
    // Only the page text's column stretches, which pushes the two page buttons to the right edge.
    gridLayout_2->setColumnStretch(0, 1);
    m_btnNewer = Named(new CPictureButton(widget_3), "m_btnNewer");
    gridLayout_2->addWidget(m_btnNewer, 0, 1);
    m_btnOlder = Named(new CPictureButton(widget_3), "m_btnOlder");
    gridLayout_2->addWidget(m_btnOlder, 0, 2);
    verticalLayout->addWidget(widget_3);

    // Must follow the creation of the widgets, since it uses their pointers unchecked.
    retranslateUi(form);
    // Looks for slots on the form itself. The dialog passes a plain QWidget and makes its
    // connections by hand.
    QMetaObject::connectSlotsByName(form);
}

// Calling this again after the dialog is built would put these texts back over the translated
// ones.
void Ui_CAlarmNoticeWidget::retranslateUi(QWidget* form)
{
    form->setWindowTitle(QStringLiteral("Form"));
    m_radioAlarm->setText(QStringLiteral("Alarm Info"));
    m_radioOperate->setText(QStringLiteral("Operator Info"));
    m_btSearch->setText(QStringLiteral("Search"));
    m_lbUser->setText(QStringLiteral("userName"));
    m_lbAlarmType->setText(QStringLiteral("AlarmType"));
    m_lbDevice->setText(QStringLiteral("DeviceName"));
    m_lbChannel->setText(QStringLiteral("ChannelNo"));
    m_lbStartTime->setText(QStringLiteral("TextLabel"));
    m_lbEndTime->setText(QStringLiteral("TextLabel"));
    m_btnNewer->setText(QStringLiteral("Newer"));
    m_btnOlder->setText(QStringLiteral("Older"));
}
