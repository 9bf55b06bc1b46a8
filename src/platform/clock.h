#pragma once
#include <QDateTime>
#include <functional>

// The one place the program asks for the current time, so tests can fix it.
QDateTime ClockNow();

// Replace the clock; an empty function restores the system clock.
void SetClockSource(std::function<QDateTime()> source);
