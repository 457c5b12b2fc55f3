#pragma once
// What a double click on a channel does: close the channel where it plays, or open it in the
// active window, and which questions come first. Only OK to every question goes on.
namespace live {

struct CHANNEL_CLICK {
    bool opened = false;            // the channel's live stream is open
    bool channelRecording = false;  // the channel is recorded by hand
    bool windowExists = false;      // the active window has a record
    bool windowRecording = false;   // the active window records by hand
    bool touring = false;           // a tour runs and filled the active window
};

enum class ChannelAction { Nothing, Close, Open };

struct CHANNEL_PLAN {
    ChannelAction action = ChannelAction::Nothing;
    bool askTour = false;    // asked first
    bool askRecord = false;  // asked second
};

CHANNEL_PLAN PlanChannelClick(const CHANNEL_CLICK& click);

}  // namespace live
