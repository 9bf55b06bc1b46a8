#pragma once
#include <QDateTime>
#include <functional>

// The one place the program asks for the current time, so tests can fix it.
QDateTime ClockNow();

// Replace the clock; an empty function restores the system clock.
void SetClockSource(std::function<QDateTime()> source);

// The current time as rows store it ('yyyy-MM-dd HH:mm:ss'); from the system
// clock the text is made once a second.
QString ClockNowStamp();
