#include "shell/AllowList.h"

#include "shell/AppIdentity.h"

namespace quelvaro::shell {

AllowList AllowList::grantedTo(const QString &windowLabel)
{
    AllowList list;
    if (windowLabel != QLatin1String(identity::MainWindowLabel))
        return list;
    // State changes the view makes.
    for (const char *op :
         {"setTopmost", "beginMove", "beginResize", "minimizeWindow", "closeWindow", "showWindow",
          "focusWindow", "setLogicalSize", "setLogicalMinSize", "setLogicalPosition",
          "toggleMaximize", "setMaximized"})
        list.m_operations.insert(QString::fromLatin1(op));
    // Read-only queries of the window and the monitors; the host answers
    // only some of them, the rest are granted but not offered.
    for (const char *op :
         {"getOuterPosition", "getOuterSize", "getScaleFactor", "getPrimaryMonitor",
          "getInnerPosition", "getInnerSize", "getCurrentMonitor", "getAvailableMonitors",
          "isMaximized", "isMinimized", "isVisible", "isFocused", "isTopmost"})
        list.m_operations.insert(QString::fromLatin1(op));
    return list;
}

} // namespace quelvaro::shell
