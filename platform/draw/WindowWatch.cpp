/*
 * Keeps a cached rectangle and visibility for one window and refreshes them when the connection's
 * event counts move. Watch must succeed first: it selects the events and records the counts, and
 * the first Rect then fills the cache. The counts cover every window watched on the connection, so
 * another window's change merely costs one extra query.
 */
#include "platform/draw/WindowWatch.h"

#include <cstdlib>

#include "platform/draw/XImageBuffer.h"

namespace platform {

DrawResult WindowWatch::Watch(xcb_window_t window, xcb_window_t* root, uint8_t* depth) {
  window_ = 0;
  known_ = false;
  gone_ = false;
  xcb_connection_t* c = connection_.get();
  // Events first, then the first look: a change after the look is counted and asked again.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // The checked request waits for the server's answer, so a window that does not exist is noticed
  // here.
  if (CheckRequest(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask)) != DrawResult::kOk) {
    return DrawResult::kBadWindow;
  }
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (geometry == nullptr) return DrawResult::kBadWindow;
  *depth = geometry->depth;
  *root = geometry->root;
  root_ = geometry->root;
  free(geometry);
  window_ = window;
  // Counts are noted before the ancestors are walked: a new parent reported later differs from
  // them, and Rect repeats the walk.
  seen_ = connection_.PollChanges();
  if (!SelectAncestors()) {
    window_ = 0;
    return DrawResult::kBadWindow;
  }
  return DrawResult::kOk;
}

bool WindowWatch::SelectAncestors() {
  xcb_connection_t* c = connection_.get();
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // Starts from window_, which Watch therefore sets before calling this, and climbs until the
  // parent is the root.
  xcb_window_t at = window_;
  for (;;) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr);
    if (tree == nullptr) return false;
    const xcb_window_t parent = tree->parent;
    free(tree);
    if (parent == XCB_WINDOW_NONE || parent == root_) return true;
    // Other clients' windows: the mask is this connection's own and leaves theirs alone. An
    // ancestor gone meanwhile destroys the window too, which its own event reports.
    xcb_change_window_attributes(c, parent, XCB_CW_EVENT_MASK, &mask);
    at = parent;
  }
}

DrawResult WindowWatch::Rect(DrawRect* screen, bool* viewable) {
  if (window_ == 0 || gone_) return DrawResult::kBadWindow;
  const XConnection::Changes changes = connection_.PollChanges();
  // A new parent brings ancestors not yet selected. If the walk fails, clearing known_ forces a
  // query, which settles whether the window is gone.
  if (changes.parents != seen_.parents && !SelectAncestors()) known_ = false;
  if (!known_ || changes.structure != seen_.structure) {
    // Stored before asking, so that a change arriving during the query still counts as new next
    // time.
    seen_ = changes;
    const DrawResult result = Query();
    if (result != DrawResult::kOk) return result;
  }
  *screen = rect_;
  *viewable = viewable_;
  return DrawResult::kOk;
}

DrawResult WindowWatch::Query() {
  xcb_connection_t* c = connection_.get();
  // All three requests are sent before the first reply is awaited, which costs one round trip
  // instead of three.
  const auto geometryCookie = xcb_get_geometry(c, window_);
  const auto attributesCookie = xcb_get_window_attributes(c, window_);
  const auto placeCookie = xcb_translate_coordinates(c, window_, root_, 0, 0);
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometryCookie, nullptr);
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, attributesCookie, nullptr);
  xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(c, placeCookie, nullptr);
  known_ = geometry != nullptr && attributes != nullptr && place != nullptr;
  if (known_) {
    // Geometry positions are relative to the parent, so the origin comes from the translation:
    // origin 100,50 and size 640x480 give right 740 and bottom 530.
    rect_.left = place->dst_x;
    rect_.top = place->dst_y;
    rect_.right = place->dst_x + geometry->width;
    rect_.bottom = place->dst_y + geometry->height;
    viewable_ = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  // Some replies may be null here, which free accepts.
  free(geometry);
  free(attributes);
  free(place);
  // A window gone does not come back; its id may one day name another client's window.
  gone_ = !known_;
  return known_ ? DrawResult::kOk : DrawResult::kBadWindow;
}

}  // namespace platform
