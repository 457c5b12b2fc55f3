/*
 * Packs the router's creation and deletion into two callbacks, with the factory captured by value.
 */
#include "app/bus/RouterMaker.h"

CAppContext::ROUTER_MAKER MakeRouterMaker(CLogicMdl::ModuleFactory factory)
{
    CAppContext::ROUTER_MAKER maker;
    maker.make = [factory]() -> CLogicMdl* { return factory ? new CLogicMdl(factory) : new CLogicMdl(); };
    maker.release = [](CLogicMdl* router) { delete router; };
    return maker;
}
