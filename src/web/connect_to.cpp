/*
 * Keeps one process-wide list of routing rules behind a mutex; every call holds the lock for its
 * whole work, and readers get their own copy, which later changes do not touch.
 */
#include "web/connect_to.h"

#include <mutex>

namespace kestrel {

namespace connect_to {

namespace {

std::mutex g_mutex;
QStringList g_rules;

} // namespace

} // namespace connect_to

void SetConnectTo(const QStringList &rules)
{
    std::lock_guard lock(connect_to::g_mutex);
    connect_to::g_rules = rules;
}

void AddConnectTo(const QString &rule)
{
    std::lock_guard lock(connect_to::g_mutex);
    connect_to::g_rules.append(rule);
}

void ClearConnectTo()
{
    std::lock_guard lock(connect_to::g_mutex);
    connect_to::g_rules.clear();
}

QStringList ConnectToRules()
{
    std::lock_guard lock(connect_to::g_mutex);
    return connect_to::g_rules;
}

} // namespace kestrel
