#pragma once
// How the application context makes and ends the message router: with the given modules, or
// with the bus's own when none are given.
#include "app/bus/LogicMdl.h"
#include "app/core/AppContext.h"

CAppContext::ROUTER_MAKER MakeRouterMaker(CLogicMdl::ModuleFactory factory = CLogicMdl::ModuleFactory());
