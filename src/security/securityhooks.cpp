/*
 * Passes status texts, the request to end the program and login delays on to functions installed
 * by the setters. Each hook sits in a function-local static, created on first use, and a request
 * with no hook installed does nothing.
 */
#include "securityhooks.h"


namespace {
std::function<void(const QString &)> &StatusHook()
{
  static std::function<void(const QString &)> hook;
  return hook;
}
std::function<void()> &TerminatingHook()
{
  static std::function<void()> hook;
  return hook;
}
std::function<void(int)> &DelayHook()
{
  static std::function<void(int)> hook;
  return hook;
}
}  // namespace

void SetStatusMessageHook(std::function<void(const QString &)> hook) { StatusHook() = std::move(hook); }
void ShowSecurityStatusMessage(const QString &text)
{
  if (StatusHook())
    StatusHook()(text);
}

void SetTerminatingHook(std::function<void()> hook) { TerminatingHook() = std::move(hook); }
void RequestProgramTermination()
{
  if (TerminatingHook())
    TerminatingHook()();
}

void SetLoginDelayHook(std::function<void(int)> hook) { DelayHook() = std::move(hook); }
void LoginDelay(int milliseconds)
{
  // Zero or less means no pause, so the hook only receives positive times.
  if (milliseconds <= 0)
    return;
  if (DelayHook())
    DelayHook()(milliseconds);
}
