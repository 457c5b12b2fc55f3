#pragma once
// One video window of a tour plan: the ordered camera channels it rotates through.
#include <cstdint>
#include <list>
#include <memory>

// One stop of the rotation.
class XMLChannel {
public:
    virtual ~XMLChannel() = default;
    XMLChannel* Clone() const;

    int32_t id = 0;          // device id
    int32_t no = -1;         // 0-based channel on the device
    int32_t subStream = 0;   // 1 main stream, 2 sub stream
    int32_t timeSpan = 0;    // seconds the channel stays before the tour moves on
    int32_t presetPos = -1;  // carried with the channel
};

class XMLWindow {
public:
    explicit XMLWindow(int32_t index);
    virtual ~XMLWindow() = default;

    int32_t GetIndex() const { return m_index; }

    XMLChannel* AddChannel(int32_t id, int32_t no, int32_t subStream, int32_t timeSpan, int32_t presetPos);
    // Takes ownership.
    int AddChannelObject(XMLChannel* channel);
    int RemoveChannel(int32_t id, int32_t no);
    void ClearChannels();

    XMLChannel* FirstChannel();
    XMLChannel* NextChannel();
    // With `advance` the next channel after the one shown, wrapping to the first; without it the
    // first channel (the rotation restarts). Nothing for an empty window.
    XMLChannel* NextTourChannel(bool advance);
    void ResetCursors();

    XMLWindow* Clone() const;

private:
    using ChannelList = std::list<std::unique_ptr<XMLChannel>>;

    int32_t m_index;
    ChannelList m_channels;
    ChannelList::iterator m_listCursor = m_channels.end();
    ChannelList::iterator m_tourCursor = m_channels.end();
};
