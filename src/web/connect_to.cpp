/*
 * Keeps one process-wide list of routing rules behind a mutex, so threads can change and read it
 * concurrently.
 */
#include "web/connect_to.h"

#include <mutex>

namespace kestrel {

namespace {

std::mutex g_mutex;
QStringList g_rules;

} // namespace

void SetConnectTo(const QStringList &rules)
{
    std::lock_guard lock(g_mutex);
    g_rules = rules;
}

void AddConnectTo(const QString &rule)
{
    std::lock_guard lock(g_mutex);
    // Added last, so earlier matching rules win over it.
    g_rules.append(rule);
}

void ClearConnectTo()
{
    std::lock_guard lock(g_mutex);
    g_rules.clear();
}

QStringList ConnectToRules()
{
    std::lock_guard lock(g_mutex);
    // Copied before the lock is released, so callers can walk it unlocked.
    return g_rules;
}

} // namespace kestrel
