/*
 * Builds the widgets of a user card in two steps. setupUi makes the head, a fixed picture beside
 * three grid rows of captions and values, and an outer vertical layout that stays empty for the
 * caller to fill. setupTable comes later and puts the table in no layout, so the caller has to
 * place it. The rules of headStyle select labels by the object names set here, so the two must
 * change together.
 */
#include "app/system/users/UserInfoForm.h"

#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPictureSize = 67;

QLabel* Caption(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLabel* Value(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Expanding gives the value columns the width that the captions, with a label's default
    // policy, leave over.
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

}  // namespace

const char* Ui_CUserInfoWidget::headStyle()
{
    return "QLabel#m_lbUserName1,QLabel#m_lbNameType1,QLabel#m_lbPower1,QLabel#m_lbPhone1{color:rgb(47, 47, 47)}"
           "QLabel#m_lbPicture{border:3px solid gray}";
}

void Ui_CUserInfoWidget::setupUi(QWidget* card)
{
    // The frame rule of the card's style sheet selects this name; under another one the card would
    // lose its border and rounded corners.
    card->setObjectName(QStringLiteral("CUserInfoWidget"));
    card->resize(539, 301);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Constructed with the card as parent, so it is installed as the card's layout at once.
    verticalLayout = new QVBoxLayout(card);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_baseInfoWidget = new QWidget(card);
    m_baseInfoWidget->setObjectName(QStringLiteral("m_baseInfoWidget"));
    // As high as the picture at least, with up to 9 pixels more (76 - 67) for wrapped rights text.
    m_baseInfoWidget->setMinimumHeight(67);
    m_baseInfoWidget->setMaximumHeight(76);
    gridLayout = new QGridLayout(m_baseInfoWidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_lbPicture = new QLabel(m_baseInfoWidget);
    m_lbPicture->setObjectName(QStringLiteral("m_lbPicture"));
    m_lbPicture->setFixedSize(kPictureSize, kPictureSize);
    QFont small = m_lbPicture->font();
    small.setPointSize(8);
    m_lbPicture->setFont(small);
    m_lbUserName1 = Caption(m_baseInfoWidget, "m_lbUserName1");
    m_lbUserName = Value(m_baseInfoWidget, "m_lbUserName");
    m_lbNameType1 = Caption(m_baseInfoWidget, "m_lbNameType1");
    m_lbNameType = Value(m_baseInfoWidget, "m_lbNameType");
    m_lbPower1 = Caption(m_baseInfoWidget, "m_lbPower1");
    m_lbPower = Value(m_baseInfoWidget, "m_lbPower");
    m_lbPower->setMaximumHeight(76);
    m_lbPower->setWordWrap(true);
    m_lbPhone1 = Caption(m_baseInfoWidget, "m_lbPhone1");
    m_lbPhone = Value(m_baseInfoWidget, "m_lbPhone");
    m_lbPhone->setMinimumWidth(65);
    gridLayout->addWidget(m_lbPicture, 0, 0, 3, 1);
    gridLayout->addWidget(m_lbUserName1, 0, 1);
    gridLayout->addWidget(m_lbUserName, 0, 2);
    gridLayout->addWidget(m_lbNameType1, 0, 3);
    gridLayout->addWidget(m_lbNameType, 0, 4);
    gridLayout->addWidget(m_lbPower1, 1, 1);
    // This row has no second caption, so the rights text takes columns 2 to 4 and wraps later.
    gridLayout->addWidget(m_lbPower, 1, 2, 1, 3);
    gridLayout->addWidget(m_lbPhone1, 2, 1);
    gridLayout->addWidget(m_lbPhone, 2, 2);
}

void Ui_CUserInfoWidget::setupTable(QWidget* card)
{
    m_tableDevice = new QTableWidget(card);
    m_tableDevice->setObjectName(QStringLiteral("m_tableDevice"));
    m_tableDevice->setColumnCount(4);
    m_tableDevice->setColumnWidth(0, 100);
    m_tableDevice->setColumnWidth(1, 250);
    m_tableDevice->setColumnWidth(2, 250);
    m_tableDevice->horizontalHeader()->setStretchLastSection(true);
    m_tableDevice->verticalHeader()->setDefaultSectionSize(22);
    m_tableDevice->verticalHeader()->hide();
    m_tableDevice->setAlternatingRowColors(true);
    m_tableDevice->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The cells only mirror the card's device list, so text typed into one would be saved nowhere.
    m_tableDevice->setEditTriggers(QAbstractItemView::NoEditTriggers);
}
