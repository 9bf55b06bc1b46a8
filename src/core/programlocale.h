#pragma once
#include <QLocale>

// The locale the program formats and parses numbers, dates and money with.
// Brazilian Portuguese unless set otherwise; never taken from the machine
// implicitly, so results do not change with the user's environment.
const QLocale &ProgramLocale();
void SetProgramLocale(const QLocale &locale);
