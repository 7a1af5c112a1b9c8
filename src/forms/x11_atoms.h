#pragma once

#ifdef KZ_WITH_XCB
#include <xcb/xcb.h>

namespace kz {

// The X server's atom for a property or type name; XCB_ATOM_NONE when the server gives none.
xcb_atom_t xAtom(xcb_connection_t* connection, const char* name);

} // namespace kz
#endif
