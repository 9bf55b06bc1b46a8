#pragma once

class kClassZorvDatabase;
class kSeedRunner;
class QProgressBar;

// The progress bar's range during a restore: the fixed sum of the steps
// (20 x 2 + 42 x 2 + 226 x 2 + 174 x 4 + 518 + 809 + 4321). The steps add
// up to more; the bar stops at full rather than running past it.
inline constexpr int kSeedProgressMaximum = 6920;

// Writes the whole default methodology back into the repository: the seven
// type and rule tables, then the type descriptions in the language given
// (0 Portuguese, 2 Spanish, any other English), eleven steps in that order,
// all in one transaction (each step's own is a savepoint of it), with the
// runner's message pump after each so the bar repaints (the repository's
// runner admits no user input and no timer there). Every step runs even
// after an earlier one failed, and counts its failed statements.
//
// True only when every step succeeded, no INSERT or UPDATE failed and the
// whole committed. A false answer keeps nothing: everything is rolled back,
// and so is a restore that never ends (a crash, a killed process).
//
// A restore started while one is running (from the message pump) is refused
// with false and touches nothing. The bar may be none.
bool RestoreDefaultMethodology(kClassZorvDatabase &db, unsigned char language, QProgressBar *bar);
bool RestoreDefaultMethodology(kClassZorvDatabase &db, unsigned char language, QProgressBar *bar,
                               kSeedRunner &runner);

// True while a restore runs, so that the commands starting one can be disabled.
bool IsRestoringDefaultMethodology();
