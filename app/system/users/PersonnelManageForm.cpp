/*
 * Builds the user management form in code: setupUi creates the widgets and layouts from the outer
 * columns inward and stores them in the members, and Right then maps a right's bit number to its
 * button. The small helpers above them give captions, input fields and rights buttons a uniform
 * look. Right depends on setupUi having run, because it reads those members at each call.
 */
#include "app/system/users/PersonnelManageForm.h"

#include "app/system/FormMake.h"
#include "app/system/users/UserConstants.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Pixel sizes shared by the helpers below; the edit panel's fixed height of 166 has to hold five
// grid rows, so taller buttons would need a taller panel.
constexpr int kFieldWidth = 156;
constexpr int kRightWidth = 76;
constexpr int kRightHeight = 20;

using formmake::Make;

QLabel* Caption(QWidget* parent, const char* name)
{
    auto* label = Make<QLabel>(parent, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color:rgb(47, 47, 47)"));
    return label;
}

// Limits typed and pasted text to maxLength characters. NoContextMenu removes the right-click menu
// only; keyboard shortcuts go on working. The width is a maximum, so the grid may still make the
// field narrower.
QLineEdit* Field(QWidget* parent, const char* name, int maxLength)
{
    auto* field = Make<QLineEdit>(parent, name);
    field->setMaximumWidth(kFieldWidth);
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setMaxLength(maxLength);
    return field;
}

// Checkable, so the button itself holds whether the user has the right.
CPictureButton* RightButton(QWidget* parent, const char* name)
{
    auto* button = Make<CPictureButton>(parent, name);
    button->setCheckable(true);
    button->setFixedSize(kRightWidth, kRightHeight);
    return button;
}

}  // namespace

// The array order is the bit order and differs from the order on screen: bit 4 is m_btnDeviceMag,
// though m_btnAlarm opens the second button row. Reordering it would attach rights to the wrong
// buttons. A bit outside 0 to kRightCount - 1 gives null, and so does each bit before setupUi.
CPictureButton* Ui_CPersonnelManagePage::Right(int bit) const
{
    CPictureButton* const buttons[users::kRightCount] = {m_btnMonitor, m_btnPlayback, m_btnPtz,   m_btnBackUp,
                                                         m_btnDeviceMag, m_btnDecod,  m_btnAlarm, m_btnEmap};
    return bit >= 0 && bit < users::kRightCount ? buttons[bit] : nullptr;
}

void Ui_CPersonnelManagePage::setupUi(QWidget* page)
{
    // A name the caller has already set is kept, so style sheets that select by it go on matching.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("CPersonnelManagePage"));
    page->resize(909, 688);
    page->setWindowTitle(QStringLiteral("Form"));
    horizontalLayout_2 = new QHBoxLayout(page);
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);

    Options = Make<QWidget>(page, "Options");
    Options->setFixedWidth(210);
    verticalLayout_5 = new QVBoxLayout(Options);
    verticalLayout_5->setSpacing(0);
    verticalLayout_5->setContentsMargins(0, 0, 0, 0);
    m_backImage = Make<QWidget>(Options, "m_backImage");
    verticalLayout_2 = new QVBoxLayout(m_backImage);
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(2, 0, 2, 2);
    m_deviceTree = Make<QTreeView>(m_backImage, "m_deviceTree");
    verticalLayout_2->addWidget(m_deviceTree);

    widget = Make<QWidget>(page, "widget");
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    // Left empty here; it reserves the place above the edit panel. The panel and the button bar
    // have fixed heights, so content put here can take the spare height.
    verticalLayout_4 = new QVBoxLayout;
    verticalLayout_4->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addLayout(verticalLayout_4);

    m_editWidget = Make<QWidget>(widget, "m_editWidget");
    m_editWidget->setFixedHeight(166);
    gridLayout_2 = new QGridLayout(m_editWidget);
    gridLayout_2->setContentsMargins(25, 9, 25, 12);
    verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setContentsMargins(0, 0, 0, 1);
    m_lbPic = Make<QLabel>(m_editWidget, "m_lbPic");
    m_lbPic->setFixedSize(76, 85);
    // Works on a copy of the label's font, so that only the size changes and family and weight
    // stay.
    QFont small = m_lbPic->font();
    small.setPointSize(8);
    m_lbPic->setFont(small);
    m_lbPic->setStyleSheet(QStringLiteral("border:3px solid gray"));
    m_btnEdit_2 = Make<CPictureButton>(m_editWidget, "m_btnEdit_2");
    m_btnEdit_2->setFixedWidth(76);
    m_btnEdit_2->setMinimumHeight(20);
    verticalLayout_3->addWidget(m_lbPic);
    verticalLayout_3->addWidget(m_btnEdit_2);
    // Spans grid rows 0 to 4, which puts the picture and its button beside all the input rows.
    gridLayout_2->addLayout(verticalLayout_3, 0, 0, 5, 1);
    m_lbUserName = Caption(m_editWidget, "m_lbUserName");
    m_editUserName = Field(m_editWidget, "m_editUserName", 16);
    m_lbPassword = Caption(m_editWidget, "m_lbPassword");
    // Both password fields take 32 characters; a shorter limit on one would keep long passwords
    // from ever matching.
    m_edPassword = Field(m_editWidget, "m_edPassword", 32);
    m_edPassword->setEchoMode(QLineEdit::Password);
    m_lbPasswordRedefine = Caption(m_editWidget, "m_lbPasswordRedefine");
    m_edPasswordCheck = Field(m_editWidget, "m_edPasswordCheck", 32);
    m_edPasswordCheck->setEchoMode(QLineEdit::Password);
    m_lbType = Caption(m_editWidget, "m_lbType");
    m_cmbUserType = Make<QComboBox>(m_editWidget, "m_cmbUserType");
    m_lbphone = Caption(m_editWidget, "m_lbphone");
    m_editPhone = Field(m_editWidget, "m_editPhone", 16);
    m_lbPower = Caption(m_editWidget, "m_lbPower");
    // Created row by row as they appear in the grid, since Qt's default tab order follows
    // creation.
    m_btnMonitor = RightButton(m_editWidget, "m_btnMonitor");
    m_btnPlayback = RightButton(m_editWidget, "m_btnPlayback");
    m_btnPtz = RightButton(m_editWidget, "m_btnPtz");
    m_btnBackUp = RightButton(m_editWidget, "m_btnBackUp");
    m_btnAlarm = RightButton(m_editWidget, "m_btnAlarm");
    m_btnEmap = RightButton(m_editWidget, "m_btnEmap");
    m_btnDecod = RightButton(m_editWidget, "m_btnDecod");
    m_btnDeviceMag = RightButton(m_editWidget, "m_btnDeviceMag");
    gridLayout_2->addWidget(m_lbUserName, 0, 1);
    // Spans columns 2 and 3, the width of the two rights buttons below it. Column 5 holds no
    // widget.
    gridLayout_2->addWidget(m_editUserName, 0, 2, 1, 2);
    gridLayout_2->addWidget(m_lbPassword, 0, 4);
    gridLayout_2->addWidget(m_edPassword, 0, 6);
    gridLayout_2->addWidget(m_lbPasswordRedefine, 1, 4);
    gridLayout_2->addWidget(m_edPasswordCheck, 1, 6);
    gridLayout_2->addWidget(m_lbType, 2, 1);
    gridLayout_2->addWidget(m_cmbUserType, 2, 2, 1, 2);
    gridLayout_2->addWidget(m_lbphone, 2, 4);
    gridLayout_2->addWidget(m_editPhone, 2, 6);
    gridLayout_2->addWidget(m_lbPower, 3, 1);
    gridLayout_2->addWidget(m_btnMonitor, 3, 2);
    gridLayout_2->addWidget(m_btnPlayback, 3, 3);
    gridLayout_2->addWidget(m_btnPtz, 3, 4);
    gridLayout_2->addWidget(m_btnBackUp, 3, 6);
    gridLayout_2->addWidget(m_btnAlarm, 4, 2);
    gridLayout_2->addWidget(m_btnEmap, 4, 3);
    gridLayout_2->addWidget(m_btnDecod, 4, 4);
    gridLayout_2->addWidget(m_btnDeviceMag, 4, 6);
    verticalLayout->addWidget(m_editWidget);

    bottom = Make<QWidget>(widget, "bottom");
    bottom->setFixedHeight(36);
    horizontalLayout = new QHBoxLayout(bottom);
    horizontalLayout->setContentsMargins(9, 6, 9, 6);
    // The expanding spacer takes the free width and pushes the buttons to the right edge; the
    // layout owns it.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Pointers to the members let the loop fill them. Both arrays and the count of 6 have to stay
    // in step: i = 3 creates m_btnEdit under the name "m_btnEdit". Their order is also the order
    // in the bar, left to right.
    QToolButton** const buttons[] = {&m_btnUpdate, &m_btnAdd, &m_btnDelete, &m_btnEdit, &m_btnOk, &m_btnCancel};
    const char* const names[] = {"m_btnUpdate", "m_btnAdd", "m_btnDelete", "m_btnEdit", "m_btnOk", "m_btnCancel"};
    for (int i = 0; i < 6; ++i) {
        *buttons[i] = Make<QToolButton>(bottom, names[i]);
        (*buttons[i])->setFixedSize(100, 24);
        horizontalLayout->addWidget(*buttons[i]);
    }
    verticalLayout->addWidget(bottom);

    horizontalLayout_2->addWidget(Options);
    horizontalLayout_2->addWidget(widget);
}
