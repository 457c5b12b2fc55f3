/*
 * Decides from the numbers in a result which receiver owns it. Replies are chosen by code alone,
 * notifications by code and, in one case, subtype. The two number ranges are separate, so the kind
 * must be known first. Anything unlisted gives None, which the hub drops.
 */
#include "app/bus/hub/ResultRouting.h"

#include <algorithm>
#include <initializer_list>

namespace hub {
namespace {

bool In(int code, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

Receiver RouteReply(int code)
{
    // The code sets in this function do not overlap, so the order of the tests does not matter.
    // Note 272, which lies among the configuration codes but belongs to the live view.
    if (In(code, {152, 153, 154, 156, 157, 158, 159, 202, 272, 352, 353}))
        return Receiver::RealPlayHandle;
    // 258 is left out on purpose of the two tests: it matches neither and ends as None.
    if ((code >= 252 && code <= 257) || In(code, {259, 260, 261}))
        return Receiver::MonitorOptionPtz;
    if (code == 262)
        return Receiver::RemoteConfigGet;
    if (code == 263)
        return Receiver::RemoteConfigSet;
    if (In(code, {264, 265, 266, 267, 268, 269, 270, 271, 273}))
        return Receiver::ConfigureHandle;
    if (code == 274)
        return Receiver::DevicePageChange;
    if (code == 275)
        return Receiver::DevicePageOverNet;
    if (In(code, {402, 403, 404, 405, 406, 408}))
        return Receiver::PlaybackReply;
    return Receiver::None;
}

Receiver RouteNotification(int code, int subType)
{
    switch (code) {
    case 1:
    case 3:
    case 4:
    case 6:
    case 10:
    case 11:
    case 14:
        return Receiver::RealPlayHandle;
    case 2:
        return Receiver::AlarmHandle;
    case 5:
        // Code 5 is shared: the subtype separates operation log lines from alarm notices.
        return subType == kOperationLogSubType ? Receiver::OperationLog : Receiver::AlarmNotice;
    case 7:
        return Receiver::PlaybackEvent;
    case 8:
        return Receiver::SaveDevice;
    case 9:
        return Receiver::DevicePageSearch;
    case 12:
        return Receiver::Volume;
    case 13:
        return Receiver::DecodePassword;
    case 15:
        return Receiver::MonitorOptionDevice;
    default:
        return Receiver::None;
    }
}

Receiver RouteResult(int kind, int code, int subType)
{
    if (kind == kKindReply)
        return RouteReply(code);
    if (kind == kKindNotification)
        return RouteNotification(code, subType);
    return Receiver::None;
}

}  // namespace hub
