#pragma once

#include <QSet>
#include <QString>

namespace quelvaro::shell {

// Which window operations the view inside a window may request.
class AllowList
{
public:
    static AllowList grantedTo(const QString &windowLabel);
    bool allows(const QString &operation) const { return m_operations.contains(operation); }

private:
    QSet<QString> m_operations;
};

} // namespace quelvaro::shell
