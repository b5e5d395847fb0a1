#include "compositing.h"

#include <QGuiApplication>

#ifdef LUMIVEX_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace lumivex::windows {

bool DesktopComposites()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return true;
#ifdef LUMIVEX_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    const QByteArray name = QByteArrayLiteral("_NET_WM_CM_S0");
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
    if (!atom)
        return true;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool composites = owner && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return composites;
#else
    return true;
#endif
}

}  // namespace lumivex::windows
