/*
 * Builds the widgets of a search side panel and returns pointers to those its owner has to work
 * with. One flag selects between two variants that share the calendar, the time range and the type
 * box but differ in tree and buttons. The parts are stacked from top to bottom in the order they
 * are built. Qt parents own the widgets, so the pointers hold only as long as the panel's children
 * live. No signals are connected here, and the tree and the type box are left empty.
 */
#include "app/playback/SearchForm.h"

#include "app/core/AppContext.h"
#include "app/core/InitLanguage.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 20;

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

// The device panel's tree gets a second column for check marks and a multi-channel box above it;
// the other variant shows a single column without a header. form.multi is set only for the device
// panel.
void BuildTree(SEARCH_FORM& form, QWidget* back, QVBoxLayout* column, bool devicePanel)
{
    auto* devices = new QGroupBox(Tr("Playback.Device"), back);
    devices->setObjectName(QLatin1String(devicePanel ? "m_gpDevice" : "m_gbDevice"));
    auto* grid = new QGridLayout(devices);
    grid->setSpacing(0);
    form.tree = new QTreeWidget(devices);
    form.tree->setObjectName(QStringLiteral("m_deviceTree"));
    // The tree takes no keyboard focus, neither by click nor by Tab.
    form.tree->setFocusPolicy(Qt::NoFocus);
    if (devicePanel) {
        grid->setContentsMargins(0, 9, 0, 0);
        form.multi = new QCheckBox(Tr("Playback.Multi-Channel"), devices);
        // No height of its own: the row takes none while the box stays hidden.
        grid->addItem(new QSpacerItem(40, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
        grid->addWidget(form.multi, 0, 1);
        form.tree->setColumnCount(2);
        form.tree->setHeaderLabels({Tr("Playback.DevName"), Tr("Playback.Check state")});
        form.tree->setColumnWidth(0, 150);
        // Both columns fit the tree, so a click never scrolls it sideways and the boxes stay where
        // the operator sees them.
        form.tree->header()->setStretchLastSection(false);
        form.tree->header()->setMinimumSectionSize(30);
        form.tree->header()->resizeSection(1, 50);

        grid->addWidget(form.tree, 1, 0, 1, 2);
    } else {
        grid->setContentsMargins(0, 15, 0, 0);
        form.tree->setHeaderHidden(true);
        // The column grows with its longest entry, so deeply nested names can be reached by
        // scrolling instead of being cut.
        form.tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        form.tree->header()->setStretchLastSection(false);
        grid->addWidget(form.tree, 0, 0);
    }
    // The tree is the only part added with a stretch factor, so spare height goes to it and not to
    // the groups below.
    column->addWidget(devices, 1);
}

void BuildRange(SEARCH_FORM& form, QWidget* back, QVBoxLayout* column)
{
    auto* range = new QGroupBox(back);
    // Caps the calendar group so that it leaves the height of a tall panel to the tree.
    range->setMaximumHeight(220);
    auto* grid = new QGridLayout(range);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    form.calendar = new QCalendarWidget(range);
    form.calendar->setGridVisible(true);
    form.calendar->setSelectionMode(QCalendarWidget::SingleSelection);
    form.calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    form.calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    form.calendar->setNavigationBarVisible(true);
    form.calendar->setDateEditEnabled(true);
    form.calendar->setSelectedDate(QDate::currentDate());
    QTextCharFormat grey;
    grey.setBackground(Qt::gray);
    // The grey background marks the day on which the panel is built, apart from the selection,
    // which the user can move.
    form.calendar->setDateTextFormat(QDate::currentDate(), grey);
    form.calendar->setHeaderTextFormat(grey);
    form.calendar->setStyleSheet(CAppContext::GetInstance()->GetStyleValue(
        QStringLiteral("/MultiView/CALENDER_BKGround"), QStringLiteral("OEMStyle.conf")));
    // Day and month names follow the program's language instead of the system's.
    form.calendar->setLocale(CInitLanguage::GetInstance()->GetLocale());
    grid->addWidget(form.calendar, 0, 0, 1, 2);
    auto* beginLabel = new QLabel(Tr("Playback.StartTime"), range);
    auto* endLabel = new QLabel(Tr("Playback.EndTime"), range);
    // The defaults, 00:00:00 to 23:59:59, span the whole selected day, so a search by date alone
    // needs no change here.
    form.begin = new QTimeEdit(QTime(0, 0, 0), range);
    form.end = new QTimeEdit(QTime(23, 59, 59), range);
    for (QLabel* label : {beginLabel, endLabel})
        label->setMaximumWidth(80);
    for (QTimeEdit* edit : {form.begin, form.end}) {
        edit->setDisplayFormat(QStringLiteral("hh:mm:ss"));
        edit->setMinimumWidth(70);
    }
    grid->addWidget(beginLabel, 1, 0);
    grid->addWidget(form.begin, 1, 1);
    grid->addWidget(endLabel, 2, 0);
    grid->addWidget(form.end, 2, 1);
    column->addWidget(range);
}

void BuildType(SEARCH_FORM& form, QWidget* back, QVBoxLayout* column, QWidget* panel)
{
    auto* type = new QGroupBox(Tr("Playback.Type"), back);
    auto* grid = new QGridLayout(type);
    grid->setContentsMargins(9, 13, 9, 9);
    // The radio buttons sit in a widget of their own, so they share one row across both columns of
    // the grid.
    auto* radios = new QWidget(type);
    auto* line = new QHBoxLayout(radios);
    line->setContentsMargins(9, 0, 9, 0);
    form.record = new QRadioButton(Tr("Playback.Record"), radios);
    form.picture = new QRadioButton(Tr("Playback.Picture"), radios);
    line->addWidget(form.record);
    line->addWidget(form.picture);
    grid->addWidget(radios, 0, 0, 1, 2);
    auto* label = new QLabel(Tr("Playback.Search Type"), type);
    label->setMaximumWidth(80);
    form.type = new QComboBox(type);
    form.type->setMinimumWidth(70);
    grid->addWidget(label, 1, 0);
    grid->addWidget(form.type, 1, 1);
    column->addWidget(type);
    // The ids let an owner read the choice as a number: checkedId gives 0 for records and 1 for
    // pictures. The group is a child of the panel and goes with it.
    form.kinds = new QButtonGroup(panel);
    form.kinds->addButton(form.record, 0);
    form.kinds->addButton(form.picture, 1);
    form.kinds->setExclusive(true);
    // Checked only after both buttons are in the exclusive group, so exactly one is chosen from
    // the start.
    form.record->setChecked(true);
}

CPictureButton* Button(QWidget* parent, const char* key, const char* name)
{
    auto* button = new CPictureButton(parent);
    button->setObjectName(QLatin1String(name));
    // The fixed size keeps the row even, whatever the length of the translated text.
    button->setFixedSize(kButtonWidth, kButtonHeight);
    CAppContext::GetInstance()->SkinPictureButton(button, QStringLiteral("UIInside_Operate_Chk"),
                                                  QStringLiteral("PicSetting.Conf"));
    button->setText(Tr(key));
    return button;
}

void BuildButtons(SEARCH_FORM& form, QWidget* back, QVBoxLayout* column, bool devicePanel)
{
    auto* buttons = new QWidget(back);
    auto* line = new QHBoxLayout(buttons);
    line->setSpacing(6);
    line->setContentsMargins(0, devicePanel ? 0 : 12, 0, devicePanel ? 0 : 12);
    // The expanding spacer comes first in the row and pushes the buttons to the right edge.
    line->addItem(new QSpacerItem(devicePanel ? 172 : 282, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    form.search = Button(buttons, "Playback.Query", "m_btnSearch");
    form.showResult = Button(buttons, "Playback.ShowSearchResult", "m_btnSearchResult");
    // The order of addWidget calls decides the places: load, search, result on the device panel,
    // but result, search on the other one. form.timeLoad is set only for the device panel.
    if (devicePanel) {
        form.timeLoad = Button(buttons, "Playback.TimeLoad", "m_btnTimeLoad");
        line->addWidget(form.timeLoad);
        line->addWidget(form.search);
        line->addWidget(form.showResult);
    } else {
        line->addWidget(form.showResult);
        line->addWidget(form.search);
    }
    column->addWidget(buttons);
}

}  // namespace

// The panel must not be null or have a layout yet, since this installs the outer one and Qt
// refuses a second. Call it once per panel.
SEARCH_FORM BuildSearchForm(QWidget* panel, bool devicePanel)
{
    SEARCH_FORM form;
    CAppContext* context = CAppContext::GetInstance();
    auto* outer = new QVBoxLayout(panel);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* back = new QWidget(panel);
    const QString backName = QLatin1String(devicePanel ? "m_backwidget" : "m_backWidget");
    back->setObjectName(backName);
    // The selector names this one widget, so the border is not inherited by the children. Both
    // arguments are filled in one arg call, so a '%' in the style text is not taken for a
    // placeholder.
    back->setStyleSheet(QStringLiteral("QWidget#%1{%2}").arg(backName, context->GetSideBorderStyle(1)));
    outer->addWidget(back);
    auto* column = new QVBoxLayout(back);
    column->setSpacing(6);
    column->setContentsMargins(2, 0, 2, 2);
    BuildTree(form, back, column, devicePanel);
    BuildRange(form, back, column);
    BuildType(form, back, column, panel);
    BuildButtons(form, back, column, devicePanel);
    const SKIN_VALUES& skin = context->m_skin;
    // The skin's width includes the side margins, so they come off: 260 with margins of 5 and 5
    // fixes the panel at 250. A width of 0 or less leaves the size to the layout.
    if (skin.playbackSideWidth > 0)
        panel->setFixedWidth(skin.playbackSideWidth - skin.playbackSideMargins.left - skin.playbackSideMargins.right);
    return form;
}
