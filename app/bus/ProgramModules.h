#pragma once

// The program's bus modules: the router's factory with the real login, configuration and real-time video modules
// over the program's data center, SDK manager and dynamic-DNS client. Kept out of tavren_bus, which the data center
// links, so no library depends on itself.

#include "app/core/records/BusRecords.h"

class CProcessBase;

CProcessBase* CreateProgramBusModule(MODULE_ID id, CProcessBase* router);
