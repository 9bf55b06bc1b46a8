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
// each in its own transaction, with the messages processed after each so the
// bar repaints. Every step runs even after an earlier one failed.
//
// True only when every step committed and no INSERT or UPDATE failed. A
// false answer keeps what the steps before and after the failing one
// committed; the failing step itself keeps nothing when it could not commit
// and keeps its other statements when only single ones failed.
//
// A restore started while one is running (from the message pump) is refused
// with false and touches nothing. The bar may be none.
bool RestoreDefaultMethodology(kClassZorvDatabase &db, unsigned char language, QProgressBar *bar);
bool RestoreDefaultMethodology(kClassZorvDatabase &db, unsigned char language, QProgressBar *bar,
                               kSeedRunner &runner);

// True while a restore runs, so that the commands starting one can be disabled.
bool IsRestoringDefaultMethodology();
