/*
 * Shows the focus as a border colour by swapping the label's style sheet in the focus handlers,
 * and reports a fixed size hint whatever the label displays.
 */
#include "app/tvwall/MyLabel.h"

#include "app/tvwall/TvWallConstants.h"

namespace {

const char* const kPlainBorder = "QLabel{border:1px solid gray;}";
const char* const kFocusBorder = "QLabel{border:1px solid lightgreen;}";

}  // namespace

CMyLabel::CMyLabel(QWidget* parent) : QLabel(parent) {}

void CMyLabel::setFocusMode(int policy)
{
    // Changing the policy sends no focus-out event, so the plain border is set here. Other
    // policies leave the current border alone.
    if (policy == Qt::NoFocus)
        setStyleSheet(QLatin1String(kPlainBorder));
    setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
}

QSize CMyLabel::sizeHint() const { return QSize(tvwall::kLabelHint, tvwall::kLabelHint); }
QSize CMyLabel::minimumSizeHint() const { return QSize(tvwall::kLabelHint, tvwall::kLabelHint); }

void CMyLabel::focusInEvent(QFocusEvent* event)
{
    setStyleSheet(QLatin1String(kFocusBorder));
    QLabel::focusInEvent(event);
}

void CMyLabel::focusOutEvent(QFocusEvent* event)
{
    setStyleSheet(QLatin1String(kPlainBorder));
    QLabel::focusOutEvent(event);
}
