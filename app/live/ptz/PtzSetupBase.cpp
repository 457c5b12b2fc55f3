/*
 * Provides the common frame, buttons, table set-up and request sending for PTZ set-up dialogs. A
 * derived dialog fills m_form, sets m_binding and sends its edits through PostIfLive. The scan and
 * pattern buttons take another path: they emit sig_btnClicked and leave the command to whoever is
 * connected. The free functions at the end build fields and read or extend tables by their cell
 * text.
 */
#include "app/live/ptz/PtzSetupBase.h"

#include "app/bus/handles/HandleText.h"
#include "app/core/AppContext.h"
#include "app/live/ptz/PtzConstants.h"
#include "app/live/ptz/WindowFacts.h"
#include "app/widgets/buttons/PictureButton.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

CPtzSetupBase::CPtzSetupBase(QWidget* parent, live::LIVE_PANEL_DEPS deps) : CTitleDialog(parent), m_deps(deps)
{
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint);
    // Created without a parent; adding it to the dialog's content layout gives it one.
    m_form = new QWidget();
    m_contentLayout->addWidget(m_form);
}

CPictureButton* CPtzSetupBase::MakeActionButton(const char* key, const char* objectName, QWidget* parent)
{
    auto* button = new CPictureButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setFixedSize(76, 20);
    m_deps.context->SkinPictureButton(button, QStringLiteral("UIInside_Operate_Chk"), QStringLiteral("PicSetting.Conf"));
    button->setText(TranslateKey(key));
    return button;
}

// The grid must already be installed on a widget, because that widget becomes the parent of the
// labels and buttons. Scan takes row 0, columns 0 to 2, so the pattern position must avoid those
// cells; row 1, column 0 would put it directly underneath.
void CPtzSetupBase::BuildScanRow(QGridLayout* grid, int patternRow, int patternColumn)
{
    QWidget* parent = grid->parentWidget();
    grid->addWidget(new QLabel(TranslateKey("PTZ.LineScan"), parent), 0, 0);
    m_btnSetLeft = MakeActionButton("PTZ.SetLeft", "m_btnSetLeft", parent);
    m_btnSetRight = MakeActionButton("PTZ.SetRight", "m_btnSetRignt", parent);
    grid->addWidget(m_btnSetLeft, 0, 1);
    grid->addWidget(m_btnSetRight, 0, 2);
    grid->addWidget(new QLabel(TranslateKey("PTZ.Pattern"), parent), patternRow, patternColumn);
    m_btnStartSet = MakeActionButton("PTZ.StartSet", "m_btnStartSet", parent);
    m_btnStopSet = MakeActionButton("PTZ.StopSet", "m_btnStopSet", parent);
    grid->addWidget(m_btnStartSet, patternRow, patternColumn + 1);
    grid->addWidget(m_btnStopSet, patternRow, patternColumn + 2);
    connect(m_btnSetLeft, &QToolButton::clicked, this, &CPtzSetupBase::slot_OnbtnSetLeft);
    connect(m_btnSetRight, &QToolButton::clicked, this, &CPtzSetupBase::slot_OnBtnSetRight);
    connect(m_btnStartSet, &QToolButton::clicked, this, &CPtzSetupBase::slot_OnBtnStartSet);
    connect(m_btnStopSet, &QToolButton::clicked, this, &CPtzSetupBase::slot_OnBtnStopSet);
}

void CPtzSetupBase::SetUpTable(QTableWidget* table, const QStringList& headerKeys, const QList<int>& widths)
{
    // The columns have to exist before header labels and widths can be applied to them.
    table->setColumnCount(static_cast<int>(headerKeys.size()));
    QStringList headers;
    // An empty key gives a blank header without a translation lookup.
    for (const QString& key : headerKeys)
        headers << (key.isEmpty() ? QString() : TranslateKey(key.toLatin1().constData()));
    table->setHorizontalHeaderLabels(headers);
    // There may be fewer widths than columns; the rest keep their default.
    for (int i = 0; i < widths.size(); ++i)
        table->setColumnWidth(i, widths[i]);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    // The last column fills the free space, which overrides a width given for it above.
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setContextMenuPolicy(Qt::NoContextMenu);
    table->setStyleSheet(
        QStringLiteral("QTableWidget{alternate-background-color: rgb(223,223,225);background: rgb(239,239,241);}"));
}

// Like the three slots below, it only emits the command; no live check or posting happens here.
void CPtzSetupBase::slot_OnbtnSetLeft()
{
    emit sig_btnClicked(ptz::kCmdSetLeftLimit, 0);
}

void CPtzSetupBase::slot_OnBtnSetRight()
{
    emit sig_btnClicked(ptz::kCmdSetRightLimit, 0);
}

void CPtzSetupBase::slot_OnBtnStartSet()
{
    emit sig_btnClicked(ptz::kCmdPatternStartSet, 0);
}

void CPtzSetupBase::slot_OnBtnStopSet()
{
    emit sig_btnClicked(ptz::kCmdPatternStopSet, 0);
}

// Checks the window at the moment of sending, as its video may have stopped since the dialog was
// bound. True means the window was live, not that the command was delivered.
bool CPtzSetupBase::PostIfLive(COMMAND_MSG msg)
{
    if (!live::ReadLiveWindow(m_deps, m_binding.window).facts.live)
        return false;
    Post(msg);
    return true;
}

void CPtzSetupBase::Post(COMMAND_MSG msg)
{
    // Without a poster the request is dropped silently. The pointer refers to this function's own
    // copy, which ends with the call.
    if (m_deps.poster != nullptr)
        m_deps.poster->PostCommand(&msg);
}

// Takes over the title: it becomes a child of the header and is deleted with it.
QWidget* SectionHeader(QWidget* parent, QWidget* title)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setParent(header);
    row->addWidget(title);
    auto* line = new QFrame(header);
    line->setFrameShape(QFrame::HLine);
    row->addWidget(line, 1);
    return header;
}

QSpinBox* MakeSpinBox(QWidget* parent, const char* objectName, int minimum, int maximum, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(objectName));
    // The range comes before the value, because setValue clamps to the current range. A new spin
    // box ends at 99, so a start value of 120 would otherwise become 99.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    spin->setMinimumWidth(100);
    spin->setContextMenuPolicy(Qt::NoContextMenu);
    return spin;
}

QLineEdit* MakeLineEdit(QWidget* parent, const char* objectName, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setMinimumWidth(100);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    return edit;
}

int CellNumber(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    // Text that is not a number also gives 0, as toInt does on failure.
    return item != nullptr ? item->text().toInt() : 0;
}

// Empty cells still add a 0, so an index in the result is the row number. Cells 4, empty, 7 give
// 4, 0, 7, and 7 is found at row 2.
std::vector<int> ColumnNumbers(const QTableWidget* table, int column)
{
    std::vector<int> numbers;
    for (int row = 0; row < table->rowCount(); ++row)
        numbers.push_back(CellNumber(table, row, column));
    return numbers;
}

// The row is inserted first so the cells have a place to go, and the table then owns the new
// items. Columns beyond the given texts get no item, which CellNumber reads as 0.
void AppendRow(QTableWidget* table, const QStringList& texts)
{
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < texts.size(); ++column)
        table->setItem(row, column, new QTableWidgetItem(texts[column]));
}
