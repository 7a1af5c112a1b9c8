/*
 * Asks the X server for a named atom, creating it if absent, and blocks for the reply.
 */
#include "forms/x11_atoms.h"

#ifdef KZ_WITH_XCB
#include <cstdlib>
#include <cstring>

namespace kz {

xcb_atom_t xAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // XCB replies are malloc'd; free on null does nothing.
    std::free(reply);
    return value;
}

} // namespace kz
#endif
