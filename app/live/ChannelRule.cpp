/*
 * Turns the flags of one click into a plan without side effects; an open channel is closed even
 * when the active window has no record.
 */
#include "app/live/ChannelRule.h"

namespace live {

CHANNEL_PLAN PlanChannelClick(const CHANNEL_CLICK& click)
{
    CHANNEL_PLAN plan;
    if (click.opened) {
        plan.action = ChannelAction::Close;
        plan.askRecord = click.channelRecording;
        return plan;
    }
    if (!click.windowExists)
        return plan;
    plan.action = ChannelAction::Open;
    plan.askTour = click.touring;
    plan.askRecord = click.channelRecording || click.windowRecording;
    return plan;
}

}  // namespace live
