/*
 * Picks out, from the events of an X connection, the windows whose title marks them as a box's.
 * The caller passes events to take, which keeps a list of candidate windows made on the root,
 * updates what is known of each one's name and mapping, and returns a window through box_if_done
 * once it meets the conditions. The creation event has to come first: handling it is what asks the
 * server for the later name and map events of that window.
 */
#include "box_window.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "message_box.h"

namespace message_box {

namespace {

// Whether `window` is mapped now: one mapped before its events were asked
// for is heard of no more.
bool mapped_now(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    // No reply (the window is already gone, say) counts as not mapped. A window that is mapped
    // inside a parent still unmapped is reported as unviewable, and counts as mapped.
    const bool shown = attributes != nullptr && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    return shown;
}

}  // namespace

BoxWindowWatch::BoxWindowWatch(xcb_connection_t* connection, xcb_window_t root, std::string title, bool when_mapped,
                               xcb_window_t besides)
    : connection_(connection),
      root_(root),
      besides_(besides),
      title_(std::move(title)),
      when_mapped_(when_mapped),
      net_wm_name_(x_atom(connection, "_NET_WM_NAME")) {}

bool BoxWindowWatch::named(xcb_window_t window) const {
    return x_window_named(connection_, window, net_wm_name_, title_);
}

// `made` must point at an entry. The id is copied out before the erase, which invalidates the
// iterator; once erased, later events of that window find no entry, so it is returned only once.
xcb_window_t BoxWindowWatch::box_if_done(std::vector<Made>::iterator made) {
    if (!made->named || (when_mapped_ && !made->mapped)) return XCB_NONE;
    const xcb_window_t window = made->window;
    made_.erase(made);
    return window;
}

xcb_window_t BoxWindowWatch::take(const xcb_generic_event_t* event) {
    const auto followed = [&](xcb_window_t window) {
        return std::find_if(made_.begin(), made_.end(), [&](const Made& made) { return made.window == window; });
    };
    // The top bit marks an event another client sent: 0x93 becomes 0x13, a map notify like the
    // server's own.
    switch (event->response_type & 0x7F) {
        case XCB_CREATE_NOTIFY: {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (created->parent != root_ || created->override_redirect != 0 || created->window == besides_) break;
            // Its changes of name and its own map are heard of from here on,
            // wherever a window manager puts it: what came before is read.
            const uint32_t mask =
                XCB_EVENT_MASK_PROPERTY_CHANGE | (when_mapped_ ? uint32_t{XCB_EVENT_MASK_STRUCTURE_NOTIFY} : 0u);
            // Asked for before the name and the map state are read below: the other way round, a
            // change between the reading and the asking would be missed.
            xcb_change_window_attributes(connection_, created->window, XCB_CW_EVENT_MASK, &mask);
            made_.push_back(
                {created->window, named(created->window), when_mapped_ && mapped_now(connection_, created->window)});
            return box_if_done(made_.end() - 1);
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (changed->atom != XCB_ATOM_WM_NAME && changed->atom != net_wm_name_) break;
            const auto made = followed(changed->window);
            if (made == made_.end()) break;
            // Read afresh, as the change may also have taken the title away.
            made->named = named(changed->window);
            return box_if_done(made);
        }
        case XCB_MAP_NOTIFY: {
            const auto made = followed(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
            if (made == made_.end()) break;
            made->mapped = true;
            return box_if_done(made);
        }
        case XCB_DESTROY_NOTIFY: {
            const auto made = followed(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
            if (made != made_.end()) made_.erase(made);
            break;
        }
        default:
            break;
    }
    return XCB_NONE;
}

}  // namespace message_box
