/*
 * Builds a table row that switches between a strip of cells and an opened body. Build makes the
 * strip and the delete button at once, while EnsureBody makes the body on first need and fills it
 * from the name and values remembered so far. Setters therefore store their text first and touch
 * labels only if they exist. Mouse handling runs through one event filter installed on the cells,
 * the name label and the delete button. setColumnCount must come before setTexts, which fills only
 * existing cells.
 */
#include "app/widgets/lists/MyTableItem.h"

#include "app/core/InitLanguage.h"
#include "app/widgets/WidgetConstants.h"
#include "app/widgets/lists/MyHeaderLabel.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kCaptionKeys[3] = {"Monitor.Device Model:", "Monitor.IP:", "Monitor.Port:"};
constexpr int kNameMinHeight = 20;

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->Translate(QLatin1String(key));
}

}  // namespace

// The body is left unbuilt here, so an override of CreateCells can still take effect when the row
// is first opened; a virtual call from this constructor would not reach it.
CMyTableItem::CMyTableItem(QWidget* parent) : QFrame(parent), m_hasDetails(true)
{
    Build();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

// With an extra widget the body is built immediately. m_hasDetails stays false, so EnsureBody does
// not make the virtual CreateCells call during construction.
CMyTableItem::CMyTableItem(QWidget* extra, QWidget* parent) : QFrame(parent), m_extra(extra)
{
    Build();
    if (m_extra != nullptr)
        EnsureBody();
}

void CMyTableItem::Build()
{
    setObjectName(QStringLiteral("item"));
    // One sheet for the row and its delete button.
    setStyleSheet(QLatin1String(widgets::kTableRowStyle) + QLatin1String(widgets::kTableDeleteStyle));
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(1, 1, 1, 1);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setSizeConstraint(QLayout::SetMaximumSize);

    m_splitter = new QSplitter(this);
    m_splitter->setFixedHeight(widgets::kTableHeaderHeight);
    m_splitter->setHandleWidth(1);
    // The cells take their padding from here rather than from a sheet of their own each.
    m_splitter->setStyleSheet(QLatin1String(widgets::kTableCellSplitterStyle) + QLatin1String(widgets::kTableCellStyle));
    m_mainLayout->addWidget(m_splitter);

    // The button is in no layout: resizeEvent positions it. Being created after the splitter, it
    // is stacked above the cells.
    m_deleteButton = new QToolButton(this);
    m_deleteButton->setObjectName(QLatin1String(widgets::kTableDeleteName));
    m_deleteButton->setText(QStringLiteral("X"));
    m_deleteButton->setFixedSize(widgets::kTableDeleteSize, widgets::kTableDeleteSize);
    m_deleteButton->installEventFilter(this);
}

// Safe to call repeatedly, as a built body is kept. The order of the additions is the order on
// screen: name, detail grid, extra widget. The body starts hidden, and setEditing shows it.
void CMyTableItem::EnsureBody()
{
    if (m_body != nullptr)
        return;
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("center"));
    m_body->setStyleSheet(QLatin1String(widgets::kTableBodyStyle));
    m_body->hide();
    m_mainLayout->addWidget(m_body);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(6, 0, 6, 0);
    m_bodyLayout->setAlignment(Qt::AlignTop);
    m_nameLabel = new QLabel(m_name, m_body);
    m_nameLabel->setMinimumHeight(kNameMinHeight);
    m_nameLabel->installEventFilter(this);
    m_bodyLayout->addWidget(m_nameLabel);
    if (m_hasDetails)
        CreateCells();
    if (m_extra != nullptr)
        m_bodyLayout->addWidget(m_extra);
}

QWidget* CMyTableItem::body()
{
    EnsureBody();
    return m_body;
}

QLabel* CMyTableItem::nameLabel()
{
    EnsureBody();
    return m_nameLabel;
}

void CMyTableItem::CreateCells()
{
    auto* grid = new QGridLayout();
    grid->setContentsMargins(1, 1, 1, 1);
    m_bodyLayout->addLayout(grid);
    for (int i = 0; i < 3; ++i) {
        m_captions[i] = new QLabel(Tr(kCaptionKeys[i]), m_body);
        // A value not given yet shows its caption.
        m_values[i] = new QLabel(i < m_valueTexts.size() ? m_valueTexts.at(i) : Tr(kCaptionKeys[i]), m_body);
        // The value column takes the spare width, leaving the captions at their preferred size.
        m_values[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        grid->addWidget(m_captions[i], i, 0);
        grid->addWidget(m_values[i], i, 1);
    }
}

// Replaces all cells, so their texts are lost and pointers from cell() become invalid. Deleting a
// cell also takes it out of the splitter.
void CMyTableItem::setColumnCount(int n)
{
    qDeleteAll(m_cells);
    m_cells.clear();
    for (int i = 0; i < n; ++i) {
        auto* cell = new CMyHeaderLabel(QString(), m_splitter);
        cell->setObjectName(QLatin1String(widgets::kTableCellName));
        cell->installEventFilter(this);
        m_splitter->addWidget(cell);
        m_cells.append(cell);
    }
    // The widths come only from the table header.
    for (int i = 1; i < m_splitter->count(); ++i)
        m_splitter->handle(i)->setEnabled(false);
}

// Surplus texts are ignored and surplus cells keep what they had. The body's name is the second
// text, or the only one: {"7", "Gate"} gives "Gate" and {"Gate"} gives "Gate". An empty list
// changes nothing.
void CMyTableItem::setTexts(const QStringList& texts)
{
    for (int i = 0; i < texts.size() && i < m_cells.size(); ++i)
        m_cells.at(i)->setText(texts.at(i));
    if (texts.isEmpty())
        return;
    m_name = texts.at(texts.size() == 1 ? 0 : 1);
    if (m_nameLabel != nullptr)
        m_nameLabel->setText(m_name);
}

void CMyTableItem::setValues(const QStringList& values)
{
    if (!m_hasDetails)
        return;
    // The stored list grows from the front without gaps, so index i is either present or exactly
    // the next to append. Storing the value as well as setting the label lets a body built later
    // show it. A shorter list leaves the remaining values as they were.
    for (int i = 0; i < 3 && i < values.size(); ++i) {
        if (i < m_valueTexts.size())
            m_valueTexts[i] = values.at(i);
        else
            m_valueTexts.append(values.at(i));
        if (m_values[i] != nullptr)
            m_values[i]->setText(values.at(i));
    }
}

// Returns the cell texts followed, for a row with details, by exactly three values, so with 4
// columns the details start at index 4. A value not given yet appears as its caption, matching
// what the body shows.
QStringList CMyTableItem::texts() const
{
    QStringList all;
    for (const CMyHeaderLabel* cell : m_cells)
        all << cell->text();
    if (m_hasDetails) {
        for (int i = 0; i < 3; ++i)
            all << (i < m_valueTexts.size() ? m_valueTexts.at(i) : Tr(kCaptionKeys[i]));
    }
    return all;
}

void CMyTableItem::setDeleteButtonVisible(bool visible)
{
    m_deleteButton->setVisible(visible);
}

void CMyTableItem::setEditing(bool editing)
{
    // Only opening builds the body; closing a row that was never opened leaves it unbuilt.
    if (editing)
        EnsureBody();
    m_splitter->setVisible(!editing);
    if (m_body != nullptr)
        m_body->setVisible(editing);
}

void CMyTableItem::setSizes(QList<int>& sizes)
{
    m_splitter->setSizes(sizes);
}

void CMyTableItem::deleteSelf() {}

bool CMyTableItem::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (press && watched == m_nameLabel) {
        setEditing(false);
    } else if (press && watched->objectName() == CInitLanguage::GetInstance()->Translate(QLatin1String(widgets::kTableCellName))) {
        setEditing(true);
    } else if (type == QEvent::MouseButtonRelease && watched == m_deleteButton) {
        // The receiver answers through a reference to this local, so the signal needs a direct
        // connection. Once removal is reported, the row may be gone: return true at once, without
        // touching members or passing the event on.
        bool removed = false;
        emit released(m_id, removed);
        if (removed)
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

void CMyTableItem::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    m_deleteButton->move(width() - widgets::kTableDeleteRight, widgets::kTableDeleteTop);
}

void CMyTableItem::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // A non-null m_extra means the constructor has already built the body, so m_bodyLayout exists
    // here.
    if (m_extra != nullptr) {
        m_extra->show();
        m_bodyLayout->addWidget(m_extra);
    }
}
