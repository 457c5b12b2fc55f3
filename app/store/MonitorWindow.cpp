/*
 * Keeps a window's channels in an owning list, in the order of the rotation. Two cursors move over
 * that list independently: one for FirstChannel and NextChannel, one for NextTourChannel, so
 * listing the channels doesn't disturb a running tour. Each removal has to mind both, because an
 * iterator to an erased node is invalid.
 */
#include "app/store/MonitorWindow.h"

#include "app/store/StoreConstants.h"

XMLChannel* XMLChannel::Clone() const
{
    return new XMLChannel(*this);
}

XMLWindow::XMLWindow(int32_t index)
    : m_index(index)
{
}

XMLChannel* XMLWindow::AddChannel(int32_t id, int32_t no, int32_t subStream, int32_t timeSpan, int32_t presetPos)
{
    auto channel = std::make_unique<XMLChannel>();
    channel->id = id;
    channel->no = no;
    channel->subStream = subStream;
    channel->timeSpan = timeSpan;
    channel->presetPos = presetPos;
    m_channels.push_back(std::move(channel));
    return m_channels.back().get();
}

int XMLWindow::AddChannelObject(XMLChannel* channel)
{
    if (channel == nullptr)
        return store::kRefused;
    m_channels.emplace_back(channel);
    return store::kOk;
}

int XMLWindow::RemoveChannel(int32_t id, int32_t no)
{
    for (auto it = m_channels.begin(); it != m_channels.end(); ++it) {
        if ((*it)->id == id && (*it)->no == no) {
            if (m_listCursor == it)
                m_listCursor = m_channels.end();
            // A tour whose shown channel is removed starts again at the first channel on its next
            // step.
            if (m_tourCursor == it)
                m_tourCursor = m_channels.end();
            m_channels.erase(it);
            return store::kOk;
        }
    }
    return store::kRefused;
}

void XMLWindow::ClearChannels()
{
    m_channels.clear();
    ResetCursors();
}

XMLChannel* XMLWindow::FirstChannel()
{
    m_listCursor = m_channels.begin();
    return m_listCursor == m_channels.end() ? nullptr : m_listCursor->get();
}

XMLChannel* XMLWindow::NextChannel()
{
    if (m_listCursor == m_channels.end() || ++m_listCursor == m_channels.end())
        return nullptr;
    return m_listCursor->get();
}

XMLChannel* XMLWindow::NextTourChannel(bool advance)
{
    if (m_channels.empty())
        return nullptr;
    // With channels A, B, C and C shown, the step reaches the end and falls through to A. A cursor
    // already at the end, as in a new window, isn't stepped but goes to A as well.
    if (advance && m_tourCursor != m_channels.end() && ++m_tourCursor != m_channels.end())
        return m_tourCursor->get();
    m_tourCursor = m_channels.begin();
    return m_tourCursor->get();
}

void XMLWindow::ResetCursors()
{
    m_listCursor = m_channels.end();
    m_tourCursor = m_channels.end();
}

XMLWindow* XMLWindow::Clone() const
{
    auto* copy = new XMLWindow(m_index);
    for (const auto& channel : m_channels)
        copy->m_channels.emplace_back(channel->Clone());
    return copy;
}
